/* The visual search of an open: a visual, a drawable of it and a context
 * that can be made current there. */
#ifndef TARVEK_VISUAL_SEARCH_H
#define TARVEK_VISUAL_SEARCH_H

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "context_request.h"
#include "visual_relaxation.h"

/* What one search hands to the caller. */
struct VisualSearchResult {
    XVisualInfo *visual;
    GLXContext context;
    int ok;
    XVisualInfo *list; /* the feature scan's list the visual lies in, or null */
};

/* One visual search: what is wanted and where, and what the search changes
 * on the way (the drawable, whether it is an own window, the X pixmap). */
struct VisualSearch {
    Window root;
    int width;
    int height;
    Features want;
    GLXContext share;
    jboolean offscreen;
    Window window;      /* in: the Java window; out: the drawable */
    jboolean ownWindow; /* in: asked for; out: whether one is used */
    Pixmap pixmap;      /* out: the offscreen X pixmap */
    /* A request of version, profile, flags or buffers; null for none, when
     * the contexts come from glXCreateContext. Never relaxed. */
    const ContextRequest *request;
    int refusal; /* out: the X error of the first refused context, 0 for none */
};

/* Searches for a visual, a drawable of it and a context that can be made
 * current there, relaxing the wanted features after each failed attempt. */
VisualSearchResult findVisualGlX(Display *display, VisualSearch &search);

/* Frees the X pixmap in the slot, if any. */
void freePixmap(Display *display, Pixmap *pixmap);

#endif
