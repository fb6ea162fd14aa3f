# Installing: `cmake --install build --prefix PREFIX` puts the programs into PREFIX/bin, their
# desktop entries (desktop/*.desktop.in, with the installed path in Exec) into
# share/applications, the icons of the Windows-style programs into the hicolor theme, the manual
# pages (man/*.1, compressed) into share/man/man1 and the documents into share/doc. The Debian
# package (cpack -G DEB, Package.cmake) is made from the same rules. Included last from the top
# CMakeLists.txt, when every program's target exists.
include(GNUInstallDirs)
find_package(PNG REQUIRED)

set(SUITE_PROGRAMS tavlix phoneta typetest counters sinecalc)
set(SUITE_WINDOWS_PROGRAMS tavlix phoneta)           # with an icon resource of their own
set(SUITE_DESKTOP_PROGRAMS tavlix phoneta typetest) # with a desktop entry in desktop/
set(SUITE_ICON_SIZES 16 24 32 48 64 128 256)
set(SUITE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/classic-programs)

install(TARGETS ${SUITE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages, compressed at build time as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(program ${SUITE_PROGRAMS})
    set(page ${CMAKE_SOURCE_DIR}/man/${program}.1)
    set(packed ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${GZIP_PROGRAM} -9n -c ${page} > ${packed}
        DEPENDS ${page} VERBATIM)
    list(APPEND man_pages ${packed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Icons: each Windows-style program's own icon resource, drawn by the icon tool linked with the
# program's library (NAME_core, as recorder/ and browser/ call it).
foreach(program ${SUITE_WINDOWS_PROGRAMS})
    add_executable(${program}_icons ${CMAKE_SOURCE_DIR}/tools/icons/program_icons.cpp)
    set_target_properties(${program}_icons PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    target_link_libraries(${program}_icons PRIVATE ${program}_core win PNG::PNG)
    set(dir ${CMAKE_BINARY_DIR}/icons/${program})
    set(pngs)
    foreach(size ${SUITE_ICON_SIZES})
        list(APPEND pngs ${dir}/${size}x${size}/apps/${program}.png)
    endforeach()
    add_custom_command(OUTPUT ${pngs}
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy
                $<TARGET_FILE:${program}_icons> ${dir} ${SUITE_ICON_SIZES}
        DEPENDS ${program}_icons VERBATIM)
    add_custom_target(${program}_icon_files ALL DEPENDS ${pngs})
    install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endforeach()

# Desktop entries: Exec names the program where this install puts it.
set(desktop_entries)
foreach(program ${SUITE_DESKTOP_PROGRAMS})
    list(APPEND desktop_entries ${CMAKE_SOURCE_DIR}/desktop/${program}.desktop.in)
endforeach()
install(CODE "set(SUITE_DESKTOP_ENTRIES \"${desktop_entries}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntries.cmake\")")

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${SUITE_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${SUITE_DOC_DIR}/docs)

include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)

# The icons made for phoneta, read back and compared with its icon resource.
suite_gtest(program_icons_test LABEL program
    SOURCES ${CMAKE_SOURCE_DIR}/tools/icons/tests/program_icons_test.cpp
    LIBS phoneta_core win PNG::PNG)
target_compile_definitions(program_icons_test PRIVATE
    SUITE_ICON_DIR="${CMAKE_BINARY_DIR}/icons/phoneta")
add_dependencies(program_icons_test phoneta_icon_files)
