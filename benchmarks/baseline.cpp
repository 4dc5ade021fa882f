// The same work as the context library does, in plain C calls, for the
// benchmark to measure against in the same run.
#include <jni.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "tarvek_fbconfig.h"
#include "tarvek_lend.h"

namespace {

// Nanoseconds from start until now.
long long nanosSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
}

// An entry point as the binding finds it, by name.
template <typename F>
F entry(const char *name)
{
    return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
}

// What a wrapper does around its GL call, and nothing else: the floor of
// the array lending protocol.
template <typename Lent>
void lendForNothing(JNIEnv *env, typename Lent::Array array)
{
    Lent lent;
    if (lent.pin(env, array))
        lent.release(env);
}

// C's pixels for the transfers, made once like the benchmark's Java arrays,
// so that neither side starts its timing with memory it has just written.
unsigned char *pixelsOfC(jint width, jint height)
{
    static std::vector<unsigned char> pixels;
    pixels.resize((size_t)width * (size_t)height * 4, 0x80);
    return pixels.data();
}

} // namespace

extern "C" {

// Nanoseconds for the iterations of one glReadPixels of width x height RGBA
// bytes from the current context's read buffer into memory of C's own.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ContextBenchmark_readPixelsInC(
    JNIEnv *, jclass, jint width, jint height, jint buffer, jint iterations)
{
    std::vector<unsigned char> pixels((size_t)width * (size_t)height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer((GLenum)buffer);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; i++)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return nanosSince(start);
}

// What the ARGB readback does to its two arrays, and nothing else: the
// elements of both taken and given back with their contents.
JNIEXPORT void JNICALL Java_tarvek_benchmarks_ContextBenchmark_readARGBCopies(
    JNIEnv *env, jclass, jbyteArray bytes, jintArray argb)
{
    jbyte *b = env->GetByteArrayElements(bytes, nullptr);
    if (!b)
        return;
    jint *i = env->GetIntArrayElements(argb, nullptr);
    if (i)
        env->ReleaseIntArrayElements(argb, i, 0);
    env->ReleaseByteArrayElements(bytes, b, 0);
}

// Nanoseconds for the iterations of the ARGB conversion in plain C: RGBA
// bytes, bottom row first, into 0xAARRGGBB ints, top row first, both in C's
// memory.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ContextBenchmark_convertARGBInC(
    JNIEnv *, jclass, jint width, jint height, jint iterations)
{
    std::vector<unsigned char> rgba((size_t)width * (size_t)height * 4, 0x80);
    std::vector<uint32_t> argb((size_t)width * (size_t)height);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; i++) {
        const unsigned char *src = rgba.data();
        for (jint r = 0; r < height; r++) {
            uint32_t *row = argb.data() + (size_t)(height - 1 - r) * (size_t)width;
            for (jint c = 0; c < width; c++, src += 4)
                row[c] = (uint32_t)src[3] << 24 | (uint32_t)src[0] << 16 |
                         (uint32_t)src[1] << 8 | src[2];
        }
    }
    long long took = nanosSince(start);
    // Keeps the conversion from being optimised away.
    return argb[0] == 1 ? took + 1 : took;
}

} // extern "C"

namespace {

// The steps of a plain GLX cycle, in order; a failed one is told by its
// index (negated), which the benchmark names.
enum CycleStep { OPEN_DISPLAY = 1, CHOOSE_VISUAL, CREATE_PIXMAP, CREATE_GLX_PIXMAP,
                 CREATE_CONTEXT, MAKE_CURRENT };

// X errors of the cycle are counted, not fatal: the library it is measured
// against traps them too.
int xErrors = 0;
int countError(Display *, XErrorEvent *)
{
    xErrors++;
    return 0;
}

// A server busy with clients coming and going hangs up on a few new ones;
// the library tries again after a moment, and so does the baseline.
Display *openDisplay()
{
    Display *display = XOpenDisplay(nullptr);
    for (int retry = 1; !display && retry <= 3; retry++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * retry));
        display = XOpenDisplay(nullptr);
    }
    return display;
}

// An OpenGL 3.3 core profile context on the visual's FBConfig.
GLXContext createCoreContext(Display *display, const XVisualInfo *vi)
{
    static const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                     GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                                     None};
    auto create = entry<PFNGLXCREATECONTEXTATTRIBSARBPROC>("glXCreateContextAttribsARB");
    GLXFBConfig config = create ? tarvekConfigOfVisual(display, vi) : nullptr;
    return config ? create(display, config, nullptr, True, attributes) : nullptr;
}

// One cycle, of a plain context or of a 3.3 core one: 0, or the failed step.
int cycle(int size, bool core)
{
    static int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1,
                               GLX_BLUE_SIZE, 1, GLX_DEPTH_SIZE, 1, None};
    Display *display = openDisplay();
    if (!display)
        return OPEN_DISPLAY;
    int failed = 0;
    xErrors = 0;
    // A step counts as failed by its result or by an X error the server
    // answered it with; later steps are not tried.
    auto check = [&](bool done, int step) {
        XSync(display, False);
        if (!done || xErrors)
            failed = step;
        return !failed;
    };
    XVisualInfo *vi = glXChooseVisual(display, DefaultScreen(display), attributes);
    Pixmap pixmap = 0;
    GLXPixmap glxPixmap = 0;
    GLXContext context = nullptr;
    if (check(vi != nullptr, CHOOSE_VISUAL)) {
        pixmap = XCreatePixmap(display, RootWindow(display, vi->screen), (unsigned)size,
                               (unsigned)size, (unsigned)vi->depth);
        if (check(pixmap != 0, CREATE_PIXMAP)) {
            glxPixmap = glXCreateGLXPixmap(display, vi, pixmap);
            if (check(glxPixmap != 0, CREATE_GLX_PIXMAP)) {
                context = core ? createCoreContext(display, vi)
                               : glXCreateContext(display, vi, nullptr, True);
                if (check(context != nullptr, CREATE_CONTEXT)) {
                    check(glXMakeCurrent(display, glxPixmap, context), MAKE_CURRENT);
                    glXMakeCurrent(display, None, nullptr);
                }
            }
        }
    }
    if (context)
        glXDestroyContext(display, context);
    if (glxPixmap)
        glXDestroyGLXPixmap(display, glxPixmap);
    if (pixmap)
        XFreePixmap(display, pixmap);
    if (vi)
        XFree(vi);
    XCloseDisplay(display);
    return failed;
}

} // namespace

extern "C" {

// Nanoseconds for the iterations of opening a connection, an offscreen
// double-buffered RGBA context (of OpenGL 3.3 core profile when core is set)
// current on a GLX pixmap, and closing it all; the failed step, negated, when
// a cycle fails.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ContextBenchmark_openDestroyInC(JNIEnv *, jclass,
                                                                             jint size,
                                                                             jint iterations,
                                                                             jboolean core)
{
    XErrorHandler previous = XSetErrorHandler(countError);
    auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (int i = 0; i < iterations && !failed; i++)
        failed = cycle(size, core == JNI_TRUE);
    long long elapsed = nanosSince(start);
    XSetErrorHandler(previous);
    return failed ? -failed : elapsed;
}

// Does nothing, with the arguments of glColor3f: what JNI's own transition costs.
JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_emptyNative(JNIEnv *, jclass,
                                                                               jfloat, jfloat,
                                                                               jfloat)
{
}

// Nanoseconds for n calls of glColor3f through an entry-point pointer, from C.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_colorInC(JNIEnv *, jclass,
                                                                            jint n)
{
    typedef void (*Color3f)(GLfloat, GLfloat, GLfloat);
    Color3f volatile color = (Color3f)glXGetProcAddressARB((const GLubyte *)"glColor3f");
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        color((GLfloat)(i & 1), 0.5f, 0.25f);
    return nanosSince(start);
}

// The floors of the array-taking wrappers: the same arguments, the same
// pins and releases through the same header, no GL call.
JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_floorGetFloatv(JNIEnv *env, jclass,
                                                                                  jint,
                                                                                  jfloatArray a)
{
    lendForNothing<tarvek::Out<jfloat>>(env, a);
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_floorLightfv(JNIEnv *env, jclass,
                                                                                 jint, jint,
                                                                                 jfloatArray a)
{
    lendForNothing<tarvek::In<jfloat>>(env, a);
}

// The same floors with the binding's length check before the pin: what the
// check costs by itself.
JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_checkedFloorGetFloatv(
    JNIEnv *env, jclass, jint, jfloatArray a)
{
    if (tarvek::hasElements(env, a, 16, "glGetFloatv", "params"))
        lendForNothing<tarvek::Out<jfloat>>(env, a);
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_checkedFloorLightfv(
    JNIEnv *env, jclass, jint, jint, jfloatArray a)
{
    if (tarvek::hasElements(env, a, 4, "glLightfv", "params"))
        lendForNothing<tarvek::In<jfloat>>(env, a);
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_floorTexImage2DBytes(
    JNIEnv *env, jclass, jint, jint, jint, jint, jint, jint, jint, jint, jbyteArray a)
{
    lendForNothing<tarvek::In<jbyte>>(env, a);
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_floorTexImage2DInts(
    JNIEnv *env, jclass, jint, jint, jint, jint, jint, jint, jint, jint, jintArray a)
{
    lendForNothing<tarvek::In<jint>>(env, a);
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_floorReadPixelsBytes(
    JNIEnv *env, jclass, jint, jint, jint, jint, jint, jint, jbyteArray a)
{
    lendForNothing<tarvek::Out<jbyte>>(env, a);
}

JNIEXPORT void JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_floorReadPixelsInts(
    JNIEnv *env, jclass, jint, jint, jint, jint, jint, jint, jintArray a)
{
    lendForNothing<tarvek::Out<jint>>(env, a);
}

// The same calls from C through entry-point pointers, n times each; nanoseconds.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_getFloatvInC(JNIEnv *, jclass,
                                                                                jint n)
{
    auto get = entry<void (*)(GLenum, GLfloat *)>("glGetFloatv");
    GLfloat m[16];
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        get(GL_MODELVIEW_MATRIX, m);
    return nanosSince(start);
}

JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_lightfvInC(JNIEnv *, jclass,
                                                                              jint n)
{
    auto light = entry<void (*)(GLenum, GLenum, const GLfloat *)>("glLightfv");
    GLfloat diffuse[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        light(GL_LIGHT0, GL_DIFFUSE, diffuse);
    return nanosSince(start);
}

// width x height RGBA bytes uploaded into the bound 2D texture.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_texImage2DInC(JNIEnv *, jclass,
                                                                                 jint width,
                                                                                 jint height,
                                                                                 jint n)
{
    auto texImage = entry<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                   const GLvoid *)>("glTexImage2D");
    unsigned char *pixels = pixelsOfC(width, height);
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        texImage(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return nanosSince(start);
}

// width x height RGBA bytes read back from the current read buffer.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_WrapperCallBenchmark_readPixelsInC(JNIEnv *, jclass,
                                                                                 jint width,
                                                                                 jint height,
                                                                                 jint n)
{
    auto read = entry<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid *)>(
        "glReadPixels");
    unsigned char *pixels = pixelsOfC(width, height);
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < n; i++)
        read(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return nanosSince(start);
}

} // extern "C"
