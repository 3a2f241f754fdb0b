# Runs one fuzz target briefly and reproducibly: a fresh working corpus, the committed seeds,
# a fixed seed and a fixed number of inputs. Called by ctest with FUZZER, WORK, SEEDS and RUNS.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
    COMMAND "${FUZZER}" -seed=1 -runs=${RUNS} -max_len=4096 -timeout=20
        -artifact_prefix=${WORK}- "${WORK}" "${SEEDS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input that broke it is ${WORK}-crash-*")
endif()
