# What a Windows build needs beyond the toolchain (cmake/mingw-w64-x86_64.cmake):
# every program linked statically, so that each .exe runs alone; GoogleTest
# built from the source Debian ships; nlohmann-json, which is headers
# only, taken from the machine's own package (both as
# cmake/host-packages.cmake gives them); tests run under wine.

# The C and C++ runtimes and winpthreads go into each program: no DLL has
# to lie beside it.
add_link_options(-static)
# Unicode names of the Win32 functions (CreateFileW, not the code-page
# CreateFileA) and no min/max macros from <windows.h>.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

# Google Benchmark has no Windows build here.
set(TARVELA_BENCH OFF)

include(${CMAKE_CURRENT_LIST_DIR}/host-packages.cmake)
tarvela_host_headers(nlohmann_json)

if(BUILD_TESTING)
  tarvela_host_googletest()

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
