# Installation and the Debian package: the program and its tools, the default
# program-folder data (copied into the user's folder on first start), the FAQ
# documents and the user guide pages, a desktop entry and the icon.
include(GNUInstallDirs)
install(TARGETS velcrest velcrest-cross velcrest-send velcrest-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velcrest/data)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/FAQ DESTINATION ${CMAKE_INSTALL_DATADIR}/velcrest/data)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/Guide DESTINATION ${CMAKE_INSTALL_DATADIR}/velcrest/data
        PATTERN "*.stamp" EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/assets/velcrest.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velcrest.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velcrest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Compose, preview and send the show of an LED pharmacy cross")
set(CPACK_PACKAGE_CONTACT "Velcrest developers <dev@velcrest.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by the library scan: the SQL driver plugin, the font "Arial" stands for,
# Qt's own translations (Yes/No, file dialogs), and libzip, loaded when a package is read.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-liberation2, qt6-translations-l10n")
if(VELCREST_LIBZIP_SONAME MATCHES "^libzip\\.so\\.([0-9]+)$")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libzip${CMAKE_MATCH_1}")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
