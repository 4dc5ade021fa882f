// The X window of an AWT component, through the JDK's AWT native interface.
// libjawt is looked up at run time, so that the context library needs no AWT
// and headless programs never load it.
#include <dlfcn.h>

#include <jawt.h>
#include <jawt_md.h>

#include "glj_internal.h"

namespace {

typedef jboolean (*GetAWTFunction)(JNIEnv *, JAWT *);

// JAWT_GetAWT of the libjawt that the Java side has loaded, or null.
GetAWTFunction getAWTFunction()
{
    void *library = dlopen("libjawt.so", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    auto function = (GetAWTFunction)dlsym(library, "JAWT_GetAWT");
    dlclose(library); // the JVM keeps its own reference
    return function;
}

} // namespace

// The X window of a displayable component, 0 when it has none yet.
extern "C" JNIEXPORT jint JNICALL Java_tarvek_AWTBridge_nativeWindowOf(JNIEnv *env, jclass,
                                                                  jobject component)
{
    if (!component)
        return 0;
    GetAWTFunction getAWT = getAWTFunction();
    if (!getAWT)
        return 0;
    JAWT awt;
    awt.version = JAWT_VERSION_1_4;
    if (!getAWT(env, &awt) || env->ExceptionCheck())
        return 0;
    JAWT_DrawingSurface *surface = awt.GetDrawingSurface(env, component);
    if (env->ExceptionCheck() || !surface)
        return 0;
    jint window = 0;
    jint lock = surface->Lock(surface);
    if (!env->ExceptionCheck() && !(lock & JAWT_LOCK_ERROR)) {
        JAWT_DrawingSurfaceInfo *info = surface->GetDrawingSurfaceInfo(surface);
        if (info) {
            auto *x11 = static_cast<JAWT_X11DrawingSurfaceInfo *>(info->platformInfo);
            if (x11)
                window = (jint)x11->drawable;
            surface->FreeDrawingSurfaceInfo(info);
        }
        surface->Unlock(surface);
    }
    awt.FreeDrawingSurface(surface);
    return env->ExceptionCheck() ? 0 : window;
}
