# What a browser build needs beyond Emscripten's own toolchain file: C++
# exceptions (the toolkit and the rules throw and catch), a memory that
# grows with the battle, GoogleTest built from the source Debian ships,
# nlohmann-json taken from the machine's headers, tests run under node.

add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Google Benchmark and the fuzzers have no WebAssembly build here; the
# command line is the desktop's.
set(TARVELA_BENCH OFF)

# The header-only library: a copy of the machine's headers in a folder of
# its own, since adding /usr/include to this build would bring the Linux C
# library's headers with it.
set(host_headers ${CMAKE_BINARY_DIR}/host-include)
file(COPY /usr/include/nlohmann DESTINATION ${host_headers})
set(redirects ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR})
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
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  file(WRITE ${redirects}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")

  # Each test program is a module for node, which gives main's status back
  # as its own. Without fetch, which node 20 has and cannot point at a
  # file, the module loads its .wasm from the disk.
  find_program(TARVELA_NODE NAMES node nodejs REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELA_NODE} --no-experimental-fetch)
endif()

# A test program: built for node alone, the runtime ended with main.
function(web_test_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sNODERAWFS=1)
endfunction()
