# cmake -DIN=FILE -DOUT=FILE.gz [-DPROLOGUE=FILE] -P gzip.cmake: compresses
# FILE, with PROLOGUE's lines before its own when given, as Debian wants its
# documentation: the most, and no name or time stamp, so that the same file
# always gives the same bytes.
if(PROLOGUE)
  file(READ ${PROLOGUE} prologue)
  file(READ ${IN} text)
  set(IN ${OUT}.in)
  file(WRITE ${IN} "${prologue}${text}")
endif()
execute_process(COMMAND gzip -9 -n -c ${IN} OUTPUT_FILE ${OUT} COMMAND_ERROR_IS_FATAL ANY)
if(PROLOGUE)
  file(REMOVE ${IN})
endif()
