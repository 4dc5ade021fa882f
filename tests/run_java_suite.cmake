# Runs the JUnit suite in one JVM with -Xcheck:jni and fails on any JNI
# warning in its output, as well as on failing tests.
#   -DJAVA= -DCLASSPATH= -DTEST_JAR= -DLIB_DIR= -DJNI12=true|false -DFIXTURES= [-DSELECT=]
set(select --scan-class-path ${TEST_JAR})
if(SELECT)
  set(select --select-class ${SELECT})
endif()
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -Djava.awt.headless=false
          -Djava.library.path=${LIB_DIR} -Dtarvek.jni12=${JNI12}
          -Dtarvek.test.fixtures=${FIXTURES}
          -cp ${CLASSPATH}
          org.junit.platform.console.ConsoleLauncher
          --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests ${select}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}")
message("${err}")
string(REGEX MATCH "WARNING in native method|WARNING: JNI|FATAL ERROR in native method|JNI DETECTED ERROR" warning "${out}${err}")
if(warning)
  message(FATAL_ERROR "JNI check reported: ${warning}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the Java suite failed (exit ${rc})")
endif()
