# Runs each fuzz target for SECONDS on its seed corpus. New inputs go to WORK_DIR, so the
# committed corpus is only read. Fails on the first crash, leak or timeout a target reports.
foreach(target IN LISTS TARGETS)
  if(NOT EXISTS ${BIN_DIR}/${target})
    message(FATAL_ERROR "${target} is not built: build the fuzz targets before running fuzz_smoke")
  endif()
  set(work ${WORK_DIR}/${target})
  file(MAKE_DIRECTORY ${work})
  message(STATUS "${target}: ${SECONDS} s")
  execute_process(
    COMMAND ${BIN_DIR}/${target} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${work}/ ${work} ${CORPUS_DIR}/${target}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${target} found a failing input (exit ${rc}); see ${work}/")
  endif()
endforeach()
