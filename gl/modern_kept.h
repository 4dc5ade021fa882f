// The modern library's entry points whose natives need the client-array
// state of the context library (tarvek_kept.h): the pointers the GL keeps
// (generic attributes, fog coordinates, secondary colours), what decides
// which of them the GL reads, and the draws that read them.
//
// They follow the convention of gl/kept_pointers.h: the generated wrapper
// binds its entry point lazily, then returns what the function of the same
// name returns, handed (JNIEnv *env, TarvekGLProc entry, <the native's JNI
// arguments in Java order>[, char letter]). A kept pointer has three
// shapes: a Java array (jarray array, char letter), a java.nio buffer
// (jobject buffer, jobject array, jlong where, jchar letter: a direct
// buffer, array null, at address where, held by a global reference while
// the GL can reach it and read in place; a heap buffer as its array of the
// letter's type from byte where, kept as a Java array is), and a byte offset
// (jlong offset: into the buffer bound to GL_ARRAY_BUFFER, which must be
// one); the shapes are overloads of one name, told apart by those parameters.
// Element draws take their indices the same three ways, the offset into the
// buffer bound to GL_ELEMENT_ARRAY_BUFFER.
#ifndef TARVEK_GL_MODERN_KEPT_H
#define TARVEK_GL_MODERN_KEPT_H

#include <jni.h>

#include "tarvek_glj.h"

namespace tarvek::hand {

#define TARVEK_KEPT_SHAPES(NAME, ...)                                                            \
    void NAME(JNIEnv *env, TarvekGLProc entry, __VA_ARGS__, jarray pointer, char letter);        \
    void NAME(JNIEnv *env, TarvekGLProc entry, __VA_ARGS__, jobject buffer, jobject array,       \
              jlong where, jchar letter);                                                        \
    void NAME(JNIEnv *env, TarvekGLProc entry, __VA_ARGS__, jlong offset);

TARVEK_KEPT_SHAPES(glVertexAttribPointer, jint index, jint size, jint type, jboolean normalized,
                   jint stride)
TARVEK_KEPT_SHAPES(glVertexAttribIPointer, jint index, jint size, jint type, jint stride)
TARVEK_KEPT_SHAPES(glVertexAttribLPointer, jint index, jint size, jint type, jint stride)
TARVEK_KEPT_SHAPES(glFogCoordPointer, jint type, jint stride)
TARVEK_KEPT_SHAPES(glSecondaryColorPointer, jint size, jint type, jint stride)

void glEnableVertexAttribArray(JNIEnv *env, TarvekGLProc entry, jint index);
// Answers the Java array of the letter's type that the mirror lent to the
// slot's pointer, or null (a buffer offset, another type, nothing kept):
// never the address itself. Java has checked that pointer holds one.
void glGetVertexAttribPointerv(JNIEnv *env, TarvekGLProc entry, jint index, jint pname,
                               jobjectArray pointer, char letter);
void glDisableVertexAttribArray(JNIEnv *env, TarvekGLProc entry, jint index);
void glBindVertexArray(JNIEnv *env, TarvekGLProc entry, jint array);
// Lets go of what the vertex array objects the GL deleted kept.
void glDeleteVertexArrays(JNIEnv *env, TarvekGLProc entry, jint n, jintArray arrays);
void glDeleteVertexArrays(JNIEnv *env, TarvekGLProc entry, jint n, jobject arraysBuffer,
                          jobject arraysArray, jlong arrays);
void glBindBuffer(JNIEnv *env, TarvekGLProc entry, jint target, jint buffer);
void glClientActiveTexture(JNIEnv *env, TarvekGLProc entry, jint texture);

// Draws of arrays: each brings over the vertices it reads and, of arrays
// read by instance, the instances' elements.
void glMultiDrawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray first,
                       jintArray count, jint drawcount);
// first and count as IntBuffers: (buffer, array, where) as a kept pointer's.
void glMultiDrawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jobject firstBuffer,
                       jobject firstArray, jlong first, jobject countBuffer, jobject countArray,
                       jlong count, jint drawcount);
void glDrawArraysInstanced(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count,
                           jint instancecount);
void glDrawArraysInstancedBaseInstance(JNIEnv *env, TarvekGLProc entry, jint mode, jint first,
                                       jint count, jint instancecount, jint baseinstance);

// Element draws, in the three shapes of their indices: a Java array
// (indices, letter), a java.nio buffer (buffer, array, where, letter: as a
// kept pointer's) and an offset into the element array buffer.
#define TARVEK_ELEMENT_SHAPES(NAME, HEAD, TAIL)                                                  \
    void NAME(JNIEnv *env, TarvekGLProc entry, HEAD, jarray indices TAIL, char letter);          \
    void NAME(JNIEnv *env, TarvekGLProc entry, HEAD, jobject buffer, jobject array,              \
              jlong where, jchar letter TAIL);                                                   \
    void NAME(JNIEnv *env, TarvekGLProc entry, HEAD, jlong offset TAIL);
#define TARVEK_ARGS(...) __VA_ARGS__

TARVEK_ELEMENT_SHAPES(glDrawElementsInstanced, TARVEK_ARGS(jint mode, jint count, jint type),
                      TARVEK_ARGS(, jint instancecount))
TARVEK_ELEMENT_SHAPES(glDrawElementsBaseVertex, TARVEK_ARGS(jint mode, jint count, jint type),
                      TARVEK_ARGS(, jint basevertex))
TARVEK_ELEMENT_SHAPES(glDrawRangeElementsBaseVertex,
                      TARVEK_ARGS(jint mode, jint start, jint end, jint count, jint type),
                      TARVEK_ARGS(, jint basevertex))
TARVEK_ELEMENT_SHAPES(glDrawElementsInstancedBaseVertex,
                      TARVEK_ARGS(jint mode, jint count, jint type),
                      TARVEK_ARGS(, jint instancecount, jint basevertex))
TARVEK_ELEMENT_SHAPES(glDrawElementsInstancedBaseInstance,
                      TARVEK_ARGS(jint mode, jint count, jint type),
                      TARVEK_ARGS(, jint instancecount, jint baseinstance))
TARVEK_ELEMENT_SHAPES(glDrawElementsInstancedBaseVertexBaseInstance,
                      TARVEK_ARGS(jint mode, jint count, jint type),
                      TARVEK_ARGS(, jint instancecount, jint basevertex, jint baseinstance))

// The classic element draws' other shapes (their Java arrays are
// GLFuncKoxJNI's): a java.nio buffer, or an offset into the element array buffer.
#define TARVEK_CLASSIC_ELEMENT_SHAPES(NAME, HEAD)                                                \
    void NAME(JNIEnv *env, TarvekGLProc entry, HEAD, jobject buffer, jobject array, jlong where, \
              jchar letter);                                                                     \
    void NAME(JNIEnv *env, TarvekGLProc entry, HEAD, jlong offset);
TARVEK_CLASSIC_ELEMENT_SHAPES(glDrawElements, TARVEK_ARGS(jint mode, jint count, jint type))
TARVEK_CLASSIC_ELEMENT_SHAPES(glDrawRangeElements,
                              TARVEK_ARGS(jint mode, jint start, jint end, jint count, jint type))
#undef TARVEK_CLASSIC_ELEMENT_SHAPES

// Several element draws at once: the indices of each draw as an element of
// an array of Java arrays of the letter's type, as a java.nio buffer of a
// Buffer[] (with each one's array, where and letter, as a kept pointer's,
// in three arrays beside it; counts and base vertices as IntBuffers), or as
// offsets into the element array buffer.
void glMultiDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray count, jint type,
                         jobjectArray indices, jint drawcount, char letter);
void glMultiDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray count,
                                jint type, jlongArray offsets, jint drawcount);
void glMultiDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jobject countBuffer,
                         jobject countArray, jlong count, jint type, jobjectArray indices,
                         jobjectArray indicesArrays, jlongArray indicesWhere,
                         jcharArray indicesLetters, jint drawcount);
void glMultiDrawElementsBaseVertex(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray count,
                                   jint type, jobjectArray indices, jint drawcount,
                                   jintArray basevertex, char letter);
void glMultiDrawElementsBaseVertex(JNIEnv *env, TarvekGLProc entry, jint mode,
                                   jobject countBuffer, jobject countArray, jlong count, jint type,
                                   jobjectArray indices, jobjectArray indicesArrays,
                                   jlongArray indicesWhere, jcharArray indicesLetters,
                                   jint drawcount, jobject basevertexBuffer,
                                   jobject basevertexArray, jlong basevertex);
void glMultiDrawElementsBaseVertex(JNIEnv *env, TarvekGLProc entry, jint mode,
                                          jintArray count, jint type, jlongArray offsets,
                                          jint drawcount, jintArray basevertex);

#undef TARVEK_ELEMENT_SHAPES
#undef TARVEK_KEPT_SHAPES
#undef TARVEK_ARGS

} // namespace tarvek::hand

#endif
