// What every generated GL wrapper shares: the lazy binding of its entry
// point and the library's identification natives.
#ifndef TARVEK_DYNFUNCS_FRAME_H
#define TARVEK_DYNFUNCS_FRAME_H

#include <jni.h>

#include <atomic>

#include <GL/gl.h>

#include "tarvek_debug.h"
#include "tarvek_glj.h"
#include "tarvek_ident.h"

static const char *_gl_lib_version_ = TARVEK_VERSION_TEXT;
static const char *_gl_lib_vendor_ = TARVEK_VENDOR_TEXT;
static const char _gl_n_a_string[] = "GL-String not avaiable !";

// Asks the resolver once the cache is empty; a missing entry point stays
// null, so it is asked for (and reported) again at the next call.
template <typename Entry>
[[gnu::noinline, gnu::cold]] static Entry bindEntry(std::atomic<Entry> &cache, const char *name)
{
    Entry entry = reinterpret_cast<Entry>(getGLProcAddressHelper(name, nullptr, 1, 0));
    cache.store(entry, std::memory_order_relaxed);
    return entry;
}

// Once bound: one load, one test.
template <typename Entry>
static inline Entry boundEntry(std::atomic<Entry> &cache, const char *name)
{
    Entry entry = cache.load(std::memory_order_relaxed);
    if (__builtin_expect(entry != nullptr, 1))
        return entry;
    return bindEntry(cache, name);
}

extern "C" {

JNIEXPORT jstring JNICALL Java_tarvek_GLFuncKoxJNI_getNativeVersion(JNIEnv *env, jobject)
{
    return env->NewStringUTF(_gl_lib_version_);
}

JNIEXPORT jstring JNICALL Java_tarvek_GLFuncKoxJNI_getNativeVendor(JNIEnv *env, jobject)
{
    return env->NewStringUTF(_gl_lib_vendor_);
}

} // extern "C"

#endif
