// Entry points whose natives need more than lending arrays for one call: the
// GL keeps their pointers (vertex arrays, feedback and selection buffers), a
// later call reads what those pointers lead to (the drawing calls), or the
// answer is no array the GL can write (glGetPointerv).
//
// A pointer call of a client array (the catalogue's [PARAM: kept] on an
// input array) is generated: its wrapper hands setPointer, below, the GL call
// with the library's memory in the array's place. The others the catalogue
// marks [hand]. Their generated wrapper keeps the frame of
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
// The generated code includes this header; gl/kept_pointers.cpp (client
// arrays) and gl/kept_buffers.cpp (feedback, selection, glGetPointerv) define
// the functions.
#ifndef TARVEK_GL_KEPT_POINTERS_H
#define TARVEK_GL_KEPT_POINTERS_H

#include <jni.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "tarvek_glj.h"
#include "tarvek_kept.h"

namespace tarvek::hand {

// The bound entry point as its own type.
template <typename Entry>
Entry as(TarvekGLProc entry)
{
    return reinterpret_cast<Entry>(entry);
}

// The client array a pointer call of the classic surface sets (TARVEK_KEPT_*),
// or -1 for glInterleavedArrays, which sets several with their enables.
int pointerArray(const char *func);

// A pointer call of array which (TARVEK_KEPT_*): call(memory) makes the GL
// call with the memory of a new binding of array (null for a null array),
// then what the call could change is read back, so that a call the GL
// refused changes nothing and a replaced binding is dropped; format is what
// the call gives. func and param name the call and its array in what it
// throws (a Java array while a buffer is bound to GL_ARRAY_BUFFER). The GL
// is handed the binding's memory from byte at on (a heap buffer's position).
template <typename Call>
void keepPointer(JNIEnv *env, const char *func, const char *param, int which,
                 TarvekKeptFormat format, jarray array, char letter, Call call, jlong at = 0)
{
    kept::Held state(tarvekKeptHold(env));
    if (!state) {
        // No GLX context (another kind may be current) or no memory to keep:
        // the GL is handed nothing it could keep.
        if (!env->ExceptionCheck())
            call(nullptr);
        return;
    }
    const void *memory = nullptr;
    if (!tarvekKeptPoint(env, state.get(), func, param, array, letter, &memory))
        return;
    call(memory ? static_cast<const unsigned char *>(memory) + at : nullptr);
    if (which < 0)
        tarvekKeptFollow(env, state.get(), TARVEK_KEPT_EVERYTHING, 0);
    else
        tarvekKeptFollowPointer(env, state.get(), which, &format, memory);
}

// The generated pointer calls of the classic surface.
template <typename Call>
void setPointer(JNIEnv *env, const char *func, const char *param, TarvekKeptFormat format,
                jarray array, char letter, Call call)
{
    // Each wrapper's lambda is a type of its own: this is that wrapper's array.
    static const int which = pointerArray(func);
    keepPointer(env, func, param, which, format, array, letter, call);
}

// A call that changes which arrays the GL reads (change and which as
// tarvekKeptFollow takes them); the mirror follows the GL.
template <typename Call>
void followCall(JNIEnv *env, int change, int which, Call call)
{
    kept::Held state(tarvekKeptHold(env));
    call();
    if (state)
        tarvekKeptFollow(env, state.get(), change, which);
}

// The indices to hand the GL for an element draw of e, its vertices brought
// over: the library's copy of a Java array's, a direct buffer's memory, or
// the offset into the element array buffer (e's array and memory null);
// false with an exception pending. A Java array or direct buffer while a
// buffer is bound to GL_ELEMENT_ARRAY_BUFFER is refused, and null with none
// bound is a NullPointerException.
bool elementIndices(JNIEnv *env, const char *func, jobject given, const TarvekKeptElements &e,
                    const void **indices);

// Declarations follow the rule above, one per [hand] entry point of the
// catalogue; a declaration the generated code needs but this header lacks is
// a build error, which is the point.

// Client state that decides which of those pointers the GL reads.
void glEnableClientState(JNIEnv *env, TarvekGLProc entry, jint cap);
void glDisableClientState(JNIEnv *env, TarvekGLProc entry, jint cap);

// glEnable and glDisable switch client arrays as well (the GL accepts their
// caps there, and a display list keeps such a call for glCallList): those go
// the client-state way, so that the mirror follows and the draws check them;
// every other cap goes straight to the GL.
void switchClientArray(JNIEnv *env, TarvekGLProc entry, jint cap, bool enable);

inline bool isClientArray(jint cap)
{
    return (cap >= GL_VERTEX_ARRAY && cap <= GL_EDGE_FLAG_ARRAY) || cap == GL_FOG_COORD_ARRAY ||
           cap == GL_SECONDARY_COLOR_ARRAY;
}

inline void glEnable(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    if (__builtin_expect(isClientArray(cap), 0))
        return switchClientArray(env, entry, cap, true);
    reinterpret_cast<void(APIENTRY *)(GLenum)>(entry)(GLenum(cap));
}

inline void glDisable(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    if (__builtin_expect(isClientArray(cap), 0))
        return switchClientArray(env, entry, cap, false);
    reinterpret_cast<void(APIENTRY *)(GLenum)>(entry)(GLenum(cap));
}

// A display list may hold such a glEnable or glDisable: once one was seen,
// calling lists reads the mirror back.
void glCallList(JNIEnv *env, TarvekGLProc entry, jint list);
void glCallLists(JNIEnv *env, TarvekGLProc entry, jint n, jint type, jarray lists, char letter);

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
