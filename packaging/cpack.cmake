# The Debian package of the editor (scripts/package): what `cmake --install` puts under the
# prefix, depending on the runtime packages that dpkg-shlibdeps finds for the programs.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The VELMORA developers")
set(CPACK_PACKAGE_CONTACT "The VELMORA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "message file editor for 도르벤4 and 도르벤4 PK")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "VELMORA opens the game's executable and its message file, lists the twelve message "
       "blocks and shows every message for editing; CP949 Korean texts and their control "
       "bytes are written back byte for byte.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins (X11, Wayland) at run time, unseen by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Without a Korean font the window shows boxes instead of Hangul.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-nanum)
include(CPack)
