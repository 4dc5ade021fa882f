# The proof against the GL headers fails to compile for a catalogue whose
# prototype differs from the header's (a lost const), and compiles for the
# catalogue itself.
#   -DGLGEN= -DCATALOGUE= -DINCLUDE_DIR= -DCXX= -DWORK=
file(REMOVE_RECURSE ${WORK})
foreach(kind good lost_const)
  file(MAKE_DIRECTORY ${WORK}/${kind}/java/tarvek ${WORK}/${kind}/tests)
  file(READ ${CATALOGUE} text)
  if(kind STREQUAL lost_const)
    string(REPLACE "glLightfv(GLenum light, GLenum pname, const GLfloat *params)"
      "glLightfv(GLenum light, GLenum pname, GLfloat *params)" changed "${text}")
    if(changed STREQUAL text)
      message(FATAL_ERROR "the catalogue has no glLightfv line to change")
    endif()
    set(text "${changed}")
  endif()
  file(WRITE ${WORK}/${kind}/gl.catalogue "${text}")
  execute_process(COMMAND ${GLGEN} gl ${WORK}/${kind}/gl.catalogue ${INCLUDE_DIR} ${WORK}/${kind}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "glgen failed on the ${kind} catalogue")
  endif()
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only ${WORK}/${kind}/gl_header_proof.cpp
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(kind STREQUAL good AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the proof of the catalogue does not compile:\n${err}")
  endif()
  if(kind STREQUAL lost_const)
    if(rc EQUAL 0)
      message(FATAL_ERROR "the proof compiled although glLightfv lost its const")
    endif()
    if(NOT err MATCHES "glLightfv differs from the GL headers")
      message(FATAL_ERROR "the proof failed without naming glLightfv:\n${err}")
    endif()
  endif()
endforeach()
