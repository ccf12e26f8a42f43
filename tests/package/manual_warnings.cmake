# cmake -DROOT=FOLDER -P manual_warnings.cmake
#
# man formats every manual page of the unpacked package ROOT without a
# single troff warning: the English pages under LC_ALL=C, on a terminal
# that has no Cyrillic letters, and the Russian ones under a UTF-8 locale.
find_program(MAN man)
file(GLOB_RECURSE pages ${ROOT}/usr/share/man/*.gz)
if(NOT MAN OR NOT pages)
  message("SKIPPED: the manual pages are not formatted: man or the unpacked .deb is missing "
          "(Debian package man-db)")
  return()
endif()
foreach(page IN LISTS pages)
  if(page MATCHES "/man/ru/")
    set(locale C.UTF-8)
  else()
    set(locale C)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} MANWIDTH=80
                          ${MAN} --warnings -l ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "man on ${page} under LC_ALL=${locale} (status ${status}):\n${warnings}")
  endif()
endforeach()
list(LENGTH pages count)
message("${count} manual pages formatted without a warning")
