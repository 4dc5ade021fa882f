# Included by the test runners: prints what a JVM-hosting test wrote and fails
# on any -Xcheck:jni report in it, on any sanitizer report, or on a failing exit;
# and how they start a JVM.
function(tarvek_check_jni_run out err rc what)
  message("${out}")
  message("${err}")
  string(REGEX MATCH "WARNING in native method|WARNING: JNI|Calling other JNI functions in the scope of|FATAL ERROR in native method|JNI DETECTED ERROR"
    warning "${out}${err}")
  if(warning)
    message(FATAL_ERROR "JNI check reported: ${warning}")
  endif()
  # A sanitizer report fails the run even where the exit code would not tell.
  string(REGEX MATCH "ERROR: (Address|Leak|UndefinedBehavior)Sanitizer[^\n]*|runtime error:[^\n]*"
    report "${out}${err}")
  if(report)
    message(FATAL_ERROR "sanitizer reported: ${report}")
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (exit ${rc})")
  endif()
endfunction()

# The command prefix that starts a JVM: the sanitized build's libraries need
# their runtime loaded before the JVM's own; child JVMs inherit both settings.
function(tarvek_jvm_launch var)
  set(launch)
  if(DEFINED ENV{TARVEK_SANITIZER_PRELOAD})
    set(launch ${CMAKE_COMMAND} -E env LD_PRELOAD=$ENV{TARVEK_SANITIZER_PRELOAD}
      ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0)
  endif()
  set(${var} ${launch} PARENT_SCOPE)
endfunction()
