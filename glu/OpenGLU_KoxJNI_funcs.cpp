// GLU binding library: natives of tarvek.GLUFuncKoxJNI.
// Built twice; TARVEK_JNI12 selects critical array access.
#include <jni.h>

#include <GL/glu.h>

#include "tarvek_glj.h"
#include "tarvek_ident.h"

static const char *_glu_lib_version_ = TARVEK_VERSION_TEXT;
static const char *_glu_lib_vendor_ = TARVEK_VENDOR_TEXT;
[[maybe_unused]] static const char _glu_n_a_string[] = "GLU-String not avaiable !";

extern "C" {

JNIEXPORT jstring JNICALL Java_tarvek_GLUFuncKoxJNI_getNativeVersion(JNIEnv *env, jobject)
{
    return env->NewStringUTF(_glu_lib_version_);
}

JNIEXPORT jstring JNICALL Java_tarvek_GLUFuncKoxJNI_getNativeVendor(JNIEnv *env, jobject)
{
    return env->NewStringUTF(_glu_lib_vendor_);
}

} // extern "C"
