# cmake -DBUILD=FOLDER -DOUT=FOLDER -P deb.cmake
#
# Builds the .deb of the build folder BUILD into OUT and unpacks it into
# OUT/root, for the tests that look into it; its copyright file must carry
# the notice of every library built into the programs.
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIPPED: no package is built: dpkg-deb is missing (Debian package dpkg)")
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
execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${OUT}/root COMMAND_ERROR_IS_FATAL ANY)
# The copyright file carries the notice of libxcrypt's SHA-256, which the
# programs hold, as its licence asks of a binary.
file(READ ${OUT}/root/usr/share/doc/tarvela-battles/copyright copyright)
foreach(part "Files: libxcrypt/alg-sha256.c" "Colin Percival" "License: BSD-2-clause"
             "Redistributions in binary form must reproduce")
  string(FIND "${copyright}" "${part}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package's copyright file has no «${part}»:\n${copyright}")
  endif()
endforeach()
message("${deb}, unpacked in ${OUT}/root")
