/* Declarations shared by the source units of the context library only. */
#ifndef TARVEK_GLJ_INTERNAL_H
#define TARVEK_GLJ_INTERNAL_H

#include <jni.h>

#include <atomic>

#include "tarvek_glj.h"

/* What the library stores in GLContext's int fields for a Display pointer
 * and a GLXContext: a small int of the library's handle table, never the
 * pointer itself, so that 64-bit pointers need no truncation. */
typedef jint GljHandle;

/* The X protocol keeps resource ids (windows, pixmaps) within 29 bits. */
#define GLJ_MAX_XID 0x1fffffffUL

/* Debug flag, copied from GLContext.gljNativeDebug at every open; opens on
 * several threads write it at once. */
extern std::atomic<jboolean> verbose;

/* Whether the debug flag of the last open is on. */
inline bool isVerbose()
{
    return verbose.load(std::memory_order_relaxed) == JNI_TRUE;
}

/* Finds an instance field; a missing one leaves the NoSuchFieldError pending. */
jfieldID fieldOf(JNIEnv *env, jclass clazz, const char *name, const char *signature);

/* Holds the handle fields the library writes against the width of a jint. */
jboolean testX11Java(void);

/* Sets a pending Java exception aside, so that JNI calls are allowed again;
 * null when none is pending. */
jthrowable jnitoolsHoldException(JNIEnv *env);

/* Makes a set-aside exception the pending one again, in place of any raised
 * meanwhile. */
void jnitoolsRestoreException(JNIEnv *env, jthrowable held);

/* Tells the GL binding library that a context is destroyed next. */
void gljNotifyContextTeardown(void *display, void *glxContext);

/* How a destroy by handles ended. */
enum class GljDestroyed {
    Yes,     /* destroyed, its connection closed */
    Unknown, /* the handles name no open context (never, or not any more) */
    Held,    /* a live thread other than the caller has it current */
    Refused, /* the X server refused to release it */
};

/* Destroys the open context that the pair of handles names, with its
 * offscreen pixmap and X connection, unless another live thread has it
 * current; on failure *reason says why. */
GljDestroyed gljDestroyHandles(GljHandle displayHandle, GljHandle contextHandle,
                               const char **reason);

#endif
