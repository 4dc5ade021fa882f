/*
 * Plain exported functions of the context library (libTarvekKoxGljJNI and
 * libTarvekKoxGljJNI12), as the GL and GLU binding libraries call them.
 */
#ifndef TARVEK_GLJ_H
#define TARVEK_GLJ_H

#include <jni.h>

#if defined(__GNUC__)
#define TARVEK_EXPORT __attribute__((visibility("default")))
#else
#define TARVEK_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Generic entry-point address as the resolver hands it out. */
typedef void (*TarvekGLProc)(void);

/* Address of a GL entry point by name, or null; the caller keeps it. */
TARVEK_EXPORT TarvekGLProc getGLProcAddressHelper(const char *name, int *method,
                                                  int reportFailure, int verbose);

/* Called with the display and GLX context right before the context library
 * destroys that context; the GL binding library registers one at load. */
typedef void (*TarvekContextTeardown)(void *display, void *glxContext);
TARVEK_EXPORT void tarvekSetContextTeardown(TarvekContextTeardown function);

/* Holds the platform's GL and JNI type sizes against each other. */
TARVEK_EXPORT jboolean testJavaGLTypes(jboolean verbose);

/* Java type codes of the toolkit. */
enum {
    JNITOOLS_NONE = 0,
    JNITOOLS_VOID = 1,
    JNITOOLS_BOOLEAN = 2,
    JNITOOLS_BYTE = 3,
    JNITOOLS_CHAR = 4,
    JNITOOLS_SHORT = 5,
    JNITOOLS_INT = 6,
    JNITOOLS_LONG = 7,
    JNITOOLS_FLOAT = 8,
    JNITOOLS_DOUBLE = 9,
    JNITOOLS_OBJECT = 10,
    JNITOOLS_BOOLEAN_ARRAY = 12,
    JNITOOLS_BYTE_ARRAY = 13,
    JNITOOLS_CHAR_ARRAY = 14,
    JNITOOLS_SHORT_ARRAY = 15,
    JNITOOLS_INT_ARRAY = 16,
    JNITOOLS_LONG_ARRAY = 17,
    JNITOOLS_FLOAT_ARRAY = 18,
    JNITOOLS_DOUBLE_ARRAY = 19,
    JNITOOLS_OBJECT_ARRAY = 20
};

/* Exception classes the toolkit and its callers throw through jnitoolsThrowByName. */
#define JNITOOLS_ILLEGAL_ARGUMENT "java/lang/IllegalArgumentException"
#define JNITOOLS_EXCEPTION "java/lang/Exception"
#define JNITOOLS_OUT_OF_MEMORY "java/lang/OutOfMemoryError"

/* JNI helper toolkit. */
TARVEK_EXPORT void jnitoolsThrowByName(JNIEnv *env, const char *name, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
TARVEK_EXPORT char *jnitoolsGetJavaString(JNIEnv *env, jstring string);
TARVEK_EXPORT int jnitoolsGetJavaBasicType(JNIEnv *env, const char *signature, int index,
                                           const char *funcName);
TARVEK_EXPORT int jnitoolsGetArgNumber(JNIEnv *env, const char *signature, const char *funcName);
TARVEK_EXPORT jarray jnitoolsNativeArray2JavaArray(JNIEnv *env, int typeCode, void *data,
                                                   int count, const char *funcName, int argNumber);
TARVEK_EXPORT jarray jnitoolsNativePtrArray2JavaArray(JNIEnv *env, int typeCode, void **blocks,
                                                      int blockNumber, int count,
                                                      const char *funcName, int argNumber);
TARVEK_EXPORT void jnitoolsReleaseJavaArray2NativeArray(JNIEnv *env, jarray array, int typeCode,
                                                        void *dest, int count,
                                                        const char *funcName, int argNumber);
TARVEK_EXPORT void jnitoolsReleaseJavaArray2NativeArrayPtr(JNIEnv *env, jarray array,
                                                           int typeCode, void **blocks,
                                                           int blockNumber, int count,
                                                           const char *funcName, int argNumber);
TARVEK_EXPORT void *jnitoolsCreateNativeArray(int typeCode, int count);

/* One registration of a Java callback. */
typedef struct CallbackEntry {
    JNIEnv *env;
    jobject jobj;
    char *method;
    char *signature;
    jint argNumber;
    jint arrayElementNumber[5];
    jint gluObj;
    jint which;
    jlong glx;
} CallbackEntry;

/* One element of the registry's doubly linked list. */
typedef struct CallbackNode {
    struct CallbackNode *prev;
    CallbackEntry *entry;
    struct CallbackNode *next;
} CallbackNode;

/* Callback registry. */
TARVEK_EXPORT void AddCallbackNode(JNIEnv *env, jobject obj, const char *method,
                                   const char *signature, jint arrayElementNumber1,
                                   jint arrayElementNumber2, jint arrayElementNumber3,
                                   jint arrayElementNumber4, jint arrayElementNumber5,
                                   jint gluObj, jint which, jlong glx);
TARVEK_EXPORT void RemoveCallbackNodes(jint gluObj);
TARVEK_EXPORT CallbackEntry *FindCallbackEntry(jint which, jlong glx);
TARVEK_EXPORT CallbackNode *FindCallbackNode(jint which, jlong glx);
TARVEK_EXPORT CallbackNode *FindNextCallbackNodeOfCbObj(jint gluObj);
TARVEK_EXPORT CallbackNode *LastCallbackNode(void);
TARVEK_EXPORT void PrintCallbackEntry(const char *prefix, CallbackEntry *entry);
TARVEK_EXPORT void PrintCallbackNode(const char *prefix, CallbackNode *node);
/* A copy of the entry with this key that no other thread can free: own texts,
 * the object as a local reference of env. 1 when copied, 0 for no entry, -1
 * when memory is exhausted; a copy made is given back with the release. */

/* The calling thread's current GLX context as the registry's key; 0 for none. */
TARVEK_EXPORT jlong GetCurrentGLContext(void);

/* The calling thread's JNIEnv, from the virtual machine of the first
 * registration; null before it or on a thread the virtual machine does not
 * know. A registry entry's env serves only the registering thread. */
TARVEK_EXPORT JNIEnv *GetCurrentJNIEnv(void);

#ifdef __cplusplus
}
#endif

#endif
