# What a Windows build needs beyond the toolchain (cmake/mingw-w64-x86_64.cmake):
# every program linked statically, so that each .exe runs alone; GoogleTest
# built from the source Debian ships; CLI11 and nlohmann-json, which are
# headers only, taken from the machine's own packages; tests run under wine.

# The C and C++ runtimes and winpthreads go into each program: no DLL has
# to lie beside it.
add_link_options(-static)
# Unicode names of the Win32 functions (CreateFileW, not the code-page
# CreateFileA) and no min/max macros from <windows.h>.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

# Google Benchmark has no Windows build here.
set(TARVELA_BENCH OFF)

# The header-only libraries: copies of the machine's headers in a folder of
# their own, since adding /usr/include to a cross build would bring the
# Linux C library's headers with them.
set(host_headers ${CMAKE_BINARY_DIR}/host-include)
file(COPY /usr/include/CLI /usr/include/nlohmann DESTINATION ${host_headers})

# find_package() looks in this folder before anywhere else; each file here
# stands for a package the cross build cannot take from the machine.
set(redirects ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR})
file(WRITE ${redirects}/cli11-config.cmake "
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
endif()
")
file(WRITE ${redirects}/nlohmann_json-config.cmake "
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
endif()
")

if(BUILD_TESTING)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  file(WRITE ${redirects}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")

  # Each test program runs under wine, in a wine prefix of this build's own
  # (created by scripts/build-windows), with wine's own messages silenced.
  # wine64 directly: the wine wrapper looks for a 32-bit wine first and
  # says so on every start.
  find_program(TARVELA_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(TARVELA_WINE NAMES wine64 wine)
  if(TARVELA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
        ${TARVELA_WINE})
  endif()
endif()
