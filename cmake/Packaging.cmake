# The Debian package (`make package`, CPack) and the files that make it a proper one: the
# compressed manual page and changelog, the machine-readable copyright, the desktop entry, the
# icon and the AppStream metadata; and the tests that check them with Debian's own tools.

# The changelog's newest entry and the metadata's newest release repeat the project's version,
# because their formats need it; a release that forgets one of them stops here.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/mean-sneer.metainfo.xml metainfo_release REGEX "<release " LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^mean-sneer \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}")
endif()
if(NOT metainfo_release MATCHES "version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "data/mean-sneer.metainfo.xml: the newest release is not version ${PROJECT_VERSION}")
endif()

# Debian ships manual pages and changelogs compressed; -n leaves the name and time out of the
# gzip header, so the same text always compresses to the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(compressed)
foreach(pair IN ITEMS "man/mean-sneer.6|mean-sneer.6.gz" "packaging/changelog|changelog.gz")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${output}
    COMMAND sh -c "${GZIP_EXECUTABLE} -9n < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/${output})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(FILES ${PROJECT_BINARY_DIR}/mean-sneer.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The copyright file carries the licence text, so LICENSE itself is not installed twice.
install(FILES README.md ${PROJECT_BINARY_DIR}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/mean-sneer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/mean-sneer.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# `make package`: the package's timestamps are the last commit's (SOURCE_DATE_EPOCH, read when
# the package is made, see PackagingEpoch.cmake), its files owned by root with Debian's modes.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mean-sneer)
set(CPACK_PACKAGE_VENDOR "the Mean Sneer authors")
set(CPACK_PACKAGE_CONTACT "Mean Sneer authors <mean-sneer@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Mean Sneer is a single-player maze game for the text terminal.\n\
Steer a face through ten walled mazes, seeing only the cells around you,\n\
collect the dollars and keep away from the face that chases you.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# Folders the install makes on its way would otherwise take the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingEpoch.cmake)
set(CPACK_MEAN_SNEER_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# SDL and ALSA are only recommended, and named by hand: the game loads them when the first tone
# sounds and plays on in silence without them, and dpkg-shlibdeps sees only the libraries a
# binary is linked with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, libasound2")
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libtinfo6")
endif()
include(CPack)

# The package as Debian's tools see it. Not in a sanitizer build: that is not the package shipped,
# and the checks would only run a second time.
if(MEAN_SNEER_TESTS AND NOT MEAN_SNEER_SANITIZE)
  add_test(NAME package_lintian COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check-package.sh ${PROJECT_BINARY_DIR})
  add_test(NAME desktop_entry_valid
           COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check-desktop.sh ${PROJECT_SOURCE_DIR}/data/mean-sneer.desktop)
  add_test(NAME appstream_metadata_valid
           COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check-appstream.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/data/mean-sneer.metainfo.xml)
  add_test(NAME icons_up_to_date COMMAND sh ${PROJECT_SOURCE_DIR}/tools/icons.sh --check)
  # Builds the game twice with six jobs each; counted as six of ctest's slots so that it does not
  # starve the end-to-end tests running beside it.
  add_test(NAME package_reproducible
           COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check-reproducible.sh ${PROJECT_SOURCE_DIR}
                   ${PROJECT_BINARY_DIR}/reproducible-check)
  set_tests_properties(package_lintian desktop_entry_valid appstream_metadata_valid icons_up_to_date
                       package_reproducible PROPERTIES SKIP_RETURN_CODE 77 LABELS package)
  set_tests_properties(package_reproducible PROPERTIES PROCESSORS 6 TIMEOUT 900)
endif()
