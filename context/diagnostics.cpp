// The last diagnostic of each thread, and the native that hands it to Java.
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <GL/glx.h>

#include "glj_internal.h"
#include "xerror.h"

namespace {

// Plain storage, so that a thread's exit runs no destructor of ours.
thread_local char lastReason[512];

// NewStringUTF takes modified UTF-8; a DISPLAY of other bytes must not reach it.
void keepAscii(char *from)
{
    for (char *c = from; *c; c++)
        if ((unsigned char)*c >= 0x80)
            *c = '?';
}

void keepReason(const char *format, va_list args)
{
    vsnprintf(lastReason, sizeof lastReason, format, args);
    keepAscii(lastReason);
}

void keep(const char *format, ...) __attribute__((format(printf, 1, 2)));
void keep(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    keepReason(format, args);
    va_end(args);
}

// Whether any visual of the default screen supports GL at all.
bool screenHasGLVisual(Display *display)
{
    XVisualInfo pattern;
    pattern.screen = DefaultScreen(display);
    int count = 0;
    XErrorTrap trap(display);
    XVisualInfo *visuals = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
    bool found = false;
    for (int i = 0; visuals && i < count && !found; i++) {
        int useGL = 0;
        found = glXGetConfig(display, &visuals[i], GLX_USE_GL, &useGL) == 0 && useGL;
    }
    if (visuals)
        XFree(visuals);
    trap.sync();
    return found;
}

// Whether the id names an existing window on the display.
bool isWindow(Display *display, Window window)
{
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    Status fetched = XGetWindowAttributes(display, window, &attributes);
    return !trap.sync() && fetched;
}

} // namespace

void gljFail(const char *line, const char *reasonFormat, ...)
{
    fputs(line, stderr);
    fflush(stderr);
    va_list args;
    va_start(args, reasonFormat);
    keepReason(reasonFormat, args);
    va_end(args);
}

void gljAppendXError()
{
    const char *error = XErrorTrap::firstError();
    if (!error[0])
        return;
    size_t used = strlen(lastReason);
    snprintf(lastReason + used, sizeof lastReason - used, "; X error: %s", error);
    keepAscii(lastReason + used);
}

void gljExplainFailedSearch(Display *display, Window requested, bool offscreen, int width,
                            int height, bool shareKnown)
{
    const char *name = DisplayString(display);
    if (!shareKnown)
        keep("the context to share display lists with is not open any more");
    else if (!offscreen && !isWindow(display, requested))
        keep("the window handle 0x%lx is not a window of X display %s", (unsigned long)requested,
             name);
    else if (offscreen && (width <= 0 || height <= 0))
        keep("an offscreen context needs a positive size, not %d x %d", width, height);
    else if (!screenHasGLVisual(display))
        keep("no visual matches the request: no visual of X display %s supports GL", name);
    else {
        keep("no context could be created: GLX refused every visual of X display %s that "
             "matches the request",
             name);
        gljAppendXError();
    }
}

// Hands the calling thread's last diagnostic to Java and forgets it; null
// when there is none.
extern "C" JNIEXPORT jstring JNICALL Java_tarvek_NativeDiagnostics_lastError(JNIEnv *env, jclass)
{
    if (!lastReason[0])
        return nullptr;
    jstring reason = env->NewStringUTF(lastReason);
    lastReason[0] = '\0';
    return reason;
}
