# Runs a native test program that starts a JVM with -Xcheck:jni, and fails on
# any JNI warning in its output as well as on a failing exit.
#   -DEXE=
execute_process(COMMAND ${EXE} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/../jni_check.cmake)
tarvek_check_jni_run("${out}" "${err}" "${rc}" "${EXE}")
