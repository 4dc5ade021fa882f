// The visual search of an open: a visual, a drawable of it and a context
// that can be made current there.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "glj_internal.h"
#include "visual_search.h"
#include "xerror.h"

namespace {

// Context codes of an attempt.
const int GC_OK = 0;
const int GC_FAILED = -2;
const int GC_NOT_TRIED = -100;

// Dumps one visual's X and GLX attributes to standard error.
void printVisualInfo(Display *display, XVisualInfo *vi)
{
    fprintf(stderr,
            "\nvi(ID:%d(0x%X)): \n screen %d, depth %d, class %d,\n clrmapsz %d, bitsPerRGB %d\n",
            (int)vi->visualid, (unsigned)vi->visualid, vi->screen, vi->depth, vi->c_class,
            vi->colormap_size, vi->bits_per_rgb);
    static const int attributes[] = {GLX_DOUBLEBUFFER,    GLX_STEREO,           GLX_RGBA,
                                     GLX_STENCIL_SIZE,    GLX_ACCUM_RED_SIZE,   GLX_ACCUM_GREEN_SIZE,
                                     GLX_ACCUM_BLUE_SIZE, GLX_ACCUM_ALPHA_SIZE};
    static const char *const formats[] = {"\t doubleBuff: %d, ", " stereo: %d, ",
                                          " rgba: %d, ",         " stencilSize: %d !\n",
                                          "\t red accum: %d, ",  " green accum: %d, ",
                                          " blue accum: %d, ",   " alpha accum: %d !\n"};
    XErrorTrap trap(display);
    for (int i = 0; i < 8; i++) {
        int value = 0;
        glXGetConfig(display, vi, attributes[i], &value);
        fprintf(stderr, formats[i], value);
    }
    fflush(stderr);
}

// Whether a visual offers at least the wanted features, and the samples and
// depth bits of a request; stops at the first shortfall.
bool visualOffers(Display *display, XVisualInfo *vi, const Features &want,
                  const ContextRequest *request)
{
    struct Need {
        int attribute;
        int minimum;
    };
    const Need needs[] = {
        {GLX_DOUBLEBUFFER, want.doubleBuffer},   {GLX_STEREO, want.stereo},
        {GLX_RGBA, want.rgba},                   {GLX_STENCIL_SIZE, want.stencilBits},
        {GLX_ACCUM_RED_SIZE, want.accumSize},    {GLX_ACCUM_GREEN_SIZE, want.accumSize},
        {GLX_ACCUM_BLUE_SIZE, want.accumSize},
    };
    for (const Need &need : needs) {
        int value = 0;
        glXGetConfig(display, vi, need.attribute, &value);
        if (value < need.minimum)
            return false;
    }
    if (want.rgba) {
        int value = 0;
        glXGetConfig(display, vi, GLX_ACCUM_ALPHA_SIZE, &value);
        if (value < want.accumSize)
            return false;
    }
    if (request) {
        const Need least[] = {{GLX_SAMPLES, request->samples}, {GLX_DEPTH_SIZE, request->depthBits}};
        for (const Need &need : least) {
            int value = 0;
            glXGetConfig(display, vi, need.attribute, &value);
            if (value < need.minimum)
                return false;
        }
    }
    return true;
}

// Scans every visual of the default screen for the first that offers the
// wanted features; the list it lies in goes to *list.
XVisualInfo *findVisualIdByFeature(XVisualInfo **list, Display *display, Window window,
                                   const Features &want, const ContextRequest *request)
{
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    // Offscreen there is no window to ask; the server would refuse the request.
    Status fetched = window ? XGetWindowAttributes(display, window, &attributes) : 0;
    if (trap.sync() || !fetched) {
        fputs("\nERROR while fetching XWindowAttributes\n", stderr);
        fflush(stderr);
        return nullptr;
    }

    XVisualInfo pattern;
    pattern.screen = DefaultScreen(display);
    int count = 0;
    XVisualInfo *visuals = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
    *list = visuals;
    for (int i = 0; visuals && i < count; i++) {
        if (visualOffers(display, &visuals[i], want, request)) {
            if (isVerbose()) {
                fputs("findVisualIdByFeature: Found matching Visual:\n", stderr);
                printVisualInfo(display, &visuals[i]);
            }
            return &visuals[i];
        }
    }
    if (isVerbose()) {
        if (count == 0)
            fputs("findVisualIdByFeature: No available visuals. Exiting...\n", stderr);
        else
            fputs("findVisualIdByFeature: No matching visual found ...\n", stderr);
        fflush(stderr);
    }
    if (visuals)
        XFree(visuals);
    *list = nullptr;
    return nullptr;
}

// Creates a context, direct rendering first, and makes it current on the
// drawable. An X error counts as a refusal; the first of a request's
// creations goes to *refusal.
int get_GC(Display *display, GLXDrawable drawable, XVisualInfo *vi, GLXContext *slot,
           GLXContext share, const ContextRequest *request, int *refusal)
{
    XErrorTrap trap(display);
    for (Bool direct : {True, False}) {
        // Until the GL refuses a request, the X error a failed search names is its refusal.
        if (request && !*refusal)
            XErrorTrap::forgetFirst();
        *slot = request ? createRequestedContext(display, vi, share, direct, *request)
                        : glXCreateContext(display, vi, share, direct);
        int error = trap.sync();
        bool refused = error != 0;
        if (request && refused && !*refusal)
            *refusal = error;
        if (!*slot)
            continue;
        if (!refused) {
            Bool made = glXMakeCurrent(display, drawable, *slot);
            if (!trap.sync() && made)
                return GC_OK;
            // A refusal may leave the context half bound to this thread.
            glXMakeCurrent(display, None, nullptr);
            trap.sync();
        }
        glXDestroyContext(display, *slot);
        trap.sync();
        *slot = nullptr;
    }
    return GC_FAILED;
}

// Whether the window exists and has the visual. A context made current on a
// window of another visual is accepted by GLX but ends in an X error at the
// next buffer flush.
bool windowHasVisual(Display *display, Window window, const XVisualInfo *vi)
{
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    Status fetched = XGetWindowAttributes(display, window, &attributes);
    if (trap.sync() || !fetched || !attributes.visual)
        return false;
    return XVisualIDFromVisual(attributes.visual) == vi->visualid;
}

// Most entries of a glXChooseVisual list: 22, and 4 for the samples of a request.
const int kChooseAttributes = 26;

// Builds the glXChooseVisual attribute list of the working features, with
// the least samples and depth bits of a request.
void chooseAttributes(const Features &f, const ContextRequest *request,
                      int list[kChooseAttributes])
{
    int n = 0;
    for (int attribute : {GLX_RED_SIZE, GLX_GREEN_SIZE, GLX_BLUE_SIZE, GLX_DEPTH_SIZE}) {
        list[n++] = attribute;
        list[n++] = 1;
    }
    if (request && request->depthBits > 1)
        list[n - 1] = request->depthBits;
    for (int attribute : {GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE}) {
        list[n++] = attribute;
        list[n++] = f.accumSize;
    }
    if (f.rgba) {
        list[n++] = GLX_RGBA;
        list[n++] = GLX_ACCUM_ALPHA_SIZE;
        list[n++] = f.accumSize;
    }
    if (f.doubleBuffer)
        list[n++] = GLX_DOUBLEBUFFER;
    if (f.stereo)
        list[n++] = GLX_STEREO;
    list[n++] = GLX_STENCIL_SIZE;
    list[n++] = f.stencilBits;
    if (request && request->samples > 0) {
        list[n++] = GLX_SAMPLE_BUFFERS;
        list[n++] = 1;
        list[n++] = GLX_SAMPLES;
        list[n++] = request->samples;
    }
    list[n] = None;
}

// Creates an own child window of the given parent with the visual; 0 when
// the server refuses it.
Window createOwnWindow(Display *display, Window root, Window parent, int width, int height,
                       XVisualInfo *vi)
{
    XErrorTrap trap(display);
    Colormap colormap = XCreateColormap(display, root, vi->visual, AllocNone);
    XSetWindowAttributes attributes;
    attributes.background_pixel = 0xFF00FFFF;
    attributes.border_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.bit_gravity = SouthWestGravity;
    attributes.colormap = colormap;
    Window window =
        XCreateWindow(display, parent, 0, 0, (unsigned)width, (unsigned)height, 0, vi->depth,
                      InputOutput, vi->visual,
                      CWBackPixel | CWBorderPixel | CWBitGravity | CWColormap, &attributes);
    if (!trap.sync())
        return window;
    XDestroyWindow(display, window);
    XFreeColormap(display, colormap);
    trap.sync();
    return 0;
}

// Makes the offscreen drawable of an attempt: an X pixmap and a GLX pixmap on it.
void createOffscreenDrawable(Display *display, Window root, int width, int height,
                             XVisualInfo *vi, Window *windowSlot, Pixmap *pixmapSlot, int attempt)
{
    freePixmap(display, pixmapSlot);
    XErrorTrap trap(display);
    Pixmap pixmap = XCreatePixmap(display, root, (unsigned)width, (unsigned)height,
                                  (unsigned)vi->depth);
    if (trap.sync() || !pixmap) {
        if (pixmap) {
            XFreePixmap(display, pixmap);
            trap.sync();
        }
        fprintf(stderr, "Tarvek(%d): XCreatePixmap failed\n", attempt);
        fflush(stderr);
        *windowSlot = 0;
    } else {
        *pixmapSlot = pixmap;
        GLXPixmap glxPixmap = glXCreateGLXPixmap(display, vi, pixmap);
        if (trap.sync() || !glxPixmap) {
            if (glxPixmap) {
                glXDestroyGLXPixmap(display, glxPixmap);
                trap.sync();
            }
            glxPixmap = 0;
            freePixmap(display, pixmapSlot);
            fprintf(stderr, "Tarvek(%d): glXCreateGLXPixmap failed\n", attempt);
            fflush(stderr);
        }
        *windowSlot = glxPixmap;
    }
    if (isVerbose() && *windowSlot) {
        fprintf(stderr, "Tarvek(%d): pixmap ok\n", attempt);
        fflush(stderr);
    }
}


// The visual of an attempt: glXChooseVisual's while the stage allows it, else
// the first of the feature scan, else the first with the least stencil and
// accumulation buffers; *list is the scan's list the visual lies in.
XVisualInfo *attemptVisual(Display *display, Window window, const SearchStage &stage,
                           const ContextRequest *request, XVisualInfo **list)
{
    *list = nullptr;
    XVisualInfo *vi = nullptr;
    if (stage.chooseVisual) {
        int attributes[kChooseAttributes];
        chooseAttributes(stage.want, request, attributes);
        {
            XErrorTrap trap(display);
            vi = glXChooseVisual(display, DefaultScreen(display), attributes);
            if (trap.sync() && vi) {
                XFree(vi);
                vi = nullptr;
            }
        }
        if (isVerbose()) {
            if (vi) {
                fprintf(stderr, "glXChooseVisual: test visual(ID:%d(0x%X)):\n", (int)vi->visualid,
                        (unsigned)vi->visualid);
                printVisualInfo(display, vi);
            } else {
                fputs("glXChooseVisual: no visual\n", stderr);
            }
            fflush(stderr);
        }
    }
    if (!vi)
        vi = findVisualIdByFeature(list, display, window, stage.want, request);
    if (!vi) {
        Features least = stage.want;
        least.stencilBits = stage.want.stencilBits > 0 ? 1 : 0;
        least.accumSize = stage.want.accumSize > 0 ? 1 : 0;
        vi = findVisualIdByFeature(list, display, window, least, request);
    }
    return vi;
}

// One attempt at the stage's features: a visual, the drawable of the search
// (an own window, a pixmap or the Java window) and a context made current on
// it. A failed attempt frees what it made and leaves the search's drawable
// as it found it; the code says how the context fared.
bool attempt(Display *display, VisualSearch &search, const SearchStage &stage, int number,
             VisualSearchResult &result, int *code)
{
    XVisualInfo *list = nullptr;
    XVisualInfo *vi = attemptVisual(display, search.window, stage, search.request, &list);
    *code = GC_NOT_TRIED;
    Window ownWindow = 0;
    Window drawable = 0;
    if (vi && stage.ownWindow) {
        ownWindow = createOwnWindow(display, search.root, search.window, search.width,
                                    search.height, vi);
        drawable = ownWindow;
    } else if (vi && search.offscreen) {
        createOffscreenDrawable(display, search.root, search.width, search.height, vi, &drawable,
                                &search.pixmap, number);
    } else if (vi && search.window) {
        drawable = search.window;
        if (!windowHasVisual(display, drawable, vi))
            *code = GC_FAILED;
    }
    if (drawable && *code == GC_NOT_TRIED)
        *code = get_GC(display, drawable, vi, &result.context, search.share, search.request,
                       &search.refusal);
    if (*code == GC_OK) {
        result.ok = 1;
        result.visual = vi;
        result.list = list;
        search.window = drawable;
        search.ownWindow = stage.ownWindow;
        return true;
    }
    {
        XErrorTrap trap(display);
        if (ownWindow)
            XDestroyWindow(display, ownWindow);
        else if (search.offscreen && drawable)
            glXDestroyGLXPixmap(display, drawable);
        trap.sync();
    }
    freePixmap(display, &search.pixmap);
    if (list)
        XFree(list);
    else if (vi)
        XFree(vi);
    return false;
}

} // namespace

// Frees the X pixmap in the slot, if any.
void freePixmap(Display *display, Pixmap *pixmap)
{
    if (!*pixmap)
        return;
    XErrorTrap trap(display);
    XFreePixmap(display, *pixmap);
    trap.sync();
    *pixmap = 0;
}

VisualSearchResult findVisualGlX(Display *display, VisualSearch &search)
{
    VisualSearchResult result = {nullptr, nullptr, 0, nullptr};
    const Features asked = search.want;
    SearchStage stage = firstStage(asked, search.ownWindow);
    for (int number = 0;; number++) {
        if (isVerbose())
            fprintf(stderr, "Tarvek: seeking visual loop# %d\n", number);
        int code = GC_NOT_TRIED;
        if (attempt(display, search, stage, number, result, &code))
            break;
        if (isVerbose()) {
            fprintf(stderr, "Tarvek(%d): Visual fetching failed (gc_get=%d)\n", number + 1, code);
            fflush(stderr);
        }
        if (!relaxSearch(stage, asked, search.offscreen)) {
            search.ownWindow = stage.ownWindow;
            return result;
        }
    }
    if (isVerbose()) {
        XVisualInfo *vi = result.visual;
        fprintf(stderr,
                "\nfindVisualGlX vi(ID:%d): \n screen %d, depth %d, class %d,\n clrmapsz %d, "
                "bitsPerRGB %d, shared with %d\n",
                (int)vi->visualid, vi->screen, vi->depth, vi->c_class, vi->colormap_size,
                vi->bits_per_rgb, (int)(intptr_t)search.share);
        printVisualInfo(display, vi);
    }
    return result;
}
