# cpack -G DEB: quavera_VERSION_ARCH.deb, the installed tree under /usr, its
# library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME quavera)
set(CPACK_PACKAGE_VENDOR Quavera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music player for iTunes libraries")
set(CPACK_PACKAGE_DESCRIPTION
  "Quavera opens the songs and playlists of an iTunes library file and plays
them: browse, search, sort, rate, make playlists by drag and drop, with
shuffle, repeat, a mini player, skins and visualizer plug-ins. Songs in the
TTA lossless format play through its own decoder, also available on the
command line as ardelio.")
set(CPACK_PACKAGE_CONTACT "Quavera maintainers <maintainers@quavera.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary links but the application loads: Qt's display plug-ins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
include(CPack)
