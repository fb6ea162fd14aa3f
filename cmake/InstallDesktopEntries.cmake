# Run at install time (install(CODE) in Install.cmake): writes each desktop entry of
# SUITE_DESKTOP_ENTRIES into share/applications with @SUITE_BINDIR@ replaced by the bin folder
# of this install's prefix, and lists it among the installed files.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(SUITE_BINDIR "${prefix}/bin")
foreach(entry ${SUITE_DESKTOP_ENTRIES})
    get_filename_component(name "${entry}" NAME_WLE)
    set(target "$ENV{DESTDIR}${prefix}/share/applications/${name}")
    message(STATUS "Installing: ${target}")
    configure_file("${entry}" "${target}" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
endforeach()
