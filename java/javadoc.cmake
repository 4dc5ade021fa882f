# Runs javadoc over every class of tarvek with all doclint checks; a warning
# fails the build unless it is in one of the classes still to be documented.
#   -DJAVADOC= -DOUT= -DSOURCES=a|b|... -DLENIENT=File.java|... -DSTAMP=
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" lenient "${LENIENT}")
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${JAVADOC} -quiet -Xdoclint:all -Xmaxwarns 100000 -Xmaxerrs 100000
          -encoding UTF-8 -d ${OUT} ${sources}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REGEX MATCHALL "[^\n]*: (warning|error): [^\n]*" findings "${out}${err}")
set(strict "")
set(tolerated 0)
foreach(line IN LISTS findings)
  string(REGEX MATCH "^[^:]*" path "${line}")
  get_filename_component(name "${path}" NAME)
  if(name IN_LIST lenient AND line MATCHES ": warning: ")
    math(EXPR tolerated "${tolerated} + 1")
  else()
    string(APPEND strict "${line}\n")
  endif()
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javadoc failed:\n${out}${err}")
endif()
if(strict)
  message(FATAL_ERROR "javadoc:\n${strict}")
endif()
if(tolerated)
  message(STATUS "javadoc: ${tolerated} warnings in classes still to be documented (${LENIENT})")
endif()
file(TOUCH ${STAMP})
