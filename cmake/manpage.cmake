# cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DOUT=... -P manpage.cmake
#
# Writes the Russian manual page of PROGRAM from its own --help and
# --version, so that the two cannot drift apart; INCLUDE adds the name line
# and the sections that --help has not. help2man's own headings are English
# whatever the text; they are put into Russian here.
execute_process(
  COMMAND ${HELP2MAN} --locale=C.UTF-8 --no-info --section=6 --include=${INCLUDE}
          --output=${OUT}.tmp ${PROGRAM}
  COMMAND_ERROR_IS_FATAL ANY)
file(READ ${OUT}.tmp page)
file(REMOVE ${OUT}.tmp)
# The .TH line: no build date (the same sources give the same page), and the
# manual's section named in Russian.
string(REGEX REPLACE "\n\\.TH ([^ ]+) \"6\" \"[^\"]*\" (\"[^\"]*\") \"Games\"\n"
       "\n.TH \\1 6 \"\" \\2 \"Игры\"\n" page "${page}")
foreach(heading IN ITEMS "NAME=ИМЯ" "DESCRIPTION=ОПИСАНИЕ" "\"SEE ALSO\"=\"СМОТРИТЕ ТАКЖЕ\"")
  string(REPLACE "=" ";" pair "${heading}")
  list(GET pair 0 english)
  list(GET pair 1 russian)
  string(REPLACE "\n.SH ${english}\n" "\n.SH ${russian}\n" page "${page}")
endforeach()
file(WRITE ${OUT} "${page}")
