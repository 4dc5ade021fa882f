// The GLU library's use of the context library's callback registry. Every
// registration, deletion and lookup of the registry comes from here, under
// one lock, so that a lookup can copy an entry before another thread's
// registration or deletion frees it.
#ifndef TARVEK_GLU_REGISTRATIONS_H
#define TARVEK_GLU_REGISTRATIONS_H

#include <jni.h>

#include "tarvek_glj.h"

namespace tarvek::glu {

void addRegistration(JNIEnv *env, jobject obj, const char *method, const char *signature,
                     const jint (&counts)[5], jint gluObj, jint which, jlong glx);
void removeRegistrations(jint gluObj);

// Copies the entry with this key for the calling thread: its own texts, the
// object as a local reference of env, env as its environment. 1 when copied,
// 0 when there is no such entry, -1 when memory is exhausted (nothing to release).
int copyRegistration(JNIEnv *env, jint which, jlong glx, CallbackEntry *copy);
// Releases what copyRegistration made.
void releaseRegistrationCopy(CallbackEntry *copy);

} // namespace tarvek::glu

#endif
