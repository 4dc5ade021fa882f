// Entry points whose natives need more than lending arrays for one call: the
// GL keeps their pointers (vertex arrays, feedback and selection buffers), a
// later call reads what those pointers lead to (the drawing calls), or the
// answer is no array the GL can write (glGetPointerv).
//
// The catalogue marks them [hand]. Their generated wrapper keeps the frame of
// every wrapper: it binds its entry point lazily and returns at once (0 or
// false) when the GL lacks it. It then returns what the function of the same
// name in tarvek::hand returns, handing it
//
//     (JNIEnv *env, TarvekGLProc entry, <the native's JNI arguments>[, char letter])
//
// where entry is the bound entry point (cast back to its own type there), the
// JNI arguments come in Java order with their JNI types (jint, jfloatArray,
// jobjectArray, ...), an untyped array comes as jarray, and an overloaded
// native adds the element letter of its overload ('B', 'S', 'I', 'F', 'D',
// 'Z', 'J'). The result type is the native's JNI result type.
//
// The generated code includes this header; gl/hand.cpp and the files beside
// it define the functions.
#ifndef TARVEK_GL_HAND_H
#define TARVEK_GL_HAND_H

#include <jni.h>

#include "tarvek_glj.h"

namespace tarvek::hand {

// Declarations follow the rule above, one per [hand] entry point of the
// catalogue; a declaration the generated code needs but this header lacks is
// a build error, which is the point.

// Pointers the GL keeps for client arrays.
void glVertexPointer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                     jarray pointer, char letter);
void glNormalPointer(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jarray pointer,
                     char letter);
void glColorPointer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                    jarray pointer, char letter);
void glIndexPointer(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jarray pointer,
                    char letter);
void glTexCoordPointer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                       jarray pointer, char letter);
void glEdgeFlagPointer(JNIEnv *env, TarvekGLProc entry, jint stride, jarray pointer, char letter);
void glInterleavedArrays(JNIEnv *env, TarvekGLProc entry, jint format, jint stride,
                         jarray pointer, char letter);
void glVertexPointerEXT(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                        jint count, jarray pointer, char letter);
void glNormalPointerEXT(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jint count,
                        jarray pointer, char letter);
void glColorPointerEXT(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                       jint count, jarray pointer, char letter);
void glIndexPointerEXT(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jint count,
                       jarray pointer, char letter);
void glTexCoordPointerEXT(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                          jint count, jarray pointer, char letter);
void glEdgeFlagPointerEXT(JNIEnv *env, TarvekGLProc entry, jint stride, jint count,
                          jbooleanArray pointer);

// Client state that decides which of those pointers the GL reads.
void glEnableClientState(JNIEnv *env, TarvekGLProc entry, jint cap);
void glDisableClientState(JNIEnv *env, TarvekGLProc entry, jint cap);
void glClientActiveTextureARB(JNIEnv *env, TarvekGLProc entry, jint texture);
void glPushClientAttrib(JNIEnv *env, TarvekGLProc entry, jint mask);
void glPopClientAttrib(JNIEnv *env, TarvekGLProc entry);

// Drawing calls that read the client arrays.
void glArrayElement(JNIEnv *env, TarvekGLProc entry, jint i);
void glArrayElementEXT(JNIEnv *env, TarvekGLProc entry, jint i);
void glDrawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count);
void glDrawArraysEXT(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count);
void glDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jint count, jint type,
                    jarray indices, char letter);
void glDrawRangeElements(JNIEnv *env, TarvekGLProc entry, jint mode, jint start, jint end,
                         jint count, jint type, jarray indices, char letter);
void glLockArraysEXT(JNIEnv *env, TarvekGLProc entry, jint first, jint count);
void glUnlockArraysEXT(JNIEnv *env, TarvekGLProc entry);

// Buffers the GL writes while it renders in feedback or selection mode.
void glFeedbackBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jint type,
                      jfloatArray buffer);
void glSelectBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jintArray buffer);
jint glRenderMode(JNIEnv *env, TarvekGLProc entry, jint mode);

// The Java array behind a pointer the GL answers with, never an address.
void glGetPointerv(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params,
                   char letter);
void glGetPointervEXT(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params,
                      char letter);

} // namespace tarvek::hand

#endif
