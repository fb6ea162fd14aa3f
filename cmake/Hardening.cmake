# The hardening a distribution builds its packages with: the flags dpkg-buildflags gives with
# every hardening feature on (fortified string and memory functions, the strong stack protector,
# format checks, read-only relocations bound at start), for the build that the programs are
# installed and packaged from. The build type keeps the choice of optimisation and debug
# information; fortification needs optimisation, so a Debug build goes without it. The
# sanitizer builds keep their own instrumentation and take none of this.
#
# SUITE_HARDEN=OFF builds without; a machine without dpkg-buildflags builds without as well.
option(SUITE_HARDEN "Build with the hardening flags of dpkg-buildflags" ON)

if(SUITE_HARDEN AND NOT SUITE_SANITIZE AND NOT SUITE_TSAN)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        # suite_buildflags(KIND VAR): dpkg-buildflags --get KIND as a list, without -O and -g.
        function(suite_buildflags kind var)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                        ${DPKG_BUILDFLAGS} --get ${kind}
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
            if(NOT status EQUAL 0)
                set(flags "")
            endif()
            separate_arguments(flags UNIX_COMMAND "${flags}")
            list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*)$")
            set(${var} "${flags}" PARENT_SCOPE)
        endfunction()

        suite_buildflags(CPPFLAGS cppflags)
        suite_buildflags(CFLAGS cflags)
        suite_buildflags(CXXFLAGS cxxflags)
        suite_buildflags(LDFLAGS ldflags)
        if(CMAKE_BUILD_TYPE STREQUAL "Debug")
            list(FILTER cppflags EXCLUDE REGEX "_FORTIFY_SOURCE")
        endif()
        foreach(flag ${cppflags})
            add_compile_options(${flag})
        endforeach()
        foreach(flag ${cflags})
            add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
        endforeach()
        foreach(flag ${cxxflags})
            add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
        endforeach()
        add_link_options(${ldflags})
        message(STATUS "Hardening: ${cppflags} ${cxxflags} ${ldflags}")
    endif()
endif()
