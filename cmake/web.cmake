# What a browser build needs beyond Emscripten's own toolchain file: C++
# exceptions (the toolkit and the rules throw and catch), a memory that
# grows with the battle, GoogleTest built from the source Debian ships,
# nlohmann-json taken from the machine's headers (both as
# cmake/host-packages.cmake gives them), tests run under node.
#
# Exceptions go through JavaScript (-fexceptions), not WebAssembly's own
# (-fwasm-exceptions): with those, the page's leaving its entry with the
# runtime alive (toolkit/web/application.cpp) would run the destructors of
# the entry's frame and take the window down with it, and they measured no
# faster here. A call that may throw from a frame with something to unwind
# goes out to a JavaScript wrapper and back, so the battle's hot path is
# written to throw nothing (draws.h, text.h). The module also uses
# WebAssembly's 128-bit vectors (-msimd128), with which the generator's
# refill twists four words at a time as natively; Chromium 91, Firefox 89
# and Safari 16.4 have them, and node 16 and later.
add_compile_options(-fexceptions -msimd128)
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
