# cmake -DOBJDUMP=OBJDUMP -DPROGRAMS=EXE[;EXE...] -DALONE=EXE -DEMULATOR=WINE...
#       -DOUT=FOLDER -P windows_imports.cmake
#
# Each Windows program must run alone, with nothing beside it: it may import
# only DLLs that are part of Windows itself, never the compiler's runtime
# (libstdc++, libgcc, winpthreads), which the static link puts inside it.
# ALONE, the command line, is also copied into the empty folder OUT and
# started there under EMULATOR (wine and its settings).

cmake_minimum_required(VERSION 3.25)

# The DLLs every Windows from 7 on has in its system folder.
set(system_dlls
  advapi32 bcrypt comctl32 comdlg32 dwmapi gdi32 gdiplus imm32 kernel32 msvcrt ntdll ole32
  oleaut32 shcore shell32 shlwapi ucrtbase user32 uxtheme version windowscodecs winmm ws2_32)

set(failures "")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${program} RESULT_VARIABLE status OUTPUT_VARIABLE dump
                  ERROR_VARIABLE dump)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${program} failed:\n${dump}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  if(NOT imports)
    message(FATAL_ERROR "${program}: no imported DLL found in:\n${dump}")
  endif()
  foreach(line IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
      string(APPEND failures "\n  ${program} imports ${dll}, which is no part of Windows")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "a program needs a DLL beside it:${failures}")
endif()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${ALONE} DESTINATION ${OUT})
get_filename_component(name ${ALONE} NAME)
execute_process(COMMAND ${EMULATOR} ${OUT}/${name} --version WORKING_DIRECTORY ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "^tarvela-battles-cli [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "${name} alone in ${OUT}: status ${status}:\n${output}")
endif()
