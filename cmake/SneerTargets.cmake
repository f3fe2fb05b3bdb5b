# How every target of the project is made: one set of warnings, and for the libraries under src/
# an include root that shows only their own headers.

option(MEAN_SNEER_WERROR "Treat compiler warnings as errors (CI turns this on)" OFF)

# The warnings, in one place for every target the project builds.
function(sneer_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MEAN_SNEER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# sneer_library(NAME SOURCES ... [LINKS ...]): the static library sneer_NAME from src/NAME.
# Its include root holds a single link, NAME -> src/NAME, so a file sees "NAME/..." headers only
# of its own library and of the libraries it links: an upward or sideways #include fails to
# compile. A quoted include looks beside the including file first, and that is its own folder.
function(sneer_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINKS")
  add_library(sneer_${name} STATIC ${ARG_SOURCES})
  set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  target_include_directories(sneer_${name} PUBLIC ${root})
  if(ARG_LINKS)
    target_link_libraries(sneer_${name} ${ARG_LINKS})
  endif()
  sneer_warnings(sneer_${name})
endfunction()
