# What a browser build needs beyond Emscripten's own toolchain file: C++
# exceptions (the toolkit and the rules throw and catch), a memory that
# grows with the battle, GoogleTest built from the source Debian ships,
# nlohmann-json taken from the machine's headers (both as
# cmake/host-packages.cmake gives them), tests run under node.

add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Google Benchmark and the fuzzers have no WebAssembly build here; the
# command line is the desktop's.
set(TARVELA_BENCH OFF)

include(${CMAKE_CURRENT_LIST_DIR}/host-packages.cmake)
tarvela_host_headers(nlohmann_json)

if(BUILD_TESTING)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  tarvela_host_googletest()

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
