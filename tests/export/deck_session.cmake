# A whole session as a physicist runs it: a folder laid out by
# "tamsor-table prepare", an answer deck through tamsor, the results file
# compared with the expected one, then tamsor-export with --csv and --plot.
# The CSV is compared with the expected one; the gnuplot script must hold
# each expected key title, and the picture must be a PNG (gnuplot is needed
# under CI, elsewhere the plot is left out without it).
#   TAMSOR, TABLE_TOOL, EXPORT  the programs
#   DATA                        the data folder of the repository
#   DECK, RESULTS, CSV          the deck and the expected results file and CSV
#   KEYS                        key titles the plot must have
#   WORK                        the folder to work in
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TABLE_TOOL} prepare --data ${DATA} ${WORK}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "tamsor-table prepare ended with status ${status}:\n${out}${err}")
endif()
execute_process(COMMAND ${TAMSOR} WORKING_DIRECTORY ${WORK} INPUT_FILE ${DECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE screen)
file(WRITE ${WORK}/screen.txt "${screen}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "tamsor ended with status ${status}; screen in ${WORK}/screen.txt")
endif()
string(FIND "${screen}" "End of keyboard input" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${DECK} is too short: tamsor met the end of its input")
endif()

function(same got expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${got} ${expected}
    RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${got} differs from ${expected}")
  endif()
endfunction()
same(${WORK}/tamsout.txt ${RESULTS})

set(args --csv ${WORK}/tamsout.csv)
find_program(GNUPLOT gnuplot)
if(GNUPLOT)
  list(APPEND args --plot ${WORK}/tamsout.png)
elseif("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "gnuplot is missing (Debian package gnuplot-nox)")
else()
  message(STATUS "gnuplot is not installed: the plot is left out")
endif()
execute_process(COMMAND ${EXPORT} ${args} ${WORK}/tamsout.txt
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "tamsor-export ended with status ${status}:\n${err}")
endif()
same(${WORK}/tamsout.csv ${CSV})
if(GNUPLOT)
  file(READ ${WORK}/tamsout.png magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "89504e47")
    message(FATAL_ERROR "tamsout.png is no PNG picture")
  endif()
  file(READ ${WORK}/tamsout.gp script)
  foreach(key ${KEYS})
    string(FIND "${script}" " title '${key}'" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the plot has no key '${key}' (script ${WORK}/tamsout.gp)")
    endif()
  endforeach()
endif()
