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

# The include rules that the include roots cannot enforce (tools/check-includes.sh: no path that
# climbs out of its folder with "..", no operating system's header in the libraries that run
# anywhere, emscripten's headers only in the browser's edge), checked before any library compiles and again whenever a source changes, so that
# a forbidden include fails the build itself.
file(GLOB_RECURSE sneer_checked_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
     ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
     ${PROJECT_SOURCE_DIR}/fuzz/*.h ${PROJECT_SOURCE_DIR}/fuzz/*.cpp
     ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/includes-checked
  COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check-includes.sh ${PROJECT_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/includes-checked
  DEPENDS ${sneer_checked_sources} ${PROJECT_SOURCE_DIR}/tools/check-includes.sh
  COMMENT "Checking that every include stays in its layer"
  VERBATIM)
add_custom_target(sneer_include_rules DEPENDS ${PROJECT_BINARY_DIR}/includes-checked)

# sneer_include_root(TARGET SCOPE FOLDER): an include root for TARGET that holds a single link,
# FOLDER's name -> FOLDER (a folder of the project), so that "NAME/..." finds that folder's
# headers and nothing else of the project.
function(sneer_include_root target scope folder)
  get_filename_component(leaf ${folder} NAME)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${leaf})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${leaf} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
  add_dependencies(${target} sneer_include_rules)
endfunction()

# sneer_library(NAME SOURCES ... [LINKS ...]): the static library sneer_NAME from src/NAME.
# Its include root holds a single link, NAME -> src/NAME, so a file sees "NAME/..." headers only
# of its own library and of the libraries it links: an upward or sideways #include fails to
# compile. A quoted include looks beside the including file first, and that is its own folder.
function(sneer_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINKS")
  add_library(sneer_${name} STATIC ${ARG_SOURCES})
  sneer_include_root(sneer_${name} PUBLIC src/${name})
  if(ARG_LINKS)
    target_link_libraries(sneer_${name} ${ARG_LINKS})
  endif()
  sneer_warnings(sneer_${name})
endfunction()
