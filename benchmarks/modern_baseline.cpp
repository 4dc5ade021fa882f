// The modern benchmark's floors (empty natives with the arguments the
// binding's natives take) and the same GL calls made from C.
#include <jni.h>

#include <chrono>
#include <cstring>
#include <vector>

// Has to stand before gl.h, which can pull in glext.h itself; defined any later, it would not
// affect which prototypes are declared.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include "tarvek_lend.h"

namespace {

// The steady clock never runs backwards, so a change of the system time during a run cannot
// distort the difference.
long long nanosSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

// Nothing checks F against the name: it has to match the entry point's real signature, or the call
// through it is undefined.
template <typename F>
F entry(const char *name)
{
    return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
}

// Built and filled on the first call, then shared by reference, so later calls neither allocate
// nor write the 1 << 20 = 1048576 bytes.
const std::vector<unsigned char> &megabyte()
{
    static std::vector<unsigned char> bytes(1 << 20, 0x5a);
    return bytes;
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_emptyUniform4f(JNIEnv *, jclass, jint, jfloat,
                                                                                   jfloat, jfloat, jfloat)
{
}

// The native of a direct buffer: the address only.
JNIEXPORT void JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_emptyUniformMatrixAddress(JNIEnv *, jclass, jint,
                                                                                              jint, jboolean, jobject,
                                                                                              jlong)
{
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_floorUniformMatrixArray(JNIEnv *env, jclass, jint,
                                                                                           jint, jboolean,
                                                                                           jfloatArray value)
{
    // An input-only loan; release is called only after a pin that succeeded.
    tarvek::In<jfloat> lent;
    if (lent.pin(env, value))
        lent.release(env);
}

// A string crosses as its UTF-8 bytes, pinned for the call.
JNIEXPORT jint JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_floorString(JNIEnv *env, jclass, jint,
                                                                             jbyteArray name)
{
    tarvek::In<jbyte> lent;
    if (lent.pin(env, name))
        lent.release(env);
    // A constant to fill the jint result; the pinned bytes are not read.
    return 0;
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_emptyDrawArrays(JNIEnv *, jclass, jint, jint, jint)
{
}

JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_uniform4fInC(JNIEnv *, jclass, jint location,
                                                                               jint n)
{
    // Looked up before the clock starts, so the loop times only calls through the pointer.
    auto f = entry<PFNGLUNIFORM4FPROC>("glUniform4f");
    auto start = std::chrono::steady_clock::now();
    // i & 1 makes the first component 0, 1, 0, 1 and so on, so successive calls never pass the
    // same vector.
    for (jint i = 0; i < n; i++)
        f(location, (float)(i & 1), 0.5f, 0.25f, 1.0f);
    return nanosSince(start);
}

JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_uniformMatrix4fvInC(JNIEnv *, jclass,
                                                                                      jint location, jint n)
{
    auto f = entry<PFNGLUNIFORMMATRIX4FVPROC>("glUniformMatrix4fv");
    // The identity matrix, which reads the same by rows or by columns.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        f(location, 1, GL_FALSE, m);
    return nanosSince(start);
}

JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_getUniformLocationInC(JNIEnv *, jclass,
                                                                                        jint program, jint n)
{
    auto f = entry<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    auto start = std::chrono::steady_clock::now();
    // The location is discarded; a name the program lacks would merely give -1.
    for (jint i = 0; i < n; i++)
        f((GLuint)program, "offset");
    return nanosSince(start);
}

// The buffer bound to target needs at least 1 << 20 bytes of storage, or GL records an error and
// copies nothing.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_bufferSubDataInC(JNIEnv *, jclass, jint target,
                                                                                   jint n)
{
    auto f = entry<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    // Fetched ahead of the clock, which keeps the first call's fill out of the timing.
    const unsigned char *data = megabyte().data();
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        f((GLenum)target, 0, 1 << 20, data);
    return nanosSince(start);
}

// Draws vertices 0 to 2 from the attribute state and program already current, such as the state
// triangleInBuffer sets up.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_drawArraysInC(JNIEnv *, jclass, jint n)
{
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        glDrawArrays(GL_TRIANGLES, 0, 3);
    // No glFinish comes first, so this is the time to issue the calls, not necessarily to finish
    // drawing.
    return nanosSince(start);
}

// A triangle in a buffer object at generic attribute 0.
JNIEXPORT void JNICALL Java_tarvek_benchmarks_ModernCallBenchmark_triangleInBuffer(JNIEnv *, jclass)
{
    // Three tightly packed xy pairs, 6 floats or 24 bytes, matching size 2 and stride 0 below.
    const float xy[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    GLuint buffer = 0;
    entry<PFNGLGENBUFFERSPROC>("glGenBuffers")(1, &buffer);
    // Must precede the pointer call, which records the buffer bound at that moment and reads its
    // null pointer as offset 0 into it.
    entry<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_ARRAY_BUFFER, buffer);
    entry<PFNGLBUFFERDATAPROC>("glBufferData")(GL_ARRAY_BUFFER, sizeof xy, xy, GL_STATIC_DRAW);
    entry<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer")(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    entry<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray")(0);
}

} // extern "C"
