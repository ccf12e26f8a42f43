# cmake -DPROGRAM=tarvela-battles-cli -DPAGE=tarvela-battles-cli.6 -P manual_options.cmake
#
# The options that PROGRAM's --help lists and those that the manual page
# PAGE describes (an option's line after .TP) must be the same.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)

# Every -x and --word in TEXT.
function(options_in text out)
  string(REGEX MATCHALL "(^|[ ,])--?[a-z][a-z-]*" found "${text}")
  list(TRANSFORM found STRIP)
  list(TRANSFORM found REPLACE "^," "")
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(listed)
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  # An option's line; its explanation's further lines are indented deeper.
  if(line MATCHES "^ ? ? ? ? ? ?-")
    string(REGEX REPLACE "  +[^ -].*" "" line "${line}")  # the explanation
    options_in("${line}" found)
    list(APPEND listed ${found})
  endif()
endforeach()

set(described)
file(STRINGS ${PAGE} lines)
set(after_tp FALSE)
foreach(line IN LISTS lines)
  if(after_tp)
    string(REPLACE "\\-" "-" line "${line}")
    string(REGEX REPLACE "\\\\f[A-Z]" "" line "${line}")
    string(REPLACE "\"" " " line "${line}")
    options_in("${line}" found)
    list(APPEND described ${found})
  endif()
  set(after_tp FALSE)
  if(line STREQUAL ".TP")
    set(after_tp TRUE)
  endif()
endforeach()

foreach(list IN ITEMS listed described)
  list(REMOVE_DUPLICATES ${list})
  list(SORT ${list})
endforeach()
if(NOT listed STREQUAL described)
  message(FATAL_ERROR "${PAGE} describes the options ${described}, but --help lists ${listed}")
endif()
message("${PAGE}: the options of --help: ${listed}")
