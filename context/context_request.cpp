// The request of a GL version, profile, flags and buffers, the context made
// for it, and what the GL granted.
#include "context_request.h"

#include <cstdio>
#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "diagnostics.h"
#include "glj_internal.h"
#include "tarvek_fbconfig.h"
#include "xerror.h"

// The minor version is not tested: with major 0 no version is asked for, so a request of 0.3 alone
// counts as nothing asked.
bool ContextRequest::any() const
{
    return major != 0 || profile != 0 || debug || forwardCompatible || samples > 0 ||
           depthBits > 0;
}

// Builds name and value pairs, leaving out each part that was not asked for. The longest list has
// version (4 entries), profile (2), flags (2) and the closing None, which is 9 and fills
// kContextAttributes exactly. A new attribute here needs that constant raised by two.
void contextAttributes(const ContextRequest &r, int list[kContextAttributes])
{
    int n = 0;
    // Copies, so that the version filled in below stays out of the caller's request. A core
    // profile with no version yields MAJOR 3, MINOR 2, PROFILE core, None; a compatibility profile
    // with no version goes out without one.
    int major = r.major, minor = r.minor;
    // A profile came with 3.2; GLX ignores it for an older version.
    if (major == 0 && r.profile == GLX_CONTEXT_CORE_PROFILE_BIT_ARB) {
        major = 3;
        minor = 2;
    }
    if (major != 0) {
        list[n++] = GLX_CONTEXT_MAJOR_VERSION_ARB;
        list[n++] = major;
        list[n++] = GLX_CONTEXT_MINOR_VERSION_ARB;
        list[n++] = minor;
    }
    if (r.profile != 0) {
        list[n++] = GLX_CONTEXT_PROFILE_MASK_ARB;
        list[n++] = r.profile;
    }
    int flags = (r.debug ? GLX_CONTEXT_DEBUG_BIT_ARB : 0) |
                (r.forwardCompatible ? GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB : 0);
    if (flags != 0) {
        list[n++] = GLX_CONTEXT_FLAGS_ARB;
        list[n++] = flags;
    }
    // GLX reads the list up to None, so it must be written even when nothing was asked for; the
    // list is then None alone.
    list[n] = None;
}

void describeRequest(const ContextRequest &r, char *text, size_t size)
{
    char version[16] = "";
    if (r.major != 0)
        std::snprintf(version, sizeof version, " %d.%d", r.major, r.minor);
    const char *profile = r.profile == GLX_CONTEXT_CORE_PROFILE_BIT_ARB ? " core profile"
                          : r.profile != 0                             ? " compatibility profile"
                                                                       : "";
    std::snprintf(text, size, "an OpenGL%s%s%s%s context", version, profile,
                  r.debug ? " debug" : "", r.forwardCompatible ? " forward-compatible" : "");
}

namespace {

// A field of our own, which a class of the object's may lack: null then, with
// no exception pending.
jfieldID optionalField(JNIEnv *env, jclass clazz, const char *name, const char *signature)
{
    // GetFieldID throws NoSuchFieldError for a missing field. It has to be cleared before the next
    // JNI call, as most of them must not run with an exception pending.
    jfieldID id = env->GetFieldID(clazz, name, signature);
    if (!env->ExceptionCheck())
        return id;
    env->ExceptionClear();
    return nullptr;
}

} // namespace

void readContextRequest(JNIEnv *env, jobject obj, jclass clazz, ContextRequest &r)
{
    struct Int {
        const char *name;
        int *value;
    };
    // Each Java field name is paired with the member it fills. A field that is not found leaves
    // its member as the caller passed it, which for a fresh request is the default.
    const Int ints[] = {{"requestMajorVersion", &r.major}, {"requestMinorVersion", &r.minor},
                        {"requestProfile", &r.profile},    {"requestSamples", &r.samples},
                        {"requestDepthBits", &r.depthBits}};
    for (const Int &field : ints) {
        if (jfieldID id = optionalField(env, clazz, field.name, "I"))
            *field.value = env->GetIntField(obj, id);
    }
    // Booleans need a table of their own, since both the signature "Z" and the accessor differ
    // from those of the ints.
    struct Flag {
        const char *name;
        bool *value;
    };
    const Flag flags[] = {{"requestDebug", &r.debug},
                          {"requestForwardCompatible", &r.forwardCompatible}};
    for (const Flag &field : flags) {
        if (jfieldID id = optionalField(env, clazz, field.name, "Z"))
            *field.value = env->GetBooleanField(obj, id) == JNI_TRUE;
    }
}

GLXFBConfig configOfVisual(Display *display, const XVisualInfo *vi)
{
    return tarvekConfigOfVisual(display, vi);
}

GLXContext createRequestedContext(Display *display, const XVisualInfo *vi, GLXContext share,
                                  Bool direct, const ContextRequest &request)
{
    // Looked up at run time because the function belongs to an extension; without it the config
    // stays null and the caller gets null.
    auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXCreateContextAttribsARB")));
    GLXFBConfig config = create ? configOfVisual(display, vi) : nullptr;
    if (!config)
        return nullptr;
    int attributes[kContextAttributes];
    contextAttributes(request, attributes);
    return create(display, config, share, direct, attributes);
}

// Asks only what the context's version and profile answer without a GL
// error, so that a debug context reports nothing of ours. Bound through the
// resolver: a stand-in GL may lack any of them.
bool queryGranted(Granted &g)
{
    using GetString = const GLubyte *(*)(GLenum);
    using GetIntegerv = void (*)(GLenum, GLint *);
    using GetAttachment = void (*)(GLenum, GLenum, GLenum, GLint *);
    auto getString = reinterpret_cast<GetString>(getGLProcAddressHelper("glGetString", nullptr, 0, 0));
    auto getIntegerv =
        reinterpret_cast<GetIntegerv>(getGLProcAddressHelper("glGetIntegerv", nullptr, 0, 0));
    const char *version = getString ? reinterpret_cast<const char *>(getString(GL_VERSION)) : nullptr;
    // The version string must begin with the numbers: "4.6 (Core Profile)" gives 4 and 6, while
    // "OpenGL ES 3.2" matches nothing and ends the query.
    if (!version || !getIntegerv || std::sscanf(version, "%d.%d", &g.major, &g.minor) != 2 ||
        g.major < 1)
        return false;
    GLint value = 0;
    // The flags query came with GL 3.0 and would raise GL_INVALID_ENUM before it; an older context
    // keeps both flags false.
    if (g.major >= 3) {
        getIntegerv(GL_CONTEXT_FLAGS, &value);
        g.debug = (value & GL_CONTEXT_FLAG_DEBUG_BIT) != 0;
        g.forwardCompatible = (value & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0;
    }
    // Compatibility is the answer unless the mask says core, so a context older than 3.2, which
    // has no profile mask, is reported as compatibility too.
    g.profile = GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB;
    // Joins the version into one number to compare: 3.1 gives 31 and is skipped, 3.2 gives 32 and
    // 4.0 gives 40.
    if (g.major * 10 + g.minor >= 32) {
        // Cleared because value still holds the context flags. The forward-compatible flag and the
        // core profile bit are both 1, so a query that wrote nothing would otherwise turn that
        // flag into a core profile.
        value = 0;
        getIntegerv(GL_CONTEXT_PROFILE_MASK, &value);
        if (value & GL_CONTEXT_CORE_PROFILE_BIT)
            g.profile = GLX_CONTEXT_CORE_PROFILE_BIT_ARB;
    }
    getIntegerv(GL_SAMPLES, &g.samples);
    // GL_DEPTH_BITS is gone from the core profile and from forward-compatible
    // contexts; the default framebuffer's depth attachment tells it there.
    if (g.profile == GLX_CONTEXT_CORE_PROFILE_BIT_ARB || g.forwardCompatible) {
        auto attachment = reinterpret_cast<GetAttachment>(
            getGLProcAddressHelper("glGetFramebufferAttachmentParameteriv", nullptr, 0, 0));
        // Stays GL_NONE when the function is missing or there is no depth buffer. The size is
        // asked only for another type, which also proves the pointer is not null; asking it of an
        // absent attachment would be a GL error. depthBits then stays 0.
        GLint type = GL_NONE;
        if (attachment)
            attachment(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE)
            attachment(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &g.depthBits);
    } else {
        getIntegerv(GL_DEPTH_BITS, &g.depthBits);
    }
    return true;
}

namespace {

// The most of a visual attribute that any GL visual of the default screen has.
int mostOffered(Display *display, int attribute)
{
    XVisualInfo pattern;
    // Only the screen is set, as VisualScreenMask makes Xlib ignore the other fields of the
    // pattern.
    pattern.screen = DefaultScreen(display);
    int count = 0;
    XErrorTrap trap(display);
    XVisualInfo *visuals = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
    int most = 0;
    for (int i = 0; visuals && i < count; i++) {
        int useGL = 0, value = 0;
        // glXGetConfig returns 0 on success. Visuals without GL support are passed over, so offers
        // of 0, 4 and 8 give 8, and a screen with no GL visual gives 0.
        if (glXGetConfig(display, &visuals[i], GLX_USE_GL, &useGL) == 0 && useGL &&
            glXGetConfig(display, &visuals[i], attribute, &value) == 0 && value > most)
            most = value;
    }
    if (visuals)
        XFree(visuals);
    trap.sync();
    return most;
}

// The version string of the newest context of the profile that the GL
// makes on the default screen, tried on a GLX pixmap of its own; false when
// it makes none. Leaves no context current.
bool offeredVersion(Display *display, int profile, char *text, size_t size)
{
    // Any RGB visual will do. As GLX_DOUBLEBUFFER is absent, glXChooseVisual looks at
    // single-buffered visuals only.
    int choose[] = {GLX_RGBA, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, None};
    XErrorTrap trap(display);
    XVisualInfo *vi = glXChooseVisual(display, DefaultScreen(display), choose);
    if (!vi)
        return false;
    Window root = RootWindow(display, DefaultScreen(display));
    // One pixel is enough, since nothing is drawn. The depth must be the visual's own, or the GLX
    // pixmap made from it would be refused.
    Pixmap pixmap = XCreatePixmap(display, root, 1, 1, (unsigned)vi->depth);
    // XCreatePixmap returns an id before the server has answered, so only the sync shows whether
    // the pixmap exists. A 0 here skips the context and the bind, leaving just the clean-up.
    GLXPixmap drawable = trap.sync() ? 0 : glXCreateGLXPixmap(display, vi, pixmap);
    // The core profile's newest comes for 3.2; the plain context is the
    // newest of all of GL.
    ContextRequest newest;
    if (profile == GLX_CONTEXT_CORE_PROFILE_BIT_ARB) {
        newest.major = 3;
        newest.minor = 2;
        newest.profile = profile;
    }
    GLXContext context = nullptr;
    if (drawable && !trap.sync())
        context = profile == GLX_CONTEXT_CORE_PROFILE_BIT_ARB
                      ? createRequestedContext(display, vi, nullptr, True, newest)
                      : glXCreateContext(display, vi, nullptr, True);
    bool told = false;
    // The syncs stand between the steps because a context or a bind may look successful until the
    // server's error arrives; the version is read only when both went through.
    if (context && !trap.sync() && glXMakeCurrent(display, drawable, context) && !trap.sync()) {
        using GetString = const GLubyte *(*)(GLenum);
        auto getString =
            reinterpret_cast<GetString>(getGLProcAddressHelper("glGetString", nullptr, 0, 0));
        const char *version =
            getString ? reinterpret_cast<const char *>(getString(GL_VERSION)) : nullptr;
        int major = 0, minor = 0;
        told = version && std::sscanf(version, "%d.%d", &major, &minor) == 2;
        if (told)
            std::snprintf(text, size, "%d.%d", major, minor);
        // Unbound before the destroy below, since GLX keeps a destroyed context alive for as long
        // as it is current.
        glXMakeCurrent(display, None, nullptr);
    }
    if (context)
        glXDestroyContext(display, context);
    if (drawable)
        glXDestroyGLXPixmap(display, drawable);
    XFreePixmap(display, pixmap);
    XFree(vi);
    // Waits for errors of the clean-up, such as freeing a pixmap the server never made, so that
    // they arrive while the trap still stands.
    trap.sync();
    return told;
}

} // namespace

void writeGrantedContext(JNIEnv *env, jobject obj, jclass clazz)
{
    Granted g;
    // Without a readable version nothing is written, and the object's fields keep their former
    // values.
    if (!queryGranted(g))
        return;
    struct Int {
        const char *name;
        int value;
    };
    const Int ints[] = {{"grantedMajorVersion", g.major}, {"grantedMinorVersion", g.minor},
                        {"grantedProfile", g.profile},    {"grantedSamples", g.samples},
                        {"grantedDepthBits", g.depthBits}};
    for (const Int &field : ints) {
        if (jfieldID id = optionalField(env, clazz, field.name, "I"))
            env->SetIntField(obj, id, field.value);
    }
    struct Flag {
        const char *name;
        bool value;
    };
    const Flag flags[] = {{"grantedDebug", g.debug},
                          {"grantedForwardCompatible", g.forwardCompatible}};
    for (const Flag &field : flags) {
        if (jfieldID id = optionalField(env, clazz, field.name, "Z"))
            env->SetBooleanField(obj, id, field.value ? JNI_TRUE : JNI_FALSE);
    }
}

// Checks the visuals first, as a shortage there explains the failure even when no context was ever
// refused. Only then does the refusal code count, and the contexts tried for the message are made
// only in that case.
bool explainRefusedRequest(Display *display, const ContextRequest &request, int refusal)
{
    const char *line = "Tarvek: the GL refused the requested context\n";
    struct Least {
        int asked;
        int attribute;
        const char *what;
    };
    const Least leasts[] = {{request.samples, GLX_SAMPLES, "samples"},
                            {request.depthBits, GLX_DEPTH_SIZE, "depth bits"}};
    // Samples and depth are compared separately: 16 samples asked against a most of 8 is reported.
    // If one visual has the samples and only another has the depth, both checks pass and the
    // shortage is not explained here.
    for (const Least &least : leasts) {
        if (least.asked <= 0)
            continue;
        int most = mostOffered(display, least.attribute);
        if (least.asked > most) {
            gljFail(line, "no visual of X display %s has %d %s: the most it offers is %d",
                    DisplayString(display), least.asked, least.what, most);
            return true;
        }
    }
    if (refusal == 0)
        return false;
    char asked[96];
    describeRequest(request, asked, sizeof asked);
    char core[16], compatibility[16], offered[96] = "no context of its own either";
    // Each buffer is filled only when its call returns true, so the text below may read core or
    // compatibility only behind its own flag. With neither, offered keeps its initial words.
    bool hasCore = offeredVersion(display, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, core, sizeof core);
    bool hasCompatibility = offeredVersion(display, 0, compatibility, sizeof compatibility);
    if (hasCore && hasCompatibility)
        std::snprintf(offered, sizeof offered, "up to OpenGL %s core profile and %s compatibility",
                      core, compatibility);
    else if (hasCore || hasCompatibility)
        std::snprintf(offered, sizeof offered, "up to OpenGL %s%s", hasCore ? core : compatibility,
                      hasCore ? " core profile" : "");
    // A whole message might read "the GL refused an OpenGL 4.6 core profile context; it offers up
    // to OpenGL 4.5 core profile and 3.1 compatibility".
    gljFail(line, "the GL refused %s; it offers %s", asked, offered);
    gljAppendXError();
    return true;
}
