# Puts a worker's program (PROGRAM.js and PROGRAM.wasm, as linked in FROM)
# into each of the folders TO under a name of its build, PROGRAM.DIGEST.js
# and .wasm, and writes HEADER, which names the script for the page's
# module to start:
#   cmake -DFROM=DIR -DPROGRAM=NAME -DTO=DIR[|DIR...] -DHEADER=FILE
#         -DVARIABLE=NAME -P site_program.cmake
# A page thus starts only the worker of its own build, whichever build
# the server or a cache holds by then. Another build's copies in TO go, and
# so do copies under the program's own name, as an older build left them.
file(SHA256 ${FROM}/${PROGRAM}.js script_digest)
file(SHA256 ${FROM}/${PROGRAM}.wasm module_digest)
string(SHA256 digest "${script_digest} ${module_digest}")
string(SUBSTRING ${digest} 0 16 digest)
set(named ${PROGRAM}.${digest})

# The script finds its module by the name it was linked with.
file(READ ${FROM}/${PROGRAM}.js script)
string(REPLACE "\"${PROGRAM}.wasm\"" "\"${named}.wasm\"" renamed "${script}")
string(REPLACE "\"${named}.wasm\"" "" rest "${renamed}")
string(LENGTH "${renamed}" size)
string(LENGTH "${rest}" left)
string(LENGTH "\"${named}.wasm\"" one)
math(EXPR found "(${size} - ${left}) / ${one}")
if(NOT found EQUAL 1)
  message(FATAL_ERROR "site_program: ${FROM}/${PROGRAM}.js: expected \"${PROGRAM}.wasm\" once in it")
endif()

string(REPLACE "|" ";" TO "${TO}")
foreach(folder IN LISTS TO)
  file(GLOB others ${folder}/${PROGRAM}.js ${folder}/${PROGRAM}.wasm
                  ${folder}/${PROGRAM}.*.js ${folder}/${PROGRAM}.*.wasm)
  foreach(other IN LISTS others)
    get_filename_component(name ${other} NAME)
    if(NOT name MATCHES "^${named}\\.")
      file(REMOVE ${other})
    endif()
  endforeach()
  if(NOT EXISTS ${folder}/${named}.js)
    file(WRITE ${folder}/${named}.js "${renamed}")
  endif()
  file(COPY_FILE ${FROM}/${PROGRAM}.wasm ${folder}/${named}.wasm ONLY_IF_DIFFERENT)
endforeach()

set(text "#pragma once\n\n// The worker's script of this build, beside the page.\ninline constexpr char ${VARIABLE}[] = \"${named}.js\";\n")
if(EXISTS ${HEADER})
  file(READ ${HEADER} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${HEADER} "${text}")
endif()
