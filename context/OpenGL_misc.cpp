// Library frame of the context library: load hooks, identification,
// type self-test and the GL entry-point resolver.
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <GL/gl.h>
#include <GL/glu.h>

#include "glj_internal.h"
#include "tarvek_ident.h"

static const char *_lib_version_ = TARVEK_VERSION_TEXT;
static const char *_lib_vendor_ = TARVEK_VENDOR_TEXT;

jboolean verbose = 0;

extern "C" {

// Reports JNI 1.1 in both variants; nothing is set up here.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *, void *)
{
    return JNI_VERSION_1_1;
}

// Nothing is torn down at unload.
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM *, void *)
{
}

JNIEXPORT jstring JNICALL Java_tarvek_GLContext_gljGetNativeLibVersionNative(JNIEnv *env, jclass)
{
    return env->NewStringUTF(_lib_version_);
}

JNIEXPORT jstring JNICALL Java_tarvek_GLContext_gljGetNativeLibVendorNative(JNIEnv *env, jclass)
{
    return env->NewStringUTF(_lib_vendor_);
}

// Every check is fixed at build time; a failing one is named on standard error.
TARVEK_EXPORT jboolean testJavaGLTypes(jboolean verboseFlag)
{
    struct Check {
        bool holds;
        const char *message;
    };
    static const Check checks[] = {
        {(jint)((jlong)0xaaff) == (jint)0xaaff, "(jint)((jlong)0xaaff) != (jint)0xaaff\n"},
        {sizeof(GLUtriangulatorObj *) <= sizeof(jlong), "(GLUtriangulatorObj *) > (jlong)\n"},
        {sizeof(GLUnurbsObj *) <= sizeof(jlong), "(GLUnurbsObj *) > (jlong)\n"},
        {sizeof(GLUquadricObj *) <= sizeof(jlong), "(GLUquadricObj *) > (jlong)\n"},
        {sizeof(GLvoid *) <= sizeof(jbyte *), "(GLvoid *) > (jbyte *)\n"},
        {sizeof(GLbyte) == sizeof(jbyte), "GLbyte != jbyte\n"},
        {sizeof(GLshort) == sizeof(jshort), "GLshort != jshort\n"},
        {sizeof(GLint) == sizeof(jint), "GLint != jint\n"},
        {sizeof(GLsizei) == sizeof(jint), "GLsizei != jint\n"},
        {sizeof(GLfloat) == sizeof(jfloat), "GLfloat != jfloat\n"},
        {sizeof(GLclampf) == sizeof(jfloat), "GLclampf != jfloat\n"},
        {sizeof(GLdouble) == sizeof(jdouble), "GLdouble != jdouble\n"},
        {sizeof(GLclampd) == sizeof(jdouble), "GLclampd != jdouble\n"},
        {sizeof(GLubyte) == sizeof(jboolean), "GLubyte != jboolean\n"},
        {sizeof(GLboolean) == sizeof(jboolean), "GLboolean != jboolean\n"},
        {sizeof(GLushort) == sizeof(jshort), "GLushort != jshort\n"},
        {sizeof(void *) <= sizeof(jlong), "(void *) > (jlong)\n"},
        {sizeof(GLuint) == sizeof(jint), "GLuint != jint\n"},
        {sizeof(GLenum) == sizeof(jint), "GLenum != jint\n"},
        {sizeof(GLbitfield) == sizeof(jint), "GLbitfield != jint\n"},
    };
    jboolean ok = JNI_TRUE;
    for (const Check &check : checks) {
        if (!check.holds) {
            fputs(check.message, stderr);
            ok = JNI_FALSE;
        }
    }
    if (!verboseFlag)
        return ok;

    struct Size {
        const char *format;
        int size;
    };
    static const Size table[] = {
        {"GLbyte %d\n", (int)sizeof(GLbyte)},       {"GLshort %d\n", (int)sizeof(GLshort)},
        {"GLint %d\n", (int)sizeof(GLint)},         {"GLfloat %d\n", (int)sizeof(GLfloat)},
        {"GLdouble %d\n", (int)sizeof(GLdouble)},   {"GLubyte %d\n", (int)sizeof(GLubyte)},
        {"GLboolean %d\n", (int)sizeof(GLboolean)}, {"GLushort %d\n", (int)sizeof(GLushort)},
        {"GLuint %d\n", (int)sizeof(GLuint)},       {"GLenum %d\n", (int)sizeof(GLenum)},
        {"GLbitfield %d\n", (int)sizeof(GLbitfield)}, {"\njboolean %d\n", (int)sizeof(jboolean)},
        {"jbyte %d\n", (int)sizeof(jbyte)},         {"jchar %d\n", (int)sizeof(jchar)},
        {"jshort %d\n", (int)sizeof(jshort)},       {"jint %d\n", (int)sizeof(jint)},
        {"jlong %d\n", (int)sizeof(jlong)},         {"jfloat %d\n", (int)sizeof(jfloat)},
        {"jdouble %d\n", (int)sizeof(jdouble)},
    };
    for (const Size &row : table)
        fprintf(stderr, row.format, row.size);
    fflush(stderr);
    return ok;
}

JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljCheckGLTypesNative(JNIEnv *, jclass)
{
    return testJavaGLTypes(JNI_TRUE);
}

} // extern "C"

// ---------------------------------------------------------------------------
// GL entry-point resolver

typedef TarvekGLProc (*LookupFunction)(const GLubyte *);

static LookupFunction __glXGetProcAddress = nullptr;
static std::atomic<int> __firstAccess{1};
static std::mutex searchMutex;

static const char *const lookupNames[] = {"glXGetProcAddressARB", "glXGetProcAddressEXT",
                                          "glXGetProcAddress"};
static const int openMode = RTLD_LAZY | RTLD_GLOBAL;

// Every resolver message goes to standard output, followed by a flush of all streams.
static void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(nullptr);
}

// A machine without GL development packages has only the versioned name.
static void *openOpenGLLibrary()
{
    void *handle = dlopen("libGL.so", openMode);
    if (!handle)
        handle = dlopen("libGL.so.1", openMode);
    if (!handle)
        say("cannot access OpenGL library libGL.so\n");
    return handle;
}

static void findLookupFunction(void *library, const char *libraryName, int verboseFlag)
{
    for (const char *name : lookupNames) {
        if (__glXGetProcAddress)
            break;
        __glXGetProcAddress = (LookupFunction)dlsym(library, name);
        if (__glXGetProcAddress && verboseFlag)
            say("found %s in %s\n", name, libraryName);
    }
}

// Runs once per process. A library in which the lookup function was found
// stays open, so that the stored function stays callable.
static void searchLookupFunction(int verboseFlag)
{
    void *gl = openOpenGLLibrary();
    if (gl) {
        findLookupFunction(gl, "libGL.so", verboseFlag);
        if (!__glXGetProcAddress) {
            dlclose(gl);
            say("cannot find glXGetProcAddress* in OpenGL library libGL.so\n");
            void *glx = dlopen("libglx.so", openMode);
            if (!glx) {
                say("cannot access GLX library libglx.so\n");
            } else {
                findLookupFunction(glx, "libglx.so", verboseFlag);
                if (!__glXGetProcAddress)
                    dlclose(glx);
            }
        }
    }
    if (!__glXGetProcAddress)
        say("cannot find glXGetProcAddress* in GLX library libglx.so\n");
}

extern "C" TARVEK_EXPORT TarvekGLProc getGLProcAddressHelper(const char *name, int *method,
                                                             int reportFailure, int verboseFlag)
{
    // Concurrent first requests wait for one search; later ones take no lock.
    if (__firstAccess.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(searchMutex);
        if (__firstAccess.load(std::memory_order_relaxed))
            searchLookupFunction(verboseFlag);
        __firstAccess.store(0, std::memory_order_release);
    }

    TarvekGLProc address = nullptr;
    int code = 1;
    if (__glXGetProcAddress)
        address = __glXGetProcAddress((const GLubyte *)name);
    if (!address) {
        code = 2;
        if (void *gl = openOpenGLLibrary()) {
            address = (TarvekGLProc)dlsym(gl, name);
            // A found address must outlive this request, so its library stays open.
            if (!address)
                dlclose(gl);
        }
    }
    if (!address && (reportFailure || verboseFlag))
        say("%s (%d): not implemented !\n", name, code);
    else if (address && verboseFlag)
        say("%s (%d): loaded !\n", name, code);
    if (method)
        *method = code;
    return address;
}

extern "C" JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljTestGLProc(JNIEnv *env, jclass,
                                                                          jstring name,
                                                                          jboolean verboseFlag)
{
    if (!name)
        return JNI_FALSE;
    const char *chars = env->GetStringUTFChars(name, nullptr);
    if (!chars)
        return JNI_FALSE;
    int method = 0;
    TarvekGLProc address = getGLProcAddressHelper(chars, &method, 0, verboseFlag);
    env->ReleaseStringUTFChars(name, chars);
    return address ? JNI_TRUE : JNI_FALSE;
}
