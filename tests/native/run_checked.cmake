# Runs a native test program that starts a JVM with -Xcheck:jni, and fails on
# any JNI warning in its output as well as on a failing exit.
#   -DEXE=
execute_process(COMMAND ${EXE} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}")
message("${err}")
string(REGEX MATCH "WARNING in native method|WARNING: JNI|FATAL ERROR in native method|JNI DETECTED ERROR" warning "${out}${err}")
if(warning)
  message(FATAL_ERROR "JNI check reported: ${warning}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} failed (exit ${rc})")
endif()
