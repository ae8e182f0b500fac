# The function table, read once when the build configures: the C
# preprocessor expands functions/table_json.c, the same lines the C table is
# compiled from, into one JSON object a line, and this joins them into
# ${PROJECT_BINARY_DIR}/functions/nubo_table.json:
#
#   {"math": NUBO_MATH, "kinds": [...], "failures": [...], "sources": [...],
#    "functions": [...]}
#
# ("math" is this build's choice of math functions, which says which of a
# source's two texts holds) for CMake (NUBO_TABLE_JSON, read with string(JSON)) and the generators
# (functions/table.py reads the file). A change of the table configures again.
set(NUBO_TABLE_SOURCES functions/table_json.c functions/nubo_functions.def functions/nubo_kinds.def
                       functions/nubo_failures.def functions/nubo_sources.def functions/nubo_shapes.h src/text_limits.h)
list(TRANSFORM NUBO_TABLE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NUBO_TABLE_SOURCES})

execute_process(
  COMMAND ${CMAKE_C_COMPILER} -E -P -I${PROJECT_SOURCE_DIR}/functions -I${PROJECT_SOURCE_DIR}/src
          ${PROJECT_SOURCE_DIR}/functions/table_json.c
  OUTPUT_VARIABLE nubo_table_lines
  RESULT_VARIABLE nubo_table_status
  ERROR_VARIABLE nubo_table_errors)
if(NOT nubo_table_status EQUAL 0)
  message(FATAL_ERROR "functions/table_json.c does not preprocess:\n${nubo_table_errors}")
endif()

set(nubo_records_kind "")
set(nubo_records_failure "")
set(nubo_records_source "")
set(nubo_records_function "")
string(REPLACE "\n" ";" nubo_table_lines "${nubo_table_lines}")
foreach(line IN LISTS nubo_table_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(JSON record ERROR_VARIABLE problem GET "${line}" record)
  if(problem)
    message(FATAL_ERROR "functions/table_json.c gives a line that is no JSON record (${problem}):\n${line}")
  endif()
  list(APPEND nubo_records_${record} "${line}")
endforeach()
foreach(record kind failure source function)
  string(JOIN ",\n  " nubo_records_${record} ${nubo_records_${record}})
endforeach()
set(NUBO_TABLE_JSON "{\"math\": \"${NUBO_MATH}\",\n\"kinds\": [\n  ${nubo_records_kind}],\n\"failures\": [\n  ${nubo_records_failure}],\n\"sources\": [\n  ${nubo_records_source}],\n\"functions\": [\n  ${nubo_records_function}]}\n")
set(NUBO_TABLE_JSON_FILE ${PROJECT_BINARY_DIR}/functions/nubo_table.json)
file(CONFIGURE OUTPUT ${NUBO_TABLE_JSON_FILE} CONTENT "${NUBO_TABLE_JSON}" @ONLY)

string(JSON NUBO_FUNCTION_COUNT LENGTH "${NUBO_TABLE_JSON}" functions)
math(EXPR NUBO_LAST_FUNCTION "${NUBO_FUNCTION_COUNT} - 1")

# Field `field` of function `index` (0 to NUBO_LAST_FUNCTION) into `out`.
function(nubo_table_field out index field)
  string(JSON value GET "${NUBO_TABLE_JSON}" functions ${index} ${field})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The names of the table's functions, with the nubo_ prefix, in its order.
# The newest `since`: what a program that calls every function needs.
set(NUBO_FUNCTION_NAMES "")
set(NUBO_NEWEST_SINCE 0)
foreach(index RANGE ${NUBO_LAST_FUNCTION})
  nubo_table_field(name ${index} name)
  nubo_table_field(since ${index} since)
  list(APPEND NUBO_FUNCTION_NAMES nubo_${name})
  if(since VERSION_GREATER NUBO_NEWEST_SINCE)
    set(NUBO_NEWEST_SINCE ${since})
  endif()
endforeach()
# The same, one a line, for the checks of what a built library exports.
list(JOIN NUBO_FUNCTION_NAMES "\n" nubo_names_lines)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/exported_functions.txt CONTENT "${nubo_names_lines}\n" @ONLY)
