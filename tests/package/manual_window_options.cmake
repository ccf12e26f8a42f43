# cmake -DPROGRAM=tarvela-battles -DPAGES=page.6;page.ru.6 -P manual_window_options.cmake
#
# The window program has no help of its own: the usage it gives when it
# refuses an unknown argument is what it says of its options. Each manual
# page describes (an option's line after .TP) exactly the options of that
# usage, "--" among them.
execute_process(COMMAND ${PROGRAM} --no-such-option RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE refusal)
string(FIND "${refusal}" "ожидается: " at)
if(NOT status EQUAL 2 OR at EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} --no-such-option gave ${status} and no usage:\n${refusal}")
endif()
math(EXPR at "${at} + 21")  # past "ожидается: ", its Cyrillic letters two bytes each
string(SUBSTRING "${refusal}" ${at} -1 usage)

# Every -x, --word and bare -- in TEXT, whatever brackets or commas hold it.
function(options_in text out)
  string(REGEX REPLACE "[][(),|\"]" " " text "${text}")
  string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
  set(found)
  foreach(word IN LISTS words)
    if(word MATCHES "^--?[a-z][a-z-]*$" OR word STREQUAL "--")
      list(APPEND found "${word}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

options_in("${usage}" listed)
set(differences)
foreach(page IN LISTS PAGES)
  file(STRINGS ${page} lines ENCODING UTF-8)
  set(described)
  set(after_tp FALSE)
  foreach(line IN LISTS lines)
    if(after_tp)
      string(REPLACE "\\-" "-" plain "${line}")
      string(REGEX REPLACE "\\\\f[A-Z]" " " plain "${plain}")
      options_in("${plain}" found)
      list(APPEND described ${found})
    endif()
    set(after_tp FALSE)
    if(line STREQUAL ".TP")
      set(after_tp TRUE)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES described)
  list(SORT described)
  if(NOT described STREQUAL listed)
    list(APPEND differences "${page} describes the options ${described}, but the program's usage "
                            "names ${listed}:\n${usage}")
  endif()
endforeach()
if(differences)
  string(REPLACE ";" "\n" differences "${differences}")
  message(FATAL_ERROR "${differences}")
endif()
message("the window's pages agree with its usage: ${listed}")
