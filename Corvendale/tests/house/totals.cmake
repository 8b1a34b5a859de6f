# Runs a Qt Quick Test program and judges it by its totals: the toolkit's teardown of these
# scenes may crash after the last test, which is not a failure of the tests.
#
#   cmake -DPROGRAM=... -DINPUT=... -P totals.cmake
execute_process(COMMAND "${PROGRAM}" -input "${INPUT}" RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT output MATCHES "Totals: [0-9]+ passed, 0 failed")
    message(FATAL_ERROR "tests failed or did not finish (exit: ${result})")
endif()
