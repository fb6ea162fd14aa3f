# The Debian package: `cpack -G DEB` in the build folder makes classic-programs_VERSION_ARCH.deb
# from the install rules of Install.cmake, installed under /usr. Its Depends are what
# dpkg-shlibdeps finds the binaries need, and the package of the one font the programs draw with.
# The binaries are built with the distribution's hardening flags (Hardening.cmake) and stripped;
# the package holds the machine-readable copyright and the changelog that its policy asks for.
set(SUITE_MAINTAINER "Classic programs developers <developers@classic-programs.org>"
    CACHE STRING "The Debian package's maintainer: name <address>")

# The changelog's newest entry is the version of the package.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^classic-programs \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with \"${changelog_top}\", not with an "
                        "entry for version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/changelog)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${SUITE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME classic-programs)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SUITE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "file browser, sound recorder, typing test and two console demonstrations")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Five small programs in the manner of the classic desktop and text screen:
tavlix is a file browser and manager over DOS-style drives mapped onto host
folders; phoneta records sound into memory and plays it back; typetest is a
timed typing test on an 80 x 25 text screen; counters and sinecalc are
console demonstrations.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SUITE_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Installed with DESTDIR, so that the desktop entries name /usr/bin and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
