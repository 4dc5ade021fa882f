// X11 and GLX side of the context library: handle checks, visual search,
// context creation and the context operations.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "diagnostics.h"
#include "glj_internal.h"
#include "handles.h"
#include "xerror.h"

// Holds what the library really stores in the Java int fields.
jboolean testX11Java(void)
{
    jboolean ok = JNI_TRUE;
    if (sizeof(GljHandle) > sizeof(jint)) {
        fputs("Tarvek: (Display *) fits not in jint\n", stderr);
        fputs("Tarvek: GLXContext fits not in jint\n", stderr);
        ok = JNI_FALSE;
    }
    if (GLJ_MAX_XID > (unsigned long)0x7fffffff) {
        fputs("Tarvek: Window fits not in jint\n", stderr);
        ok = JNI_FALSE;
    }
    return ok;
}

namespace {

// Whether the debug flag of the last open is on.
bool isVerbose()
{
    return verbose.load(std::memory_order_relaxed) == JNI_TRUE;
}

// ---------------------------------------------------------------------------
// Visual search

// What one search hands to the caller.
struct VisualSearchResult {
    XVisualInfo *visual;
    GLXContext context;
    int ok;
    XVisualInfo *list; // the feature scan's list the visual lies in, or null
};

// Context codes of an attempt.
const int GC_OK = 0;
const int GC_FAILED = -2;
const int GC_NOT_TRIED = -100;

// The five wanted features of a search.
struct Features {
    jboolean doubleBuffer;
    jboolean stereo;
    jboolean rgba;
    int stencilBits;
    int accumSize;
};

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

// Whether a visual offers at least the wanted features; stops at the first shortfall.
bool visualOffers(Display *display, XVisualInfo *vi, const Features &want)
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
    return true;
}

// Scans every visual of the default screen for the first that offers the
// wanted features; the list it lies in goes to *list.
XVisualInfo *findVisualIdByFeature(XVisualInfo **list, Display *display, Window window,
                                   const Features &want)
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
        if (visualOffers(display, &visuals[i], want)) {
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
// drawable. An X error counts as a refusal.
int get_GC(Display *display, GLXDrawable drawable, XVisualInfo *vi, GLXContext *slot,
           GLXContext share)
{
    XErrorTrap trap(display);
    for (Bool direct : {True, False}) {
        *slot = glXCreateContext(display, vi, share, direct);
        bool refused = trap.sync() != 0;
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

// Builds the glXChooseVisual attribute list of the working features.
void chooseAttributes(const Features &f, int list[22])
{
    int n = 0;
    for (int attribute : {GLX_RED_SIZE, GLX_GREEN_SIZE, GLX_BLUE_SIZE, GLX_DEPTH_SIZE}) {
        list[n++] = attribute;
        list[n++] = 1;
    }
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

// One visual search: what is wanted and where, and what the search changes
// on the way (the drawable, whether it is an own window, the X pixmap).
struct VisualSearch {
    Window root;
    int width;
    int height;
    Features want;
    GLXContext share;
    jboolean offscreen;
    Window window;      // in: the Java window; out: the drawable
    jboolean ownWindow; // in: asked for; out: whether one is used
    Pixmap pixmap;      // out: the offscreen X pixmap
};

// Searches for a visual, a drawable of it and a context that can be made
// current there, relaxing the wanted features after each failed attempt.
VisualSearchResult findVisualGlX(Display *display, VisualSearch &search)
{
    VisualSearchResult result = {nullptr, nullptr, 0, nullptr};
    const Features saved = search.want;
    const Window root = search.root;
    const int width = search.width, height = search.height;
    const GLXContext share = search.share;
    const jboolean offscreen = search.offscreen;
    Window *windowSlot = &search.window;
    jboolean *ownWindowSlot = &search.ownWindow;
    Pixmap *pixmapSlot = &search.pixmap;
    Features f = saved;
    int attempt = 0;
    bool chooseVisual = true;
    bool giveUp = false;
    // Offscreen, rule 3 and rule 7 undo each other; rule 3 runs once a pass.
    bool doubledThisPass = false;

    while (!result.ok && !giveUp) {
        if (isVerbose())
            fprintf(stderr, "Tarvek: seeking visual loop# %d\n", attempt);

        int attributes[22];
        chooseAttributes(f, attributes);
        XVisualInfo *vi = nullptr;
        XVisualInfo *list = nullptr;
        if (chooseVisual) {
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
                    fprintf(stderr, "glXChooseVisual: test visual(ID:%d(0x%X)):\n",
                            (int)vi->visualid, (unsigned)vi->visualid);
                    printVisualInfo(display, vi);
                } else {
                    fputs("glXChooseVisual: no visual\n", stderr);
                }
                fflush(stderr);
            }
        }
        if (!vi)
            vi = findVisualIdByFeature(&list, display, *windowSlot, f);
        if (!vi) {
            Features least = f;
            least.stencilBits = f.stencilBits > 0 ? 1 : 0;
            least.accumSize = f.accumSize > 0 ? 1 : 0;
            vi = findVisualIdByFeature(&list, display, *windowSlot, least);
        }

        Window ownWindow = 0;
        if (*ownWindowSlot && vi)
            ownWindow = createOwnWindow(display, root, *windowSlot, width, height, vi);
        if (offscreen && vi)
            createOffscreenDrawable(display, root, width, height, vi, windowSlot, pixmapSlot,
                                    attempt);

        int code = GC_NOT_TRIED;
        if (*ownWindowSlot) {
            if (ownWindow) {
                code = get_GC(display, ownWindow, vi, &result.context, share);
                if (code == GC_OK) {
                    *windowSlot = ownWindow;
                    result.ok = 1;
                }
            }
        } else if (vi && *windowSlot) {
            if (!offscreen && !windowHasVisual(display, *windowSlot, vi))
                code = GC_FAILED;
            else
                code = get_GC(display, *windowSlot, vi, &result.context, share);
            if (code == GC_OK)
                result.ok = 1;
        }
        if (result.ok) {
            result.visual = vi;
            result.list = list;
            break;
        }

        attempt++;
        if (isVerbose()) {
            fprintf(stderr, "Tarvek(%d): Visual fetching failed (gc_get=%d)\n", attempt, code);
            fflush(stderr);
        }
        freePixmap(display, pixmapSlot);
        if (list)
            XFree(list);
        else if (vi)
            XFree(vi);

        if (!*ownWindowSlot && !offscreen) {
            f = saved;
            *ownWindowSlot = JNI_TRUE;
        } else if (f.accumSize > 0 && offscreen) {
            f.accumSize = 0;
        } else if (!f.doubleBuffer && offscreen && !doubledThisPass) {
            f.doubleBuffer = JNI_TRUE;
            doubledThisPass = true;
        } else if (f.stencilBits > 0) {
            f.stencilBits = 0;
        } else if (f.stereo) {
            f.stereo = JNI_FALSE;
        } else if (f.rgba) {
            f.rgba = JNI_FALSE;
        } else if (f.doubleBuffer) {
            f.doubleBuffer = JNI_FALSE;
        } else if (chooseVisual) {
            f = saved;
            *ownWindowSlot = JNI_FALSE;
            chooseVisual = false;
            doubledThisPass = false;
        } else {
            giveUp = true;
        }
    }

    if (result.ok && isVerbose()) {
        XVisualInfo *vi = result.visual;
        fprintf(stderr,
                "\nfindVisualGlX vi(ID:%d): \n screen %d, depth %d, class %d,\n clrmapsz %d, "
                "bitsPerRGB %d, shared with %d\n",
                (int)vi->visualid, vi->screen, vi->depth, vi->c_class, vi->colormap_size,
                vi->bits_per_rgb, (int)(intptr_t)share);
        printVisualInfo(display, vi);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Opening

// Opens a connection of its own to the server that DISPLAY names. A server
// that is busy with clients coming and going hangs up on a few new ones at
// once; those are tried again after a moment.
Display *openConnection()
{
    Display *display = XOpenDisplay(nullptr);
    for (int retry = 1; !display && retry <= 3; retry++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * retry));
        display = XOpenDisplay(nullptr);
    }
    return display;
}

// Finds an instance field; a missing one leaves the NoSuchFieldError pending.
jfieldID fieldOf(JNIEnv *env, jclass clazz, const char *name, const char *signature)
{
    jfieldID id = env->GetFieldID(clazz, name, signature);
    if (env->ExceptionCheck())
        return nullptr;
    return id;
}

// Reads the granted features from the chosen visual into the Java object and
// the working values.
void writeGrantedFeatures(JNIEnv *env, jobject obj, Display *display, XVisualInfo *vi,
                          jfieldID fDoubleBuffer, jfieldID fStereo, jfieldID fRgba,
                          jfieldID fStencil, jfieldID fAccum, Features &f, jboolean ownWindow)
{
    struct Flag {
        int attribute;
        jfieldID field;
        jboolean *working;
        const char *line;
        const char *failure;
    };
    const Flag flags[] = {
        {GLX_DOUBLEBUFFER, fDoubleBuffer, &f.doubleBuffer, "doubleBuffer: %d\n",
         "Tarvek: fetching doubleBuffer state failed\n"},
        {GLX_STEREO, fStereo, &f.stereo, "stereoView: %d\n",
         "Tarvek: fetching stereoView state failed\n"},
        {GLX_RGBA, fRgba, &f.rgba, "rgba: %d\n", "Tarvek: fetching rgba state failed\n"},
    };
    XErrorTrap trap(display);
    for (const Flag &flag : flags) {
        int value = 0;
        if (glXGetConfig(display, vi, flag.attribute, &value) != 0) {
            fputs(flag.failure, stderr);
            fflush(stderr);
            continue;
        }
        if (isVerbose()) {
            printf(flag.line, value);
            fflush(stdout);
        }
        *flag.working = value != 0;
        env->SetBooleanField(obj, flag.field, value != 0);
    }

    int stencil = 0;
    if (glXGetConfig(display, vi, GLX_STENCIL_SIZE, &stencil) != 0) {
        fputs("Tarvek: fetching stencilBits state failed\n", stderr);
        fflush(stderr);
    } else {
        if (isVerbose()) {
            printf("stencilBits: %d\n", stencil);
            fflush(stdout);
        }
        f.stencilBits = stencil;
        env->SetIntField(obj, fStencil, stencil);
    }

    struct Channel {
        int attribute;
        const char *line;
        const char *failure;
    };
    static const Channel channels[] = {
        {GLX_ACCUM_RED_SIZE, "accumSize(red): %d\n", "Tarvek: fetching accumSize(red) state failed\n"},
        {GLX_ACCUM_GREEN_SIZE, "accumSize(green): %d\n",
         "Tarvek: fetching accumSize(green) state failed\n"},
        {GLX_ACCUM_BLUE_SIZE, "accumSize(blue): %d\n",
         "Tarvek: fetching accumSize(blue) state failed\n"},
        {GLX_ACCUM_ALPHA_SIZE, "accumSize(alpha): %d\n",
         "Tarvek: fetching accumSize(alpha) state failed\n"},
    };
    int total = 0;
    bool fetched = true;
    for (const Channel &channel : channels) {
        int value = 0;
        if (glXGetConfig(display, vi, channel.attribute, &value) != 0) {
            fputs(channel.failure, stderr);
            fflush(stderr);
            fetched = false;
            break;
        }
        if (isVerbose())
            printf(channel.line, value);
        total += value;
    }
    if (fetched) {
        if (isVerbose())
            fflush(stdout);
        f.accumSize = total;
        env->SetIntField(obj, fAccum, total);
    }
    if (isVerbose()) {
        fprintf(stderr,
                "\nTarvek: (using visuals: doubleBuffer=%d, stereoView=%d, rgba=%d, "
                "stencilBits=%d, accumSize=%d, ownWindow=%d)\n)\n",
                f.doubleBuffer, f.stereo, f.rgba, f.stencilBits, f.accumSize, ownWindow);
        fflush(stderr);
    }
}

// What the Java object asks of an open, with the fields the open writes back.
struct OpenRequest {
    jboolean offscreen = JNI_FALSE;
    jboolean ownWindow = JNI_FALSE;
    Features want = {JNI_FALSE, JNI_FALSE, JNI_FALSE, 0, 0};
    jint width = 0, height = 0, shareHandle = 0, windowHandle = 0;
    jfieldID fDoubleBuffer = nullptr, fStereo = nullptr, fRgba = nullptr, fStencil = nullptr,
             fAccum = nullptr, fOwnWindow = nullptr, fWindow = nullptr, fPixmap = nullptr,
             fDisplay = nullptr, fContext = nullptr;
};

// Copies gljNativeDebug into the verbose flag; a missing one keeps the old value.
void readDebugFlag(JNIEnv *env, jclass clazz)
{
    jfieldID fVerbose = env->GetStaticFieldID(clazz, "gljNativeDebug", "Z");
    if (env->ExceptionCheck()) {
        // The flag is optional: the open goes on with the previous value.
        env->ExceptionClear();
        fputs("Tarvek: fverbose==0\n", stderr);
        fflush(stderr);
        return;
    }
    verbose.store(env->GetStaticBooleanField(clazz, fVerbose), std::memory_order_relaxed);
}

// Reads the request fields in their order; false at the first missing one,
// whose NoSuchFieldError stays pending.
bool readRequest(JNIEnv *env, jobject obj, jclass clazz, OpenRequest &r)
{
    jfieldID id;
    if (!(id = fieldOf(env, clazz, "offScreenRenderer", "Z")))
        return false;
    r.offscreen = env->GetBooleanField(obj, id);
    struct Flag {
        const char *name;
        jfieldID *field;
        jboolean *value;
    };
    const Flag flags[] = {{"doubleBuffer", &r.fDoubleBuffer, &r.want.doubleBuffer},
                          {"stereoView", &r.fStereo, &r.want.stereo},
                          {"rgba", &r.fRgba, &r.want.rgba}};
    for (const Flag &flag : flags) {
        if (!(*flag.field = fieldOf(env, clazz, flag.name, "Z")))
            return false;
        *flag.value = env->GetBooleanField(obj, *flag.field);
    }
    struct Int {
        const char *name;
        jfieldID *field; // kept when the open writes it back
        int *value;
    };
    jfieldID widthField = nullptr, heightField = nullptr;
    const Int ints[] = {{"stencilBits", &r.fStencil, &r.want.stencilBits},
                        {"accumSize", &r.fAccum, &r.want.accumSize},
                        {"createwinw", &widthField, &r.width},
                        {"createwinh", &heightField, &r.height}};
    for (const Int &field : ints) {
        if (!(*field.field = fieldOf(env, clazz, field.name, "I")))
            return false;
        *field.value = env->GetIntField(obj, *field.field);
    }
    if (!(r.fOwnWindow = fieldOf(env, clazz, "createOwnWindow", "Z")))
        return false;
    r.ownWindow = env->GetBooleanField(obj, r.fOwnWindow);
    if (!(id = fieldOf(env, clazz, "sharedGLContextNative", "I")))
        return false;
    r.shareHandle = env->GetIntField(obj, id);
    if (!(r.fWindow = fieldOf(env, clazz, "windowHandle", "I")))
        return false;
    r.windowHandle = env->GetIntField(obj, r.fWindow);
    return (r.fPixmap = fieldOf(env, clazz, "pixmapHandle", "I")) != nullptr;
}

// What the open is about to try, when verbose.
void reportRequest(const OpenRequest &r)
{
    fprintf(stderr, "\nTarvek:  (JAVA FOUND WINDOW HANDLE %d == 0x%x)\n", (int)r.windowHandle,
            (unsigned)r.windowHandle);
    if (r.offscreen)
        fputs("\nTarvek:  (USING OFFSCREEN GLPIXMAP BUFFER,\n\t forced: !ownWindow, "
              "window=NULL)\n",
              stderr);
    fflush(stderr);
    fprintf(stderr,
            "\nTarvek:  (try to use visuals: doubleBuffer=%d, stereoView=%d, rgba=%d, "
            "stencilBits=%d, accumSize=%d, ownWindow=%d)\n)\n",
            r.want.doubleBuffer, r.want.stereo, r.want.rgba, r.want.stencilBits,
            r.want.accumSize, r.ownWindow);
    fflush(stderr);
}

// Runs the visual search for the request, once more without RGBA when it
// fails; the request's features and own-window flag follow what was found.
VisualSearchResult searchContext(Display *display, OpenRequest &r, VisualSearch &search,
                                 GljContextRef &shareEntry)
{
    VisualSearchResult found = {nullptr, nullptr, 0, nullptr};
    {
        XErrorTrap trap(display);
        glXMakeCurrent(display, None, nullptr);
    }
    // A share handle the table does not know is refused like a bad share list.
    shareEntry = gljHandlesByContext(r.shareHandle);
    if (r.shareHandle != 0 && !shareEntry)
        return found;
    search.root = RootWindow(display, DefaultScreen(display));
    search.width = r.width;
    search.height = r.height;
    search.share = shareEntry ? shareEntry->context.load() : nullptr;
    search.offscreen = r.offscreen;
    search.window = (Window)(unsigned)r.windowHandle;
    search.pixmap = 0;
    for (bool rgba : {true, false}) {
        if (!rgba) {
            if (!r.want.rgba)
                break;
            r.want.rgba = JNI_FALSE;
        }
        search.want = r.want;
        search.ownWindow = r.ownWindow;
        found = findVisualGlX(display, search);
        r.ownWindow = search.ownWindow;
        if (found.ok)
            break;
    }
    return found;
}

// Writes the granted features and the handles of a made context into the
// object, and shows its window.
void writeBack(JNIEnv *env, jobject obj, OpenRequest &r, const GljContext &entry)
{
    writeGrantedFeatures(env, obj, entry.display, entry.visual, r.fDoubleBuffer, r.fStereo,
                         r.fRgba, r.fStencil, r.fAccum, r.want, r.ownWindow);
    {
        XErrorTrap trap(entry.display);
        if (!r.offscreen) {
            XClearWindow(entry.display, entry.drawable);
            XMapWindow(entry.display, entry.drawable);
        }
        XFlush(entry.display);
    }
    env->SetIntField(obj, r.fWindow, (jint)entry.drawable);
    env->SetIntField(obj, r.fPixmap, (jint)entry.pixmap);
    env->SetIntField(obj, r.fDisplay, entry.displayHandle);
    env->SetIntField(obj, r.fContext, entry.contextHandle);
    env->SetBooleanField(obj, r.fOwnWindow, r.ownWindow);
}

} // namespace

extern "C" {

// Creates the context that the object's fields describe, on an X connection
// of its own, and writes the granted features and the handles back.
JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_openOpenGLNative(JNIEnv *env, jobject obj)
{
    jclass clazz = env->GetObjectClass(obj);
    if (!clazz) {
        fputs("Tarvek ERROR: clazz not accessible\n", stderr);
        fflush(stderr);
        return JNI_FALSE;
    }
    readDebugFlag(env, clazz);
    if (isVerbose()) {
        fprintf(stderr, "Tarvek: sizes:\n jint=%d\n (Display *)=%d\n GLXContext=%d\n",
                (int)sizeof(jint), (int)sizeof(Display *), (int)sizeof(GLXContext));
        fflush(stderr);
    }
    testX11Java();
    bool ok = testJavaGLTypes(verbose.load(std::memory_order_relaxed));

    OpenRequest request;
    ok = ok && readRequest(env, obj, clazz, request);
    if (request.offscreen) {
        request.ownWindow = JNI_FALSE;
        request.windowHandle = 0;
    } else if (ok && request.windowHandle == 0) {
        gljFail("\nTarvek ERROR: given native window == NULL !\n",
                "no window handle was given: set the X window of a component, or ask for an "
                "offscreen context");
        ok = false;
    }
    if (isVerbose())
        reportRequest(request);
    ok = ok && (request.fDisplay = fieldOf(env, clazz, "displayHandle", "I")) &&
         (request.fContext = fieldOf(env, clazz, "glContext", "I"));
    if (!ok)
        return JNI_FALSE;

    Display *display = openConnection();
    if (!display) {
        const char *name = XDisplayName(nullptr);
        gljFail("Tarvek ERROR: Can not open Display\n", "the X display cannot be opened (DISPLAY=%s)",
                *name ? name : "not set");
        return JNI_FALSE;
    }
    auto entry = std::make_shared<GljContext>();
    entry->display = display; // the entry closes the connection when it goes
    if (!glXQueryExtension(display, nullptr, nullptr)) {
        gljFail("Tarvek ERROR: Can not query glx extension -> Server does not support OpenGL\n",
                "the X server of display %s offers no GLX, so it cannot render GL",
                DisplayString(display));
        return JNI_FALSE;
    }
    if (isVerbose())
        printf("GLX by %s Version %s\n", glXGetClientString(display, GLX_VENDOR),
               glXGetClientString(display, GLX_VERSION));

    VisualSearch search = {};
    GljContextRef shareEntry;
    VisualSearchResult found = searchContext(display, request, search, shareEntry);
    if (!found.ok) {
        gljHandlesNoteCurrent(glXGetCurrentContext());
        gljExplainFailedSearch(display, (Window)(unsigned)request.windowHandle, request.offscreen,
                               request.width, request.height,
                               request.shareHandle == 0 || shareEntry != nullptr);
        fputs("Tarvek ERROR: GETTING GC FAILED\n", stderr);
        fflush(stderr);
        if (request.offscreen)
            freePixmap(display, &search.pixmap);
        return JNI_FALSE;
    }

    entry->context = found.context;
    entry->visual = found.visual;
    entry->visualList = found.list;
    entry->drawable = search.window;
    entry->pixmap = search.pixmap;
    entry->sharesWith = shareEntry;
    gljHandlesAdd(entry);
    gljHandlesNoteCurrent(glXGetCurrentContext());
    writeBack(env, obj, request, *entry);
    return JNI_TRUE;
}

// ---------------------------------------------------------------------------
// Context operations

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
    return refused ? makeCurrentFailed("GLX refused the drawable for this context") : JNI_TRUE;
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
        return JNI_FALSE;
    }

    static const int clearOrder[] = {4, 0, 1, 2, 3};
    for (int i : clearOrder)
        env->SetIntField(obj, fields[i], 0);
    return JNI_TRUE;
}

} // extern "C"
