# Runs qmllint with a module's response file and fails on any warning (qmllint itself exits 0
# with warnings, and crashes here when told to count them with --max-warnings).
#
#   cmake -DQMLLINT=... -DRSP=... -P SuiteQmlLint.cmake
execute_process(COMMAND "${QMLLINT}" "@${RSP}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
string(REGEX MATCHALL "(^|\n)(Warning|Error): [^\n]*" findings "${output}")
list(LENGTH findings count)
if(NOT result EQUAL 0 OR count GREATER 0)
    message("${output}")
    message(FATAL_ERROR "qmllint: ${count} warnings or errors, exit code ${result}")
endif()
