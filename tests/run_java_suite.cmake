# Runs the JUnit suite in one JVM with -Xcheck:jni and fails on any JNI
# warning in its output, as well as on failing tests.
#   -DJAVA= -DCLASSPATH= -DTEST_JAR= -DLIB_DIR= -DJNI12=true|false -DFIXTURES= [-DSELECT=]
set(select --scan-class-path ${TEST_JAR})
if(SELECT)
  set(select --select-class ${SELECT})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/jni_check.cmake)
tarvek_jvm_launch(launch)
# The JDK's XRender pipeline frees the picture of a disposed frame a second
# time when a later collection reaches its surface; the server's refusal then
# meets an unchecked Java call in the JDK's own X error path, which
# -Xcheck:jni reports from XlibWrapper.XEventsQueued. A program of AWT alone
# (any frame, with or without a canvas, a collection after each dispose) shows
# it just as often, so it says nothing of this library; GL draws nothing
# through Java2D, and the tests that dispose frames must not fail on when the
# collector happens to run.
execute_process(
  COMMAND ${launch} ${JAVA} -Xcheck:jni -Djava.awt.headless=false -Dsun.java2d.xrender=false
          -Djava.library.path=${LIB_DIR} -Dtarvek.jni12=${JNI12}
          -Dtarvek.test.fixtures=${FIXTURES}
          -cp ${CLASSPATH}
          org.junit.platform.console.ConsoleLauncher
          --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests ${select}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
tarvek_check_jni_run("${out}" "${err}" "${rc}" "the Java suite")
