// The same work as the context library does, in plain C calls, for the
// benchmark to measure against in the same run.
#include <jni.h>

#include <chrono>
#include <vector>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

// Nanoseconds from start until now.
long long nanosSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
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

// Nanoseconds for the iterations of opening a connection, an offscreen
// double-buffered RGBA context current on a GLX pixmap, and closing it all.
// Negative when a cycle fails.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ContextBenchmark_openDestroyInC(JNIEnv *, jclass,
                                                                             jint size,
                                                                             jint iterations)
{
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1,
                        GLX_BLUE_SIZE, 1, GLX_DEPTH_SIZE, 1, None};
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; i++) {
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return -1;
        XVisualInfo *vi = glXChooseVisual(display, DefaultScreen(display), attributes);
        if (!vi) {
            XCloseDisplay(display);
            return -1;
        }
        Pixmap pixmap = XCreatePixmap(display, RootWindow(display, vi->screen), (unsigned)size,
                                      (unsigned)size, (unsigned)vi->depth);
        GLXPixmap glxPixmap = glXCreateGLXPixmap(display, vi, pixmap);
        GLXContext context = glXCreateContext(display, vi, nullptr, True);
        bool made = context && glXMakeCurrent(display, glxPixmap, context);
        glXMakeCurrent(display, None, nullptr);
        if (context)
            glXDestroyContext(display, context);
        glXDestroyGLXPixmap(display, glxPixmap);
        XFreePixmap(display, pixmap);
        XFree(vi);
        XCloseDisplay(display);
        if (!made)
            return -1;
    }
    return nanosSince(start);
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

} // extern "C"
