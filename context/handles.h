/* The handle table of the context library: the small positive ints that
 * GLContext's int fields hold for an open context's Display pointer and
 * GLXContext. 0 stays "none"; a handle is never given out twice, so a stale
 * one stays unknown. */
#ifndef TARVEK_HANDLES_H
#define TARVEK_HANDLES_H

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "glj_internal.h"

/* One open context with the X connection of its own and what the open made
 * on it. Natives hold a reference while they use it, so a destroy on
 * another thread never frees it under them. */
struct GljContext {
    Display *display = nullptr;
    /* Set under the use lock; read also under the holders' lock (the holder
     * bookkeeping) and by natives that only compare it, hence atomic. */
    std::atomic<GLXContext> context{nullptr};
    XVisualInfo *visual = nullptr;     /* the chosen visual */
    XVisualInfo *visualList = nullptr; /* the feature scan's list it lies in, if any */
    Drawable drawable = 0;             /* what the open bound the context to */
    Pixmap pixmap = 0;                 /* offscreen: the X pixmap behind the GLX pixmap */
    /* A context that shares display lists keeps the other's connection open. */
    std::shared_ptr<GljContext> sharesWith;
    GljHandle displayHandle = 0;
    GljHandle contextHandle = 0;
    std::thread::id holder; /* thread it is current on; guarded by the holders' lock */
    /* Held by every native while it uses the connection, so that a destroy
     * and a make-current never overlap: either the destroy sees the holder
     * and refuses, or the make-current sees the context gone (null). */
    std::mutex use;

    GljContext() = default;
    GljContext(const GljContext &) = delete;
    GljContext &operator=(const GljContext &) = delete;
    ~GljContext();
};

typedef std::shared_ptr<GljContext> GljContextRef;

/* Enters an open context and gives it its display and context handles. */
void gljHandlesAdd(const GljContextRef &entry);

/* The context a display handle names; null for 0 or a handle the table does not know. */
GljContextRef gljHandlesByDisplay(GljHandle handle);

/* The context a context handle names; null for 0 or a handle the table does not know. */
GljContextRef gljHandlesByContext(GljHandle handle);

/* The open context whose GLX context this is; null for one the table does not know. */
GljContextRef gljHandlesByGLX(GLXContext context);

/* Forgets both handles of a context; references still held keep it alive. */
void gljHandlesRemove(const GljContextRef &entry);

/* Marks the context as the calling thread's; false when another thread holds it. */
bool gljHandlesClaim(const GljContextRef &entry);

/* Whether a thread other than the calling one holds the context. */
bool gljHandlesHeldElsewhere(const GljContextRef &entry);

/* How many open contexts hold a connection to the named display. */
int gljHandlesConnectionsTo(const char *displayName);

/* Brings the holders in line with the GLX context now current on the calling thread. */
void gljHandlesNoteCurrent(GLXContext current);

#endif
