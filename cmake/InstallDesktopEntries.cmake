# Run at install time (install(CODE) in Install.cmake): writes each desktop entry of
# SUITE_DESKTOP_ENTRIES into share/applications as the id of the same place in SUITE_DESKTOP_IDS
# (ID.desktop), with @SUITE_BINDIR@ replaced by the bin folder of this install's prefix, and lists
# it among the installed files.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(SUITE_BINDIR "${prefix}/bin")
foreach(entry id IN ZIP_LISTS SUITE_DESKTOP_ENTRIES SUITE_DESKTOP_IDS)
    set(target "$ENV{DESTDIR}${prefix}/share/applications/${id}.desktop")
    message(STATUS "Installing: ${target}")
    configure_file("${entry}" "${target}" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
endforeach()
