# cmake -DOUT=FOLDER -P lintian.cmake
#
# Has lintian check the .deb in OUT (deb.cmake builds it): nothing may be
# reported at any level up to pedantic but for overrides, and at info level
# neither a missing hardening flag nor a section strip should have removed.
find_program(LINTIAN lintian)
file(GLOB deb ${OUT}/*.deb)
if(NOT LINTIAN OR NOT deb)
  message("SKIPPED: the package is not checked: lintian or the .deb is missing "
          "(Debian packages lintian and dpkg; scripts/install-deps installs them)")
  return()
endif()

execute_process(COMMAND ${LINTIAN} --pedantic --info --fail-on error,warning,info,pedantic
                        --tag-display-limit 0 ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
string(REGEX REPLACE "running with root privileges is not recommended!\n?" "" report "${report}")
message("${report}")
if(NOT status EQUAL 0 OR report MATCHES "(^|\n)[EWIP]: ")
  message(FATAL_ERROR "lintian reports tags on ${deb} (status ${status})")
endif()
