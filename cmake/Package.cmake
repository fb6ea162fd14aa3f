# The Debian package: `cpack -G DEB` in the build folder makes classic-programs_VERSION_ARCH.deb
# from the install rules of Install.cmake, installed under /usr. Its Depends are what
# dpkg-shlibdeps finds the binaries need, and the package of the one font the programs draw with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME classic-programs)
set(CPACK_PACKAGE_VERSION 1.1)
set(CPACK_PACKAGE_CONTACT "Classic programs developers <classic-programs@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "five classic programs: a file browser, a sound recorder, a typing test and two consoles")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tavlix is a file browser and manager over DOS-style drives mapped onto host folders;
phoneta records sound into memory and plays it back; typetest is a timed typing test
on an 80 x 25 text screen; counters and sinecalc are console demonstrations.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Installed with DESTDIR, so that the desktop entries name /usr/bin and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
