# Installs the build below a private prefix and builds a small Maven project
# against the installed artifact, offline: its test renders with the natives
# of the artifact's classifier under -Xcheck:jni.
#   -DBUILD_DIR= -DPROJECT= -DWORK= -DMVN= -DDEBIAN_REPOSITORY= -DVERSION= -DREADME=
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/jni_check.cmake)
# The README shows this very POM.
file(READ ${PROJECT}/pom.xml pom)
file(READ ${README} readme)
string(FIND "${readme}" "```xml\n${pom}```" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the README's POM is not ${PROJECT}/pom.xml")
endif()
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (exit ${rc})")
endif()
file(COPY ${PROJECT}/ DESTINATION ${WORK}/project PATTERN "*.in" EXCLUDE)
set(LOCAL_REPOSITORY ${WORK}/local-repository)
set(TARVEK_REPOSITORY ${WORK}/prefix/share/maven-repo)
configure_file(${PROJECT}/settings.xml.in ${WORK}/settings.xml @ONLY)
tarvek_jvm_launch(launch)
execute_process(
  COMMAND ${launch} ${MVN} -B -o -s ${WORK}/settings.xml -Daether.offline.protocols=file
          -Dtarvek.version=${VERSION} install
  WORKING_DIRECTORY ${WORK}/project
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
tarvek_check_jni_run("${out}" "${err}" "${rc}" "the Maven build")
if(NOT out MATCHES "Tests run: 1, Failures: 0, Errors: 0, Skipped: 0")
  message(FATAL_ERROR "the Maven project's test did not run")
endif()
