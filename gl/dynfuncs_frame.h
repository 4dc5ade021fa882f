// What every generated GL wrapper shares: the lazy binding of its entry
// point and the library's identification natives.
#ifndef TARVEK_DYNFUNCS_FRAME_H
#define TARVEK_DYNFUNCS_FRAME_H

#include <jni.h>

#include <atomic>

#include <GL/gl.h>

#include "tarvek_glj.h"
#include "tarvek_ident.h"
#include "lazy_binding.h"

static const char *_gl_lib_version_ = TARVEK_VERSION_TEXT;
static const char *_gl_lib_vendor_ = TARVEK_VENDOR_TEXT;
static const char _gl_n_a_string[] = "GL-String not avaiable !";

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
