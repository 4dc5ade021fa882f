# Runs the JUnit suite in one JVM with -Xcheck:jni and fails on any JNI
# warning in its output, as well as on failing tests.
#   -DJAVA= -DCLASSPATH= -DTEST_JAR= -DLIB_DIR= -DJNI12=true|false -DFIXTURES= [-DSELECT=]
set(select --scan-class-path ${TEST_JAR})
if(SELECT)
  set(select --select-class ${SELECT})
endif()
# The sanitized build's libraries need their runtime loaded before the JVM's
# own; the JVM's child JVMs inherit both settings.
set(launch)
if(DEFINED ENV{TARVEK_SANITIZER_PRELOAD})
  set(launch ${CMAKE_COMMAND} -E env LD_PRELOAD=$ENV{TARVEK_SANITIZER_PRELOAD}
    ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0)
endif()
execute_process(
  COMMAND ${launch} ${JAVA} -Xcheck:jni -Djava.awt.headless=false
          -Djava.library.path=${LIB_DIR} -Dtarvek.jni12=${JNI12}
          -Dtarvek.test.fixtures=${FIXTURES}
          -cp ${CLASSPATH}
          org.junit.platform.console.ConsoleLauncher
          --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests ${select}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/jni_check.cmake)
tarvek_check_jni_run("${out}" "${err}" "${rc}" "the Java suite")
