/*
 * The GL's debug messages of the contexts of the context library, as the GL
 * binding libraries reach them. The GL gets one callback of the library per
 * context; it hands each message to the program's listener (a Java object)
 * and, while a checking layer follows the context, keeps the errors for it.
 *
 * A message is delivered to Java from inside the GL call that raised it
 * (the GL calls back synchronously) unless the calling thread is in a
 * deferring scope: inside one, the callback only queues it on the thread,
 * and the end of the outermost scope delivers the queue. Natives that hold a
 * critical region, or that make JNI calls after a GL call, open such a scope;
 * a plain wrapper opens none and pays nothing. No Java call is made while an
 * exception is pending: the rest of the queue waits for the next delivery.
 */
#ifndef TARVEK_DEBUG_H
#define TARVEK_DEBUG_H

#include <jni.h>

#include "tarvek_glj.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the program's listener of the GL debug messages of the current
 * context, through entry (the GL's glDebugMessageCallback); null clears it.
 * The listener is held until it is replaced, cleared, or the context is
 * destroyed. Throws IllegalStateException when no context of this library
 * is current. */
TARVEK_EXPORT void tarvekDebugSetListener(JNIEnv *env, TarvekGLProc entry, jobject listener);

/* How many contexts have a listener set. While none has, no message can
 * reach Java, and a native needs no deferring scope: the count changes only
 * on a thread with the context current, inside tarvekDebugSetListener (which
 * defers for itself) or at the context's destroy. */
TARVEK_EXPORT extern int tarvekDebugListening;

/* Opens a deferring scope on the calling thread. */
TARVEK_EXPORT void tarvekDebugDefer(void);

/* Closes it; the outermost delivers what was queued, unless an exception is pending. */
TARVEK_EXPORT void tarvekDebugResume(JNIEnv *env);

#ifdef __cplusplus
}

namespace tarvek {

/* A deferring scope for one native, when On and a listener is set anywhere:
 * a context of this thread can gain one only inside tarvekDebugSetListener,
 * which defers for itself, so a scope skipped at the start stays unneeded. */
template <bool On>
class DebugDeferral {
public:
    explicit DebugDeferral(JNIEnv *env)
        : env_(env), on_(On && __atomic_load_n(&tarvekDebugListening, __ATOMIC_RELAXED) != 0)
    {
        if (on_)
            tarvekDebugDefer();
    }
    ~DebugDeferral()
    {
        if (on_)
            tarvekDebugResume(env_);
    }
    DebugDeferral(const DebugDeferral &) = delete;
    DebugDeferral &operator=(const DebugDeferral &) = delete;

private:
    JNIEnv *env_;
    bool on_;
};

} // namespace tarvek
#endif

#endif
