# Every C++ source under tests/ is compiled by some target of a build with the tests: a test file
# that no CMakeLists.txt names would otherwise be left out without a word. The glob is checked
# again at every build, so a new file fails the next `cmake --build` until it is listed.

# sneer_compiled_sources(DIR OUT): the absolute paths of the sources of every target made in DIR
# and the folders below it.
function(sneer_compiled_sources dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
        list(APPEND found ${source})
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    sneer_compiled_sources(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

sneer_compiled_sources(${PROJECT_SOURCE_DIR} sneer_compiled)
file(GLOB_RECURSE sneer_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp
     ${PROJECT_SOURCE_DIR}/tests/*.c)
set(sneer_uncompiled)
foreach(source IN LISTS sneer_test_sources)
  if(NOT source IN_LIST sneer_compiled)
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
    list(APPEND sneer_uncompiled "  ${shown}\n")
  endif()
endforeach()
if(sneer_uncompiled)
  string(CONCAT listed ${sneer_uncompiled})
  message(FATAL_ERROR "No target compiles these test sources; add each to the SOURCES of its "
                      "folder's sneer_test_folder() in tests/CMakeLists.txt (or delete it):\n${listed}")
endif()
