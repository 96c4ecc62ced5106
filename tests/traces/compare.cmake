# Plays one input script headless and compares its trace with the stored one, byte for byte.
#   cmake -DQUENVALE=exe -DSCENE=scene -DSCRIPT=script|"" -DEXPECTED=file.trace -P compare.cmake
# With QUENVALE_UPDATE_TRACES=1 in the environment it rewrites the stored trace instead: do
# that only for an intended change of behaviour, and review the diff before committing it.
set(args run --headless --scene ${SCENE} --trace)
if(SCRIPT)
  list(APPEND args --input ${SCRIPT})
endif()
get_filename_component(name ${EXPECTED} NAME)
set(actual ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual)
# Each run starts from no saved settings or progress, and leaves the player's own alone.
set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}.config)
file(REMOVE_RECURSE ${config})
set(ENV{XDG_CONFIG_HOME} ${config})
execute_process(COMMAND ${QUENVALE} ${args} OUTPUT_FILE ${actual} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${QUENVALE} ${args} exited with ${status}")
endif()

if("$ENV{QUENVALE_UPDATE_TRACES}" STREQUAL "1")
  file(COPY_FILE ${actual} ${EXPECTED})
  message(STATUS "rewrote ${EXPECTED}")
  return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${actual} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${EXPECTED} ${actual})
  message(FATAL_ERROR "the trace differs from ${EXPECTED} (QUENVALE_UPDATE_TRACES=1 rewrites it)")
endif()
