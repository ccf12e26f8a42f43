# The programs are built with the hardening flags Debian builds its own
# packages with, as dpkg-buildflags gives them (all features on, which adds
# immediate binding): stack protector, checked string and memory functions,
# format checks, read-only relocations resolved at start. Its -g and -O2 are
# left out; the build type chooses those. The sanitizer and fuzzer builds
# have checks of their own and are left as they are, and so is a build for
# another platform.
option(TARVELA_HARDEN "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT TARVELA_HARDEN OR TARVELA_SANITIZE OR TARVELA_FUZZ OR CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (Debian's dpkg-dev): built without hardening flags")
  return()
endif()

function(tarvela_buildflags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "DEB_${name}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

tarvela_buildflags(CPPFLAGS cppflags)
tarvela_buildflags(CXXFLAGS cxxflags)
tarvela_buildflags(LDFLAGS ldflags)
# _FORTIFY_SOURCE needs the optimiser; a Debug build would only warn.
foreach(flag IN LISTS cppflags)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${flag}>")
endforeach()
add_compile_options(${cxxflags})
add_link_options(${ldflags})
message(STATUS "Hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
set(TARVELA_HARDENED ON)
