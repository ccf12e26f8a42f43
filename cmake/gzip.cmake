# cmake -DIN=FILE -DOUT=FILE.gz -P gzip.cmake: compresses FILE as Debian
# wants its documentation: the most, and no name or time stamp, so that the
# same file always gives the same bytes.
execute_process(COMMAND gzip -9 -n -c ${IN} OUTPUT_FILE ${OUT} COMMAND_ERROR_IS_FATAL ANY)
