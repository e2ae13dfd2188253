# Fails when a text of the settings page lacks a finished translation in TS: lupdate brings a copy
# of the file up to date with SOURCES (a ;-list), so that a text new in the page counts as missing.
get_filename_component(ts_name ${TS} NAME)
set(copy ${WORK_DIR}/${ts_name})
file(MAKE_DIRECTORY ${WORK_DIR})
configure_file(${TS} ${copy} COPYONLY)
execute_process(COMMAND ${LUPDATE} -silent -locations none ${SOURCES} -ts ${copy} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed on ${TS}")
endif()
file(STRINGS ${copy} unfinished REGEX "type=\"(unfinished|vanished|obsolete)\"")
list(LENGTH unfinished count)
if(count GREATER 0)
  message(FATAL_ERROR "${TS}: ${count} texts without a finished translation; run the pluginhost_lupdate target "
                      "and translate them:\n${unfinished}")
endif()
