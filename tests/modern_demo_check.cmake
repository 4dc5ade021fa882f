# Runs the modern demo headless under -Xcheck:jni in one JNI variant and
# fails unless its picture, drawn through the binding, matches the same scene
# drawn from C in the same process in every pixel.
#   -DJAVA= -DCLASSPATH= -DLIB_DIRS= -DJNI12=true|false -DOUT=file.png
include(${CMAKE_CURRENT_LIST_DIR}/jni_check.cmake)
tarvek_jvm_launch(launch)
file(REMOVE ${OUT})
execute_process(
  COMMAND ${launch} ${JAVA} -Xcheck:jni -Djava.library.path=${LIB_DIRS} -Dtarvek.jni12=${JNI12}
          -cp ${CLASSPATH} tarvek.examples.Demo --modern --out ${OUT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
tarvek_check_jni_run("${out}" "${err}" "${rc}" "the modern demo")
if(NOT out MATCHES "differing pixels: 0 of 76800 ")
  message(FATAL_ERROR "the modern demo's picture differs from C's")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "the modern demo wrote no ${OUT}")
endif()
