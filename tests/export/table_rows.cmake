# Counts the result rows of a results file by their layout alone, apart from
# the reader of tamsor-export: a blank, the c.m. and lab angles of C (6
# columns each, two blanks between), the kinetic energy of C (10) and its
# Jacobian factor (11), two blanks, the lab angle (6) and kinetic energy (10)
# of D and, unless D is at rest, its Jacobian factor (10). A field holds
# digits, signs, a point, the exponent letter, asterisks or the letters of NaN
# and Infinity. (The layout: docs/ARCHITECTURE.md, "The results file".)
function(count_table_rows file out_var)
  set(c "[-+ .0-9E*NaInfity]")
  string(REPEAT "${c}" 6 f6)
  string(REPEAT "${c}" 10 f10)
  string(REPEAT "${c}" 11 f11)
  set(row "^ ${f6}  ${f6}${f10}${f11}  ${f6}${f10}(${f10})?\r?$")
  file(STRINGS ${file} lines)
  set(n 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "${row}")
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set(${out_var} ${n} PARENT_SCOPE)
endfunction()

# Lines of a CSV file after its header line.
function(count_csv_rows file out_var)
  file(STRINGS ${file} lines)
  list(LENGTH lines n)
  math(EXPR n "${n} - 1")
  set(${out_var} ${n} PARENT_SCOPE)
endfunction()
