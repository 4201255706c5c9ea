# Runs each fuzz target for SECONDS on its seed corpus. New inputs go to WORK_DIR, so the
# committed corpus is only read. Fails on the first crash, leak or timeout a target reports,
# and on any input that takes longer than TIMEOUT seconds, allocates more than MALLOC_MB at
# once or takes the process over RSS_MB: a damaged file must never freeze the program or
# exhaust its memory. Inputs may grow to MAX_LEN bytes, enough for pictures of many pixels.
foreach(target IN LISTS TARGETS)
  if(NOT EXISTS ${BIN_DIR}/${target})
    message(FATAL_ERROR "${target} is not built: build the fuzz targets before running fuzz_smoke")
  endif()
  set(work ${WORK_DIR}/${target})
  file(MAKE_DIRECTORY ${work})
  message(STATUS "${target}: ${SECONDS} s")
  execute_process(
    COMMAND ${BIN_DIR}/${target} -max_total_time=${SECONDS} -max_len=${MAX_LEN}
            -timeout=${TIMEOUT} -rss_limit_mb=${RSS_MB} -malloc_limit_mb=${MALLOC_MB}
            -artifact_prefix=${work}/ ${work} ${CORPUS_DIR}/${target}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${target} found a failing input (exit ${rc}); see ${work}/")
  endif()
endforeach()
