# glgen refuses a catalogue whose line says something it cannot mean, and says
# why: each case changes one line of the catalogue and names the message.
#   -DGLGEN= -DCATALOGUE= -DINCLUDE_DIR= -DWORK=
file(REMOVE_RECURSE ${WORK})
set(cases
  "glBindTextureEXT(GLenum target, GLuint texture)|  [alias glBindTexture]|  [alias glBindTextureNV]|which the catalogue lacks"
  "glIsTextureEXT(GLuint texture)|  [alias glIsTexture]|  [alias glBindTexture]|their Java calls differ"
  "glGenTexturesEXT(GLsizei n, GLuint *textures)|  [alias glGenTextures]|  [alias glGenTextures] [textures: n]|has no others"
  "glGenTexturesEXT(GLsizei n, GLuint *textures)|  [alias glGenTextures]|  [alias glGenTexturesEXT]|is an alias itself")
file(READ ${CATALOGUE} text)
set(number 0)
foreach(case IN LISTS cases)
  math(EXPR number "${number} + 1")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 line)
  list(GET parts 1 from)
  list(GET parts 2 to)
  list(GET parts 3 says)
  string(REPLACE "${line};${from}" "${line};${to}" changed "${text}")
  if(changed STREQUAL text)
    message(FATAL_ERROR "the catalogue has no line '${line};${from}' to change")
  endif()
  set(dir ${WORK}/${number})
  file(MAKE_DIRECTORY ${dir}/java/tarvek ${dir}/tests)
  file(WRITE ${dir}/gl.catalogue "${changed}")
  execute_process(COMMAND ${GLGEN} gl ${dir}/gl.catalogue ${INCLUDE_DIR} ${dir}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "glgen accepted '${line};${to}'")
  endif()
  if(NOT err MATCHES "${says}")
    message(FATAL_ERROR "glgen refused '${line};${to}' without saying '${says}':\n${err}")
  endif()
endforeach()
