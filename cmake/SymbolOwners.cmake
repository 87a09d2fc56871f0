# cmake -P: writes OUT, one line "object symbol demangled" for every symbol an
# object defines, objects named relative to OBJDIR. With link-time optimisation the
# linker map names no objects, so `egadrv info --sizes` finds each function's
# subsystem here.
set(lines "")
foreach(object ${OBJECTS})
  execute_process(COMMAND ${NM} --defined-only --format=just-symbols ${object}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${NM} --defined-only --format=just-symbols --demangle ${object}
                  OUTPUT_VARIABLE demangled COMMAND_ERROR_IS_FATAL ANY)
  file(RELATIVE_PATH name ${OBJDIR} ${object})
  # Demangled names hold commas and brackets, never semicolons or newlines.
  string(REGEX REPLACE "\n$" "" symbols "${symbols}")
  string(REGEX REPLACE "\n$" "" demangled "${demangled}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  string(REPLACE "\n" ";" demangled "${demangled}")
  list(LENGTH symbols count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET symbols ${i} symbol)
      list(GET demangled ${i} plain)
      string(APPEND lines "${name} ${symbol} ${plain}\n")
    endforeach()
  endif()
endforeach()
file(WRITE ${OUT} "${lines}")
