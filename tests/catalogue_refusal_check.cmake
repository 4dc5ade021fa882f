# glgen and glugen refuse a catalogue whose line says something it cannot
# mean, and say why: each case names the catalogue (gl or glu), changes one of
# its lines and names the message.
#   -DGLGEN= -DGLUGEN= -DCATALOGUE= -DGLU_CATALOGUE= -DINCLUDE_DIR= -DWORK=
file(REMOVE_RECURSE ${WORK})
set(cases
  "gl|glLoadMatrixf(const GLfloat *m)|  [m: 16]|  [m: 16x]|unreadable count '16x' of m"
  "gl|glLoadMatrixf(const GLfloat *m)|  [m: 16]|  [m: rows(16)]|a count by a rule in a GL catalogue"
  "gl|glLoadMatrixf(const GLfloat *m)|  [m: 16]|  [m: 16] [limit fits(m)]|unknown modifier .limit fits"
  "glu|gluLoadSamplingMatrices(GLUnurbs *nurb, const GLfloat *model, const GLfloat *perspective, const GLint *view)|  [model: 16] [perspective: 16] [view: 4]|  [model: 2*rows(8)] [perspective: 16] [view: 4]|unreadable count '2\\*rows\\(8\\)' of model"
  "glu|gluLoadSamplingMatrices(GLUnurbs *nurb, const GLfloat *model, const GLfloat *perspective, const GLint *view)|  [model: 16] [perspective: 16] [view: 4]|  [model: rows(8] [perspective: 16] [view: 4]|a \"\\)\" is missing"
  "glu|gluLoadSamplingMatrices(GLUnurbs *nurb, const GLfloat *model, const GLfloat *perspective, const GLint *view)|  [model: 16] [perspective: 16] [view: 4]|  [nurb: 16] [perspective: 16] [view: 4]|has no array parameter nurb"
  "glu|gluLoadSamplingMatrices(GLUnurbs *nurb, const GLfloat *model, const GLfloat *perspective, const GLint *view)|  [model: 16] [perspective: 16] [view: 4]|  [model: nullable, 16] [perspective: 16] [view: 4]|GLU counts an array by a number, an argument or a rule"
  "glu|gluBuild1DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLenum format, GLenum type, const void *data)|  [data: imageBytes(format, type, width, 1, false)] [limit imageFitsGLU(format, type, width, 1, false, true)]|  [data: imageBytes(format, type, width, 1, false)] [limit 1]|no rule's call: 1"
  "glu|gluPickMatrix(GLdouble x, GLdouble y, GLdouble delX, GLdouble delY, GLint *viewport)|  [viewport: 4]|  check viewport: 4|unreadable modifiers"
  "gl|glBindTextureEXT(GLenum target, GLuint texture)|  [alias glBindTexture]|  [alias glBindTextureNV]|which the catalogue lacks"
  "gl|glIsTextureEXT(GLuint texture)|  [alias glIsTexture]|  [alias glBindTexture]|their Java calls differ"
  "gl|glGenTexturesEXT(GLsizei n, GLuint *textures)|  [alias glGenTextures]|  [alias glGenTextures] [textures: n]|has no others"
  "gl|glGenTexturesEXT(GLsizei n, GLuint *textures)|  [alias glGenTextures]|  [alias glGenTexturesEXT]|is an alias itself")
file(READ ${CATALOGUE} gl_text)
file(READ ${GLU_CATALOGUE} glu_text)
set(number 0)
foreach(case IN LISTS cases)
  math(EXPR number "${number} + 1")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 library)
  list(GET parts 1 line)
  list(GET parts 2 from)
  list(GET parts 3 to)
  list(GET parts 4 says)
  set(text "${${library}_text}")
  string(REPLACE "${line};${from}\n" "${line};${to}\n" changed "${text}")
  if(changed STREQUAL text)
    message(FATAL_ERROR "the ${library} catalogue has no line '${line};${from}' to change")
  endif()
  set(dir ${WORK}/${number})
  file(MAKE_DIRECTORY ${dir}/java/tarvek ${dir}/tests)
  file(WRITE ${dir}/${library}.catalogue "${changed}")
  if(library STREQUAL "gl")
    set(command ${GLGEN} gl ${dir}/gl.catalogue ${INCLUDE_DIR} ${dir})
  else()
    set(command ${GLUGEN} ${dir}/glu.catalogue ${dir})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${library} catalogue: accepted '${line};${to}'")
  endif()
  if(NOT err MATCHES "${says}")
    message(FATAL_ERROR "${library} catalogue: refused '${line};${to}' without saying '${says}':\n${err}")
  endif()
endforeach()
