// The open of a context: the request read from the Java object, the visual
// search on a connection of its own, and the write-back of what was granted.
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "context_request.h"
#include "diagnostics.h"
#include "glj_internal.h"
#include "handles.h"
#include "visual_search.h"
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

// Finds an instance field; a missing one leaves the NoSuchFieldError pending.
jfieldID fieldOf(JNIEnv *env, jclass clazz, const char *name, const char *signature)
{
    jfieldID id = env->GetFieldID(clazz, name, signature);
    if (env->ExceptionCheck())
        return nullptr;
    return id;
}

namespace {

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

// Reads the granted features from the chosen visual into the Java object and
// the request's working values.
void writeGrantedFeatures(JNIEnv *env, jobject obj, Display *display, XVisualInfo *vi,
                          OpenRequest &r)
{
    Features &f = r.want;
    struct Flag {
        int attribute;
        jfieldID field;
        jboolean *working;
        const char *line;
        const char *failure;
    };
    const Flag flags[] = {
        {GLX_DOUBLEBUFFER, r.fDoubleBuffer, &f.doubleBuffer, "doubleBuffer: %d\n",
         "Tarvek: fetching doubleBuffer state failed\n"},
        {GLX_STEREO, r.fStereo, &f.stereo, "stereoView: %d\n",
         "Tarvek: fetching stereoView state failed\n"},
        {GLX_RGBA, r.fRgba, &f.rgba, "rgba: %d\n", "Tarvek: fetching rgba state failed\n"},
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
        env->SetIntField(obj, r.fStencil, stencil);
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
        env->SetIntField(obj, r.fAccum, total);
    }
    if (isVerbose()) {
        fprintf(stderr,
                "\nTarvek: (using visuals: doubleBuffer=%d, stereoView=%d, rgba=%d, "
                "stencilBits=%d, accumSize=%d, ownWindow=%d)\n)\n",
                f.doubleBuffer, f.stereo, f.rgba, f.stencilBits, f.accumSize, r.ownWindow);
        fflush(stderr);
    }
}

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
    // A failed search names the first X error of its attempts.
    XErrorTrap::forgetFirst();
    // A share handle the table does not know is refused like a bad share list.
    shareEntry = gljHandlesByContext(r.shareHandle);
    if (r.shareHandle != 0 && !shareEntry)
        return found;
    // Held through the search: a destroy on another thread would free the
    // GLX context that the new one is created to share with.
    std::unique_lock<std::mutex> shareUse;
    if (shareEntry) {
        shareUse = std::unique_lock<std::mutex>(shareEntry->use);
        if (!shareEntry->context) {
            shareEntry.reset();
            return found;
        }
    }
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
    writeGrantedFeatures(env, obj, entry.display, entry.visual, r);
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
    ContextRequest asked;
    readContextRequest(env, obj, clazz, asked);
    if (isVerbose() && asked.any()) {
        char text[96];
        describeRequest(asked, text, sizeof text);
        fprintf(stderr, "\nTarvek:  (asking for %s, samples>=%d, depthBits>=%d)\n", text,
                asked.samples, asked.depthBits);
        fflush(stderr);
    }

    Display *display = openConnection();
    if (!display) {
        const char *name = XDisplayName(nullptr);
        // Connections of ours to that display prove the server is there: it
        // refused one more client.
        int held = *name ? gljHandlesConnectionsTo(name) : 0;
        if (held > 0)
            gljFail("Tarvek ERROR: Can not open Display\n",
                    "the X display cannot be opened (DISPLAY=%s): the X server refused a new "
                    "connection, at its client limit; this process holds %d connections to it, "
                    "one for each open context",
                    name, held);
        else
            gljFail("Tarvek ERROR: Can not open Display\n",
                    "the X display cannot be opened (DISPLAY=%s)", *name ? name : "not set");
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
    search.request = asked.any() ? &asked : nullptr;
    GljContextRef shareEntry;
    VisualSearchResult found = searchContext(display, request, search, shareEntry);
    if (!found.ok) {
        gljHandlesNoteCurrent(glXGetCurrentContext());
        bool shareKnown = request.shareHandle == 0 || shareEntry != nullptr;
        if (!shareKnown || !search.request ||
            !explainRefusedRequest(display, asked, search.refusal))
            gljExplainFailedSearch(display, (Window)(unsigned)request.windowHandle,
                                   request.offscreen, request.width, request.height, shareKnown);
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
    writeGrantedContext(env, obj, clazz);
    return JNI_TRUE;
}

} // extern "C"
