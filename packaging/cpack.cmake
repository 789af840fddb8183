# The Debian package of the editor (scripts/package): what `cmake --install` puts under the
# prefix, depending on the runtime packages that dpkg-shlibdeps finds for the programs. This
# file also installs what a Debian system expects beside the programs: the copyright, the
# README and the changelog under share/doc/velmora, the manual pages and velmora-cli's bash
# completion. `lintian` checks the package (tests/install/deb_test.sh).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright)

# Compressed at configure time (gzip -9n: no name or time in the header, as Debian's
# reproducible builds want), so that an install needs no build step for them.
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
function(velmora_gzip source name)
  configure_file(${source} ${packaging_out}/${name} @ONLY)
  execute_process(COMMAND gzip -9nf ${packaging_out}/${name} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
if(UNIX)
  velmora_gzip(${PROJECT_SOURCE_DIR}/packaging/velmora.1.in velmora.1)
  velmora_gzip(${PROJECT_SOURCE_DIR}/packaging/velmora-cli.1.in velmora-cli.1)
  velmora_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
  # The README is copied, not configured: it holds @ signs of its own.
  file(COPY_FILE ${PROJECT_SOURCE_DIR}/README.md ${packaging_out}/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
  execute_process(COMMAND gzip -9nf ${packaging_out}/README.md COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${packaging_out}/velmora.1.gz ${packaging_out}/velmora-cli.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${packaging_out}/changelog.gz ${packaging_out}/README.md.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora-cli.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velmora-cli)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The VELMORA developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELMORA_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "message file editor for 도르벤4 and 도르벤4 PK")
# One line each, under 80 columns: dpkg shows them as written.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "VELMORA opens the game's executable and its message file, lists the\n"
       "twelve message blocks and shows every message for editing; CP949 Korean\n"
       "texts and their control bytes are written back byte for byte, through a\n"
       "journal that keeps both files consistent if the computer stops.\n"
       "velmora-cli exports every text to a gettext PO catalogue for\n"
       "translators and imports the translated catalogue in one checked write.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins (X11, Wayland) and its Korean texts at run time, unseen by
# dpkg-shlibdeps; without a Korean font every label shows boxes instead of Hangul.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-nanum | fonts-noto-cjk | fonts-unfonts-core")
include(CPack)
