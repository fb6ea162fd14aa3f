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
set(SUITE_ICON_PROGRAMS tavlix phoneta typetest)    # with an icon in the hicolor theme
# The desktop entries and the metainfo are named by the programs' ids, SUITE_APP_ID_PREFIX.NAME.
set(SUITE_ICON_SIZES 16 24 32 48 64 128 256)
set(SUITE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/classic-programs)

install(TARGETS ${SUITE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, cmake --install --strip) drops the compiler's notes as well, as a
# distribution's packages do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${SUITE_PROGRAMS})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()")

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

# Icons: each program's icon in pixel art, drawn by the icon tool linked with what describes the
# program: a Windows-style program's library (NAME_core, as recorder/ and browser/ call it),
# typetest's desktop icon (typetest_icon).
foreach(program ${SUITE_ICON_PROGRAMS})
    add_executable(${program}_icons ${CMAKE_SOURCE_DIR}/tools/icons/program_icons.cpp)
    set_target_properties(${program}_icons PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    if(TARGET ${program}_core)
        target_link_libraries(${program}_icons PRIVATE ${program}_core win PNG::PNG)
    else()
        target_link_libraries(${program}_icons PRIVATE ${program}_icon win PNG::PNG)
    endif()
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

# Desktop entries, installed as ID.desktop: Exec names the program where this install puts it.
set(desktop_entries)
set(desktop_ids)
foreach(program ${SUITE_DESKTOP_PROGRAMS})
    list(APPEND desktop_entries ${CMAKE_SOURCE_DIR}/desktop/${program}.desktop.in)
    list(APPEND desktop_ids ${SUITE_APP_ID_PREFIX}.${program})
endforeach()
install(CODE "set(SUITE_DESKTOP_ENTRIES \"${desktop_entries}\")
    set(SUITE_DESKTOP_IDS \"${desktop_ids}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntries.cmake\")")

# AppStream metainfo of the desktop programs, for software centres.
foreach(program ${SUITE_WINDOWS_PROGRAMS})
    set(SUITE_APP_ID ${SUITE_APP_ID_PREFIX}.${program})
    set(metainfo ${CMAKE_BINARY_DIR}/metainfo/${SUITE_APP_ID}.metainfo.xml)
    configure_file(${CMAKE_SOURCE_DIR}/desktop/${program}.metainfo.xml.in ${metainfo} @ONLY)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# The documents: the README, the guides in docs/ and the pictures the guides show (the
# screenshots of the layer's own demonstrations stay in the checkout).
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${SUITE_DOC_DIR})
file(GLOB guides CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
set(pictures)
foreach(guide ${guides})
    file(READ ${guide} text)
    # Markdown's ![text](picture.png): the part in parentheses (no brackets, which lists keep
    # together).
    string(REGEX MATCHALL "\\(([^()/]+\\.png)\\)" links "${text}")
    foreach(link ${links})
        string(REGEX REPLACE "^\\((.*)\\)$" "\\1" picture "${link}")
        list(APPEND pictures ${CMAKE_SOURCE_DIR}/docs/${picture})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES pictures)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guides})
install(FILES ${guides} ${pictures} DESTINATION ${SUITE_DOC_DIR}/docs)

include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)

# The icons made for phoneta, read back and compared with its icon resource.
suite_gtest(program_icons_test LABEL program
    SOURCES ${CMAKE_SOURCE_DIR}/tools/icons/tests/program_icons_test.cpp
    LIBS phoneta_core win PNG::PNG)
target_compile_definitions(program_icons_test PRIVATE
    SUITE_ICON_DIR="${CMAKE_BINARY_DIR}/icons/phoneta")
add_dependencies(program_icons_test phoneta_icon_files)
