# Installation and the Debian package (scripts/package.sh builds it with `cpack -G DEB`).
#
# An installed program finds its own files relative to its folder (core::DataLocations): the
# program in bin/, the delivered database and the fontconfig file in share/qzv2017/, the page
# counter in libexec/qzv2017/. Each user's working database is a copy in the user's data folder.
include(GNUInstallDirs)
# Installing builds nothing: scripts/package.sh builds the programs it installs, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS qzv2017 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET qzvctl)
    install(TARGETS qzvctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS qz_page_counter RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/qzv2017)

# The delivered database is made fresh for the package, never taken from build/bin (which holds
# the developer's own data). scripts/package.sh builds it before packaging.
set(QZ_DELIVERED_DATABASE ${CMAKE_BINARY_DIR}/delivered/qzv2017.mdb)
add_custom_target(delivered_database
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delivered
    COMMAND make_database --output ${QZ_DELIVERED_DATABASE} --reference ${CMAKE_SOURCE_DIR}/data/reference
        --templates ${CMAKE_SOURCE_DIR}/data/templates --force
    COMMENT "Making the database delivered with the package")
add_dependencies(delivered_database make_database)
install(FILES ${QZ_DELIVERED_DATABASE} DESTINATION ${CMAKE_INSTALL_DATADIR}/qzv2017)
install(FILES ${CMAKE_SOURCE_DIR}/data/fontconfig/fonts.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/qzv2017/fontconfig)

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/qzv2017.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/qzv2017.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/qzv2017.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qzv2017)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Nomination dossiers of candidates for the academy's election")
set(CPACK_PACKAGE_DESCRIPTION "The desktop program with which a nominating body registers its
candidates, fills in and checks their dossiers, prints the nomination
documents and exchanges the dossiers with the selecting body; with
qzvctl, its batch tool.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "qzv2017 developers <qzv2017@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from the programs themselves (dpkg-shlibdeps); what they load at run time or
# only use through other programs is named here (the SVG plugin comes with libqt6svg6, which
# the program links).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer")
set(CPACK_STRIP_FILES ON)
include(CPack)
