// The native half of glDebugMessageCallback(GLDebugListener): the GL keeps a
// callback of the context library, which hands each message of the current
// context to the listener (tarvek_debug.h).
#ifndef TARVEK_GL_DEBUG_OUTPUT_H
#define TARVEK_GL_DEBUG_OUTPUT_H

#include <jni.h>

#include "tarvek_debug.h"
#include "tarvek_glj.h"

namespace tarvek {
namespace hand {

// entry is the GL's glDebugMessageCallback; a null listener clears the one set.
inline void glDebugMessageCallback(JNIEnv *env, TarvekGLProc entry, jobject listener)
{
    tarvekDebugSetListener(env, entry, listener);
}

} // namespace hand
} // namespace tarvek

#endif
