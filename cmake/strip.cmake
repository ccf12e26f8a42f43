# Run by CPack on the staged files before it packs them: strips the
# programs as Debian's own packages are stripped, leaving out the symbols
# and the sections a program does not need to run (.comment, .note).
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_TARVELA_BINDIR}/*")
foreach(file IN LISTS files)
  execute_process(
    COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded ${file}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
