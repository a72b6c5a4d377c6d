# Runs vyxcodescheck and fails unless it exits with EXPECT_STATUS and, when
# EXPECT_TEXT is given, prints it. Run as:
#   cmake -DCHECK=... -DPLUGIN=... [-DOPTIONS="--a b"] -DEXPECT_STATUS=N [-DEXPECT_TEXT=...] -P ExpectOutcome.cmake
separate_arguments(options UNIX_COMMAND "${OPTIONS}")
execute_process(COMMAND "${CHECK}" ${options} ${PLUGIN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(output "${out}${err}")
if(NOT status STREQUAL "${EXPECT_STATUS}")
  message(FATAL_ERROR "vyxcodescheck exited with ${status}, expected ${EXPECT_STATUS}:\n${output}")
endif()
if(DEFINED EXPECT_TEXT)
  string(FIND "${output}" "${EXPECT_TEXT}" position)
  if(position EQUAL -1)
    message(FATAL_ERROR "vyxcodescheck did not print \"${EXPECT_TEXT}\":\n${output}")
  endif()
endif()
