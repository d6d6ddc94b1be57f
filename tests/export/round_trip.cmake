# tamsor-export over one results file that a session test expects: exit status
# 0 and one CSV line per result row of the file.
include(${CMAKE_CURRENT_LIST_DIR}/table_rows.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --csv ${WORK}/rows.csv ${RESULTS}
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "tamsor-export ended with status ${status} on ${RESULTS}:\n${err}")
endif()
count_table_rows(${RESULTS} table_rows)
count_csv_rows(${WORK}/rows.csv csv_rows)
message(STATUS "${RESULTS}: ${table_rows} result rows, ${csv_rows} CSV rows")
if(NOT table_rows EQUAL csv_rows)
  message(FATAL_ERROR "${RESULTS} has ${table_rows} result rows, the CSV ${csv_rows}")
endif()
