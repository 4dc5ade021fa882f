// Client-array drawing from C arrays, for the kept-arrays benchmark to
// measure the binding against in the same run. Each leaves the client-array
// state as it found it.
#include <jni.h>

#include <chrono>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

namespace {

long long nanosSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
}

// Points of a 16 x 16 view, xy pairs, as the Java side makes them.
std::vector<GLfloat> points(jint vertices)
{
    std::vector<GLfloat> xy(2 * size_t(vertices));
    for (jint i = 0; i < vertices; i++) {
        xy[2 * i] = GLfloat(i % 16) / 8.0f - 0.97f;
        xy[2 * i + 1] = GLfloat(i / 16 % 16) / 8.0f - 0.97f;
    }
    return xy;
}

// Nanoseconds for n runs of draw on a vertex array of points, then glFinish.
template <typename Draw>
long long timedDraws(jint vertices, jint n, Draw draw)
{
    std::vector<GLfloat> xy = points(vertices);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glVertexPointer(2, GL_FLOAT, 0, xy.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        draw();
    glFinish();
    long long t = nanosSince(start);
    glPopClientAttrib();
    return t;
}

} // namespace

extern "C" {

// Nanoseconds for n calls of glDrawArrays(GL_POINTS, 0, vertices), then glFinish.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_KeptArraysBenchmark_drawArraysInC(
    JNIEnv *, jclass, jint vertices, jint n)
{
    return timedDraws(vertices, n, [=] { glDrawArrays(GL_POINTS, 0, vertices); });
}

// Nanoseconds for n calls of glDrawElements(GL_POINTS) of vertices int
// indices, in order, then glFinish.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_KeptArraysBenchmark_drawElementsInC(
    JNIEnv *, jclass, jint vertices, jint n)
{
    std::vector<GLuint> indices(vertices);
    for (jint i = 0; i < vertices; i++)
        indices[i] = GLuint(i);
    return timedDraws(vertices, n, [&] {
        glDrawElements(GL_POINTS, vertices, GL_UNSIGNED_INT, indices.data());
    });
}

// Nanoseconds for n rounds of glBegin(GL_POINTS), glArrayElement of the
// vertices one by one, glEnd, then glFinish.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_KeptArraysBenchmark_arrayElementsInC(
    JNIEnv *, jclass, jint vertices, jint n)
{
    return timedDraws(vertices, n, [=] {
        glBegin(GL_POINTS);
        for (jint v = 0; v < vertices; v++)
            glArrayElement(v);
        glEnd();
    });
}

// Natives of the shape of glVertexPointer's and glVertexAttribPointer's
// float[] overloads that do nothing: the JNI transition a wrapper cannot avoid.
JNIEXPORT void JNICALL Java_tarvek_benchmarks_KeptArraysBenchmark_emptyPointer(
    JNIEnv *, jclass, jint, jint, jint, jfloatArray)
{
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_KeptArraysBenchmark_emptyAttribPointer(
    JNIEnv *, jclass, jint, jint, jint, jboolean, jint, jfloatArray)
{
}

// Nanoseconds for n calls of glVertexPointer on the same C array.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_KeptArraysBenchmark_vertexPointerInC(
    JNIEnv *, jclass, jint n)
{
    std::vector<GLfloat> xy = points(3);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        glVertexPointer(2, GL_FLOAT, 0, xy.data());
    long long t = nanosSince(start);
    glPopClientAttrib();
    return t;
}

// Nanoseconds for n calls of glVertexAttribPointer of attribute index on the
// same C array.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_KeptArraysBenchmark_vertexAttribPointerInC(
    JNIEnv *, jclass, jint index, jint n)
{
    auto f = reinterpret_cast<PFNGLVERTEXATTRIBPOINTERPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glVertexAttribPointer")));
    std::vector<GLfloat> xy = points(3);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        f(GLuint(index), 2, GL_FLOAT, GL_FALSE, 0, xy.data());
    long long t = nanosSince(start);
    glPopClientAttrib();
    return t;
}

} // extern "C"
