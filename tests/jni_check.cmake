# Included by the test runners: prints what a JVM-hosting test wrote and fails
# on any -Xcheck:jni report in it, or on a failing exit.
function(tarvek_check_jni_run out err rc what)
  message("${out}")
  message("${err}")
  string(REGEX MATCH "WARNING in native method|WARNING: JNI|FATAL ERROR in native method|JNI DETECTED ERROR|Calling other JNI functions in the scope of"
    warning "${out}${err}")
  if(warning)
    message(FATAL_ERROR "JNI check reported: ${warning}")
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (exit ${rc})")
  endif()
endfunction()
