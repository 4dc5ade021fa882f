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

} // namespace tarvek::hand

#endif
