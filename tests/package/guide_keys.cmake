# cmake -DHELP=src/app/help.txt -DGUIDE=docs/GUIDE.md -P guide_keys.cmake
#
# The user's guide gives the in-program help's keys in the help's words:
# every line of the help's table of keys (КЛАВИШИ: a key, a tab and what it
# does, a line that starts with a tab going on the one before) is a row of
# the guide's table under «## Клавиши», in the same order. The guide may
# have rows of its own between them.

file(STRINGS ${HELP} lines ENCODING UTF-8)
set(help_rows)
set(in_keys FALSE)
set(row "")
foreach(line IN LISTS lines)
  if(line STREQUAL "КЛАВИШИ")
    set(in_keys TRUE)
  elseif(in_keys AND line MATCHES "^\t(.*)")
    string(APPEND row " ${CMAKE_MATCH_1}")
  elseif(in_keys AND line MATCHES "^([^\t]+)\t(.*)")
    if(row)
      list(APPEND help_rows "${row}")
    endif()
    set(row "${CMAKE_MATCH_1} | ${CMAKE_MATCH_2}")
  elseif(in_keys)
    break()
  endif()
endforeach()
if(row)
  list(APPEND help_rows "${row}")
endif()
if(NOT help_rows)
  message(FATAL_ERROR "${HELP} has no table of keys under КЛАВИШИ")
endif()

file(STRINGS ${GUIDE} lines ENCODING UTF-8)
set(guide_rows)
set(in_keys FALSE)
foreach(line IN LISTS lines)
  if(line STREQUAL "## Клавиши")
    set(in_keys TRUE)
  elseif(in_keys AND line MATCHES "^## ")
    break()
  elseif(in_keys AND line MATCHES "^\\| -")
    # the line under the table's heading
  elseif(in_keys AND line MATCHES "^\\| (.*) \\| (.*) \\|$")
    list(APPEND guide_rows "${CMAKE_MATCH_1} | ${CMAKE_MATCH_2}")
  endif()
endforeach()

# Each of the help's rows in turn, found among the guide's rows after the
# one before it.
set(from 0)
list(LENGTH guide_rows count)
foreach(row IN LISTS help_rows)
  set(found -1)
  set(i ${from})
  while(i LESS count)
    list(GET guide_rows ${i} candidate)
    if(candidate STREQUAL row)
      set(found ${i})
      break()
    endif()
    math(EXPR i "${i} + 1")
  endwhile()
  if(found EQUAL -1)
    string(REPLACE ";" "\n  " shown "${guide_rows}")
    message(FATAL_ERROR "${GUIDE}'s table of keys lacks the help's row, or has it out of order:\n"
                        "  ${row}\nits rows:\n  ${shown}")
  endif()
  math(EXPR from "${found} + 1")
endforeach()
list(LENGTH help_rows count)
message("the guide gives the help's ${count} keys")
