# Read by cpack before it makes the package: the time stamped on every file in it is the last
# commit's, unless the packager has set SOURCE_DATE_EPOCH already. Read here rather than when the
# build is configured, so that a commit made since then counts.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_MEAN_SNEER_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  else()
    message(WARNING "No git history and no SOURCE_DATE_EPOCH: the package is stamped with the time "
                    "it is made, so two builds of it differ")
  endif()
endif()
