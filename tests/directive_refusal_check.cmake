# glgen modern refuses a directives file that names what the registry lacks,
# leaves a pointer unsized or says what a modifier cannot mean, and says where:
# each case changes one line of gl/gl.directives (an empty FROM appends TO)
# and names the place and the message.
#   -DGLGEN= -DGL_XML= -DDIRECTIVES= -DCATALOGUE= -DINCLUDE_DIR= -DWORK=
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
set(cases
  "|glNoSuchThing [hand]|gl.directives:[0-9]+: glNoSuchThing names no command of the registry's gl features"
  "|leave glMapBufferARB \"no\"|gl.directives:[0-9]+: glMapBufferARB names no command"
  "glGetProgramiv [params: by pname program]||gl.xml:[0-9]+: glGetProgramiv params: a pointer nothing sizes \\(the registry says only COMPSIZE\\(pname\\)\\)"
  "glDepthRangeArrayv [v: count*2]||gl.xml:[0-9]+: glDepthRangeArrayv v: a pointer nothing sizes"
  "glGetShaderiv [params: by pname shader]|glGetShaderiv [nosuch: 4]|gl.directives:[0-9]+: glGetShaderiv has no array parameter nosuch"
  "glBufferData [data: nullable]|glBufferData [data: nullable, frozen]|gl.directives:[0-9]+: glBufferData has no parameter frozen"
  "glShaderSource [length: nullable]|glShaderSource [length: offset GL_ARRAY_BUFFER] [string: offset GL_ARRAY_BUFFER]|gl.directives:[0-9]+: string is no data pointer"
  "glDrawElements [indices: offset GL_ELEMENT_ARRAY_BUFFER]|glDrawElements [indices: internal]|gl.catalogue:[0-9]+: glDrawElements: the directives make void glDrawElements\\(int mode, int count, int type\\), which GLFunc lacks"
  "glDepthRangeArrayv [v: count*2]|glDepthRangeArrayv [v: count*2, 4]|gl.directives:[0-9]+: v has two counts"
  "glDepthRangeArrayv [v: count*2]|glDepthRangeArrayv [v: count*width]|gl.directives:[0-9]+: glDepthRangeArrayv has no parameter width"
  "glGetProgramiv [params: by pname program]|glGetProgramiv [params: by pname programs]|no pnames table programs"
  "glGetProgramiv [params: by pname program]|glGetProgramiv [params: by pname program, length glGetProgramiv(program, GL_INFO_LOG_LENGTH)]|gl.directives:[0-9]+: params is no string the GL writes"
  "glObjectPtrLabel [ptr: sync] [label: nullable]|glObjectPtrLabel [label: sync]|gl.directives:[0-9]+: label is no untyped pointer, so no GLsync"
  "leave glMapBuffer \"a mapping that cannot outlive its unmap needs its own design\"||gl.xml:[0-9]+: glMapBuffer: no Java result for void \\*"
  "|leave glMapBuffer \"again\"|gl.directives:[0-9]+: glMapBuffer left out twice"
  "callback GLDEBUGPROC tarvek/GLDebugListener||glDebugMessageCallback callback: no callback line names a Java interface for GLDEBUGPROC"
  "|pnames shader  GL_SHADER_TYPE 1|gl.directives:[0-9]+: pnames shader twice"
  "glMultiDrawArraysIndirect [indirect: indirectBytes(drawcount, stride, 16), offset GL_DRAW_INDIRECT_BUFFER]|glMultiDrawArraysIndirect [indirect: indirectByte(drawcount, stride, 16)]|gl.directives:[0-9]+: indirect is counted by indirectByte, no rule of the binding's"
  "glMultiDrawArraysIndirect [indirect: indirectBytes(drawcount, stride, 16), offset GL_DRAW_INDIRECT_BUFFER]|glMultiDrawArraysIndirect [indirect: indirectBytes(drawcount, stride, 16]|gl.directives:[0-9]+: count .* a \"\\)\" is missing"
  "glGetUniformfv [params: at most 16]|glGetUniformfv [params: at most many]|gl.directives:[0-9]+: unknown modifier 'at most many' of params"
  "glGetActiveUniformsiv [params: uniformCount]|glGetActiveUniformsiv [params: at most 16]|gl.xml:[0-9]+: glGetActiveUniformsiv: the library's block in a call with another pointer"
  "    GL_COMPATIBLE_SUBROUTINES glGetActiveSubroutineUniformiv(program, shadertype, index, GL_NUM_COMPATIBLE_SUBROUTINES)|    GL_COMPATIBLE_SUBROUTINES glGetActiveSubroutineUniformiv(program, stage, index, GL_NUM_COMPATIBLE_SUBROUTINES)|gl.xml:[0-9]+: glGetActiveSubroutineUniformiv has no parameter stage")
file(READ ${DIRECTIVES} text)
set(number 0)
foreach(case IN LISTS cases)
  math(EXPR number "${number} + 1")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  list(GET parts 2 says)
  if(from STREQUAL "")
    set(changed "${text}\n${to}\n")
  else()
    string(REPLACE "\n${from}\n" "\n${to}\n" changed "${text}")
    if(changed STREQUAL text)
      message(FATAL_ERROR "the directives have no line '${from}' to change")
    endif()
  endif()
  set(dir ${WORK}/${number})
  file(MAKE_DIRECTORY ${dir}/java/tarvek ${dir}/tests)
  file(WRITE ${dir}/gl.directives "${changed}")
  execute_process(COMMAND ${GLGEN} modern ${GL_XML} ${dir}/gl.directives ${CATALOGUE} ${INCLUDE_DIR} ${dir}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "directives: accepted '${to}' for '${from}'")
  endif()
  if(NOT err MATCHES "${says}")
    message(FATAL_ERROR "directives: refused '${to}' for '${from}' without saying '${says}':\n${err}")
  endif()
endforeach()
# The directives as they are go through.
file(MAKE_DIRECTORY ${WORK}/as_is/java/tarvek ${WORK}/as_is/tests)
execute_process(COMMAND ${GLGEN} modern ${GL_XML} ${DIRECTIVES} ${CATALOGUE} ${INCLUDE_DIR} ${WORK}/as_is
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the directives themselves are refused:\n${err}")
endif()
