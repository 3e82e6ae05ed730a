# Installing and packaging: the binary in bin/, everything else under share/ where desktops
# and software centres look for it.
set(SKY_APP_ID com.skyshift.stunts)
set(SKY_DATADIR "${CMAKE_INSTALL_DATADIR}/skyshift")

# The binary finds its assets from where it is, so the tree can be moved (DESTDIR, a
# package unpacked anywhere): only this relative path is built in.
file(RELATIVE_PATH SKY_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/skyshift")
set_property(SOURCE "${CMAKE_SOURCE_DIR}/app/Options.cpp" APPEND PROPERTY
             COMPILE_DEFINITIONS "SKY_DATA_FROM_BIN=\"${SKY_DATA_FROM_BIN}\"")

configure_file("${CMAKE_SOURCE_DIR}/packaging/${SKY_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/${SKY_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS skyshift RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${SKY_DATADIR}/assets")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${SKY_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${SKY_APP_ID}.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
install(FILES "${CMAKE_BINARY_DIR}/${SKY_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyshift)
set(CPACK_PACKAGE_VENDOR "The Skyshift developers")
set(CPACK_PACKAGE_CONTACT "The Skyshift developers <skyshift@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries come from dpkg-shlibdeps; the label font is a file, not a library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
