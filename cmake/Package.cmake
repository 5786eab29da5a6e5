# The Debian package, made by `cpack -G DEB` from what `cmake --install`
# installs: one set of install rules serves both. Configure the build with
# Debian's flags (tools/package does) for a package like Debian's own.
set(CPACK_PACKAGE_NAME tollvue)
set(CPACK_PACKAGE_VENDOR "The Tollvue developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read the toll-usage history of an ETC card over a serial cable")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tollvue reads the toll-usage history of the card in an ETC on-board unit
(model EP-421) over a serial cable. It lists each record with its date,
time, entry and exit road and toll gate and fee, names roads and toll
gates from a local database, and saves the list as a CSV file. The window
is in Japanese.
.
The package holds the program with its launcher and menu entry,
tollvue-read, which serves the unit without a window (also as a systemd
service on a vehicle PC), a sample database and a simulated on-board unit
(tollvue-simunit) for trying the programs without a car.")
# Who answers for the package: its Maintainer field and the changelog's
# signature. As with Debian's own tools, DEBFULLNAME and DEBEMAIL name the
# packager when they are set; the project itself has no mail address.
if(NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  if("$ENV{DEBFULLNAME}" STREQUAL "")
    set(maintainer "The Tollvue developers <$ENV{DEBEMAIL}>")
  endif()
else()
  set(maintainer "The Tollvue developers <developers@tollvue.invalid>")
endif()
set(TOLLVUE_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING
  "The Debian package's maintainer, as \"Name <address>\"")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLLVUE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries from the binaries; besides them the window needs the
# toolkit's X11 plugin, its Japanese translations and the Japanese font,
# and the SQL drivers of the ledger (loaded as plugins, so not found above).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-gothic")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)

# What Debian asks of every package's documentation folder.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The newest entry names the project's version and the maintainer.
configure_file(packaging/changelog.in "${PROJECT_BINARY_DIR}/changelog" @ONLY)
set(packed_changelog "${PROJECT_BINARY_DIR}/changelog.gz")
add_custom_command(OUTPUT "${packed_changelog}"
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh "${PROJECT_BINARY_DIR}/changelog" "${packed_changelog}"
  DEPENDS "${PROJECT_BINARY_DIR}/changelog" VERBATIM)
add_custom_target(package_changelog ALL DEPENDS "${packed_changelog}")
install(FILES "${packed_changelog}" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tollvue)

include(CPack)
