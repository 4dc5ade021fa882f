# Runs javadoc over every class of tarvek with all doclint checks; any warning
# or error fails the build.
#   -DJAVADOC= -DOUT= -DSOURCES=a|b|... -DSTAMP=
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" sources "${SOURCES}")
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${JAVADOC} -quiet -Xdoclint:all -Xmaxwarns 100000 -Xmaxerrs 100000
          -encoding UTF-8 -d ${OUT} ${sources}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javadoc failed:\n${out}${err}")
endif()
string(REGEX MATCHALL "[^\n]*: (warning|error): [^\n]*" findings "${out}${err}")
if(findings)
  string(REPLACE ";" "\n" findings "${findings}")
  message(FATAL_ERROR "javadoc:\n${findings}")
endif()
file(TOUCH ${STAMP})
