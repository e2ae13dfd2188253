# Runs the host's `completion` command into a file: cmake -DHOST=... -DOUTPUT=... -P WriteCompletion.cmake
execute_process(COMMAND ${HOST} completion OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "pluginhost completion failed: ${result}")
endif()
