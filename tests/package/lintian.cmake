# cmake -DBUILD=FOLDER -DOUT=FOLDER -P lintian.cmake
#
# Builds the .deb of the build folder BUILD into OUT and has lintian check
# it: nothing may be reported at error or warning level, and at info level
# neither a missing hardening flag nor a section strip should have removed.
find_program(LINTIAN lintian)
find_program(DPKG_DEB dpkg-deb)
if(NOT LINTIAN OR NOT DPKG_DEB)
  message("SKIPPED: the package is not checked: lintian or dpkg-deb is missing "
          "(Debian packages lintian and dpkg; scripts/install-deps installs them)")
  return()
endif()

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()
file(GLOB deb ${OUT}/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} .deb files in ${OUT}, expected one:\n${output}")
endif()

execute_process(COMMAND ${LINTIAN} --info --fail-on error,warning --tag-display-limit 0 ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
message("${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian reports errors or warnings on ${deb} (status ${status})")
endif()
if(report MATCHES "(^|\n)I: [^\n]*(hardening-[^\n]*|binary-has-unneeded-section[^\n]*)")
  message(FATAL_ERROR "lintian: ${CMAKE_MATCH_2}")
endif()
