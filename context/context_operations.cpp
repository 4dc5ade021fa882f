// The operations on an open context: make-current, release, swap, resize,
// and the destroy that both GLContext and the reclaimer use.
#include <mutex>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "diagnostics.h"
#include "glj_internal.h"
#include "handles.h"
#include "xerror.h"

// The one message of a make-current that did not happen.
static jboolean makeCurrentFailed(const char *reason)
{
    gljFail("Tarvek: gljMakeCurrent failed with GC\n  Another thread may be use it now ...\n",
            "%s", reason);
    return JNI_FALSE;
}

// Makes no context current on the calling thread, through the connection of
// an open context; false when the server refuses.
static bool releaseCurrent(const GljContextRef &connection)
{
    XErrorTrap trap(connection->display);
    bool released = glXMakeCurrent(connection->display, None, nullptr) && !trap.sync();
    gljHandlesNoteCurrent(glXGetCurrentContext());
    return released;
}

// Frees what the open made on the context's connection but the connection
// itself. The context is about to go, current on no live thread; on the
// calling thread, which has nothing current now, it could still be made
// current. Runs under the entry's use lock.
static void destroyResources(GljContext &entry)
{
    XErrorTrap trap(entry.display);
    glXDestroyContext(entry.display, entry.context);
    if (entry.pixmap) {
        glXDestroyGLXPixmap(entry.display, entry.drawable);
        XFreePixmap(entry.display, entry.pixmap);
    }
    trap.sync();
    entry.context = nullptr;
}

extern "C" {

// Makes the context current on the calling thread, bound to the drawable.
JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljMakeCurrentNative(JNIEnv *, jobject,
                                                                      jint displayHandle,
                                                                      jint drawable,
                                                                      jint contextHandle)
{
    if (contextHandle == 0) {
        gljFail("Tarvek ERROR: gljUse NO actual GC was created ...\n",
                "the context is not open: it was never opened or has been destroyed");
        return JNI_FALSE;
    }
    // Only the open's own pair: GLX ties a current context to the connection
    // it was made current with, and closing that one would take it along.
    GljContextRef entry = gljHandlesByContext(contextHandle);
    if (!entry || entry->displayHandle != displayHandle)
        return makeCurrentFailed("the handles are not those of an open context");
    std::lock_guard<std::mutex> using_(entry->use);
    if (!entry->context) // destroyed since the lookup
        return makeCurrentFailed("the context has been destroyed");
    if (glXGetCurrentContext() == entry->context)
        return JNI_TRUE;
    // GLX may let a second thread take a context that is current elsewhere.
    if (!gljHandlesClaim(entry))
        return makeCurrentFailed("the context is current on another thread");

    Display *display = entry->display;
    GLXDrawable target = (GLXDrawable)(unsigned)drawable;
    bool refused = false;
    XErrorTrap::forgetFirst(); // no stale error may pass for this one's
    // A window of another visual than the context's would take the process
    // down at the next buffer flush; other drawables are left to GLX.
    if (target != entry->drawable) {
        XErrorTrap trap(display);
        XWindowAttributes attributes;
        Status isWindow = XGetWindowAttributes(display, target, &attributes);
        if (!trap.sync() && isWindow && attributes.visual &&
            XVisualIDFromVisual(attributes.visual) != entry->visual->visualid)
            refused = true;
    }
    if (!refused) {
        XErrorTrap::forgetFirst(); // the drawable check's own errors are no refusal
        XErrorTrap trap(display);
        Bool made = glXMakeCurrent(display, target, entry->context);
        if (trap.sync() || !made) {
            refused = true;
            glXMakeCurrent(display, None, nullptr);
            trap.sync();
            // GLX frees what it made for the refused drawable only at the next
            // bind, and the server refuses that too; a bind to the context's
            // own drawable takes those errors here, instead of the next sound
            // make-current taking them as its own.
            if (target != entry->drawable) {
                glXMakeCurrent(display, entry->drawable, entry->context);
                glXMakeCurrent(display, None, nullptr);
                trap.sync();
            }
        }
    }
    gljHandlesNoteCurrent(glXGetCurrentContext());
    if (!refused)
        return JNI_TRUE;
    makeCurrentFailed("GLX refused the drawable for this context");
    gljAppendXError();
    return JNI_FALSE;
}

// Releases whatever context is current on the calling thread.
JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljFreeNative(JNIEnv *, jobject,
                                                               jint displayHandle, jint, jint)
{
    GljContextRef connection = gljHandlesByDisplay(displayHandle);
    bool released = false;
    if (connection) {
        std::lock_guard<std::mutex> using_(connection->use);
        released = releaseCurrent(connection);
    }
    if (!released) {
        fputs("Tarvek: gljFree failed\n", stderr);
        fflush(stderr);
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

// Shows the back buffer, or waits for GL to finish a single-buffered frame;
// false when the server refused it.
JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljSwapNative(JNIEnv *, jobject,
                                                               jint displayHandle, jint drawable,
                                                               jint, jboolean doubleBuffer)
{
    GljContextRef connection = gljHandlesByDisplay(displayHandle);
    if (!connection)
        return JNI_FALSE;
    std::lock_guard<std::mutex> using_(connection->use);
    XErrorTrap trap(connection->display);
    if (doubleBuffer)
        glXSwapBuffers(connection->display, (GLXDrawable)(unsigned)drawable);
    else
        glXWaitGL();
    // The sync is there anyway, so a refused swap costs nothing to report.
    return trap.sync() ? JNI_FALSE : JNI_TRUE;
}

// Waits for GL and, when asked to, resizes the window.
JNIEXPORT void JNICALL Java_tarvek_GLContext_gljResizeNative(JNIEnv *, jobject, jboolean resize,
                                                             jint displayHandle, jint window,
                                                             jint width, jint height)
{
    glXWaitGL();
    if (!resize)
        return;
    GljContextRef connection = gljHandlesByDisplay(displayHandle);
    if (!connection)
        return;
    std::lock_guard<std::mutex> using_(connection->use);
    // Synchronised, so that a refused resize is answered while trapped.
    XErrorTrap trap(connection->display);
    XResizeWindow(connection->display, (Window)(unsigned)window, (unsigned)width,
                  (unsigned)height);
    trap.sync();
}

// Whether the context is the one current on the calling thread (0: whether none is).
JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljIsContextCurrentNative(JNIEnv *, jobject,
                                                                           jint contextHandle)
{
    GLXContext current = glXGetCurrentContext();
    if (contextHandle == 0)
        return current == nullptr;
    GljContextRef entry = gljHandlesByContext(contextHandle);
    return entry && entry->context == current;
}

} // extern "C"

// Destroys the context that the pair of handles names, with its offscreen
// pixmap and X connection. Serves both the destroy of a GLContext and the
// reclaiming of one that became unreachable.
GljDestroyed gljDestroyHandles(GljHandle displayHandle, GljHandle contextHandle,
                               const char **reason)
{
    GljContextRef entry = gljHandlesByContext(contextHandle);
    if (!entry || entry->displayHandle != displayHandle) {
        *reason = "the handles are not those of an open context";
        return GljDestroyed::Unknown;
    }
    GljDestroyed result = GljDestroyed::Yes;
    XErrorTrap::forgetFirst(); // a refused release names its own error
    {
        // One step against make-current: a context that a live thread has
        // current stays, for its connection must outlive that use, and once
        // it is gone no make-current can take it.
        std::lock_guard<std::mutex> using_(entry->use);
        if (!entry->context) {
            *reason = "the context has been destroyed";
            result = GljDestroyed::Unknown;
        } else if (gljHandlesHeldElsewhere(entry)) {
            *reason = "the context is current on another thread, which must release it first";
            result = GljDestroyed::Held;
        } else if (!releaseCurrent(entry)) {
            *reason = "the X server refused to release the context";
            result = GljDestroyed::Refused;
        } else {
            // The GL library drops what it keeps for this context before it goes.
            gljNotifyContextTeardown(entry->display, entry->context);
            destroyResources(*entry);
            gljHandlesRemove(entry);
        }
    }
    return result; // the last reference, dropped here, closes the connection
}

extern "C" {

// Destroys the object's context with its offscreen pixmap and X connection,
// and clears the object's handle fields.
JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljDestroyNative(JNIEnv *env, jobject obj)
{
    jclass clazz = env->GetObjectClass(obj);
    bool ok = clazz != nullptr;
    static const char *const names[] = {"windowHandle", "displayHandle", "glContext", "pData",
                                        "pixmapHandle"};
    jfieldID fields[5] = {};
    jint values[5] = {};
    for (int i = 0; ok && i < 5; i++) {
        ok = (fields[i] = fieldOf(env, clazz, names[i], "I"));
        if (ok)
            values[i] = env->GetIntField(obj, fields[i]);
    }
    glXWaitGL();
    if (!ok)
        return JNI_FALSE;

    jint displayHandle = values[1], contextHandle = values[2];
    if (contextHandle == 0) {
        if (isVerbose()) {
            fputs("Tarvek: gljDestroy failed, GL context is 0\n", stderr);
            fflush(stderr);
        }
        return JNI_FALSE;
    }
    const char *reason = nullptr;
    if (gljDestroyHandles(displayHandle, contextHandle, &reason) != GljDestroyed::Yes) {
        gljFail("Tarvek: gljDestroy failed\n", "%s", reason);
        gljAppendXError();
        return JNI_FALSE;
    }

    static const int clearOrder[] = {4, 0, 1, 2, 3};
    for (int i : clearOrder)
        env->SetIntField(obj, fields[i], 0);
    return JNI_TRUE;
}

} // extern "C"
