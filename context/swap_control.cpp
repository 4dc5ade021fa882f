// Swap interval (vsync) through whichever GLX swap-control extension the
// display offers.
#include <cstring>
#include <mutex>

#include <GL/glx.h>

#include "glj_internal.h"
#include "handles.h"
#include "xerror.h"

namespace {

typedef void (*SwapIntervalEXT)(Display *, GLXDrawable, int);
typedef int (*SwapIntervalInt)(int);

// Whether the space-separated extension list names the extension exactly.
bool offers(const char *extensions, const char *name)
{
    size_t length = strlen(name);
    for (const char *at = extensions; at && (at = strstr(at, name)); at += length) {
        bool starts = at == extensions || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

TarvekGLProc resolve(const char *name)
{
    return getGLProcAddressHelper(name, nullptr, 0, 0);
}

// Tries the extensions in turn; true when one took the interval without an X error.
bool setInterval(const GljContextRef &entry, int interval)
{
    Display *display = entry->display;
    XErrorTrap trap(display);
    const char *extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (trap.sync() || !extensions)
        return false;
    if (offers(extensions, "GLX_EXT_swap_control")) {
        if (auto set = (SwapIntervalEXT)resolve("glXSwapIntervalEXT")) {
            set(display, glXGetCurrentDrawable(), interval);
            if (!trap.sync())
                return true;
        }
    }
    // These two act on the current context; neither takes a negative interval.
    const char *const others[][2] = {{"GLX_MESA_swap_control", "glXSwapIntervalMESA"},
                                     {"GLX_SGI_swap_control", "glXSwapIntervalSGI"}};
    for (const auto &other : others) {
        if (interval < 0 || !offers(extensions, other[0]))
            continue;
        if (auto set = (SwapIntervalInt)resolve(other[1])) {
            int refused = set(interval);
            if (!trap.sync() && refused == 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Sets the swap interval of the context current on the calling thread, which
// must be the one the display handle belongs to.
extern "C" JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljSwapIntervalNative(
    JNIEnv *, jobject, jint displayHandle, jint interval)
{
    GljContextRef entry = gljHandlesByDisplay(displayHandle);
    if (!entry)
        return JNI_FALSE;
    // The connection is used by one native at a time, like every other one's.
    std::lock_guard<std::mutex> using_(entry->use);
    if (!entry->context || glXGetCurrentContext() != entry->context)
        return JNI_FALSE;
    return setInterval(entry, interval) ? JNI_TRUE : JNI_FALSE;
}
