// The same work as the context library does, in plain C calls, for the
// benchmark to measure against in the same run.
#include <jni.h>

#include <chrono>
#include <thread>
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

// One cycle: 0, or the failed step.
int cycle(int size)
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
                context = glXCreateContext(display, vi, nullptr, True);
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
// double-buffered RGBA context current on a GLX pixmap, and closing it all;
// the failed step, negated, when a cycle fails.
JNIEXPORT jlong JNICALL Java_tarvek_benchmarks_ContextBenchmark_openDestroyInC(JNIEnv *, jclass,
                                                                             jint size,
                                                                             jint iterations)
{
    XErrorHandler previous = XSetErrorHandler(countError);
    auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (int i = 0; i < iterations && !failed; i++)
        failed = cycle(size);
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

} // extern "C"
