// Whether the GL of the calling thread's current context offers a command:
// by the context's version and profile against the registry's features, or
// by one of the extensions it names. What a context offers is read once,
// at its first question, and forgotten when it is destroyed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include "context_request.h"
#include "debug_callback.h"
#include "function_availability.h"
#include "gl_command_availability.h"
#include "handles.h"

namespace avail = tarvek::gl_availability;

namespace {

struct Offer {
    int version = 0;  // major * 100 + minor
    bool core = false; // the core profile, or forward-compatible: no deprecated commands
    bool coreProfile = false;
    bool debug = false;
    std::vector<bool> extensions; // by index into avail::extensions
};

constexpr size_t kExtensions = sizeof avail::extensions / sizeof avail::extensions[0];

std::mutex &offersMutex()
{
    static std::mutex *mutex = new std::mutex;
    return *mutex;
}

// Never destroyed: a destroy may come from a thread that outlives the statics.
std::map<GLXContext, std::shared_ptr<const Offer>> &offers()
{
    static auto *map = new std::map<GLXContext, std::shared_ptr<const Offer>>;
    return *map;
}

int versionOf(avail::Version v)
{
    return v.major * 100 + v.minor;
}

void noteExtension(Offer &offer, const char *name, size_t length)
{
    const char *const *begin = avail::extensions, *const *end = avail::extensions + kExtensions;
    const char *const *at = std::lower_bound(begin, end, name, [length](const char *a, const char *b) {
        int order = std::strncmp(a, b, length);
        return order < 0 || (order == 0 && std::strlen(a) < length);
    });
    if (at != end && std::strlen(*at) == length && std::strncmp(*at, name, length) == 0)
        offer.extensions[size_t(at - begin)] = true;
}

// Reads the current context's offer with queries valid in its version and
// profile: glGetStringi from 3.0 on, where a core profile refuses
// glGetString(GL_EXTENSIONS), the one string before.
std::shared_ptr<const Offer> readOffer()
{
    Granted granted;
    if (!queryGranted(granted))
        return nullptr;
    auto offer = std::make_shared<Offer>();
    offer->version = granted.major * 100 + granted.minor;
    offer->coreProfile = granted.profile == GLX_CONTEXT_CORE_PROFILE_BIT_ARB;
    offer->core = offer->coreProfile || granted.forwardCompatible;
    offer->debug = granted.debug;
    offer->extensions.assign(kExtensions, false);
    using GetString = const GLubyte *(*)(GLenum);
    using GetStringi = const GLubyte *(*)(GLenum, GLuint);
    using GetIntegerv = void (*)(GLenum, GLint *);
    if (granted.major >= 3) {
        auto getStringi =
            reinterpret_cast<GetStringi>(getGLProcAddressHelper("glGetStringi", nullptr, 0, 0));
        auto getIntegerv =
            reinterpret_cast<GetIntegerv>(getGLProcAddressHelper("glGetIntegerv", nullptr, 0, 0));
        GLint count = 0;
        if (getStringi && getIntegerv)
            getIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; i++) {
            if (const char *name = reinterpret_cast<const char *>(getStringi(GL_EXTENSIONS, GLuint(i))))
                noteExtension(*offer, name, std::strlen(name));
        }
    } else {
        auto getString =
            reinterpret_cast<GetString>(getGLProcAddressHelper("glGetString", nullptr, 0, 0));
        const char *list = getString ? reinterpret_cast<const char *>(getString(GL_EXTENSIONS)) : nullptr;
        while (list && *list) {
            size_t length = std::strcspn(list, " ");
            if (length > 0)
                noteExtension(*offer, list, length);
            list += length;
            list += std::strspn(list, " ");
        }
    }
    return offer;
}

bool offersCommand(const Offer &offer, const avail::Command &command)
{
    const int v = offer.version;
    bool byVersion;
    if (offer.core) {
        int in = versionOf(command.coreIntroduced), out = versionOf(command.coreRemoved),
            back = versionOf(command.coreRestored);
        byVersion = in != 0 && in <= v && !(out != 0 && out <= v && !(back != 0 && back <= v));
    } else {
        int in = versionOf(command.introduced);
        byVersion = in != 0 && in <= v;
    }
    if (byVersion)
        return true;
    for (unsigned i = 0; i < command.extensionCount; i++)
        if (offer.extensions[avail::commandExtensions[command.firstExtension + i]])
            return true;
    return false;
}

// What the calling thread's current context of ours offers; null when none
// of ours is current or its GL tells no version.
std::shared_ptr<const Offer> currentOffer()
{
    GLXContext current = glXGetCurrentContext();
    if (!current || !gljHandlesByGLX(current))
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(offersMutex());
        auto at = offers().find(current);
        if (at != offers().end())
            return at->second;
    }
    // Only the thread that has the context current reads it, so no other
    // can enter one for the same context meanwhile.
    std::shared_ptr<const Offer> offer = readOffer();
    if (offer) {
        std::lock_guard<std::mutex> lock(offersMutex());
        offers()[current] = offer;
    }
    return offer;
}

} // namespace

bool gljFunctionAvailable(const char *name)
{
    const avail::Command *command = avail::findCommand(name);
    if (!command)
        return false;
    std::shared_ptr<const Offer> offer = currentOffer();
    return offer && offersCommand(*offer, *command);
}

int gljCheckCall(const char *name)
{
    if (!glXGetCurrentContext())
        return kCallNoContext;
    std::shared_ptr<const Offer> offer = currentOffer();
    if (!offer)
        return 0; // another library's context: nothing known of it
    const avail::Command *command = avail::findCommand(name);
    int flags = offer->core ? kCallCore : 0;
    if (command && !offersCommand(*offer, *command)) {
        int in = versionOf(command->introduced);
        return offer->core && in != 0 && in <= offer->version ? kCallCoreRemoved : kCallNotOffered;
    }
    if (offer->debug && gljDebugCheck())
        flags |= kCallDebugChecked;
    return flags;
}

void gljDescribeCurrentGL(char *text, size_t size)
{
    std::shared_ptr<const Offer> offer = currentOffer();
    if (!offer) {
        std::snprintf(text, size, "a GL of another library");
        return;
    }
    std::snprintf(text, size, "OpenGL %d.%d%s%s", offer->version / 100, offer->version % 100,
                  offer->coreProfile ? " core profile" : offer->version >= 302 ? " compatibility profile" : "",
                  offer->core && !offer->coreProfile ? " (forward-compatible)" : "");
}

void gljForgetFunctionAvailability(GLXContext context)
{
    std::lock_guard<std::mutex> lock(offersMutex());
    offers().erase(context);
}

extern "C" JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljIsFunctionAvailableNative(JNIEnv *env,
                                                                                        jclass,
                                                                                        jstring name)
{
    const char *chars = name ? env->GetStringUTFChars(name, nullptr) : nullptr;
    if (!chars)
        return JNI_FALSE;
    bool available = gljFunctionAvailable(chars);
    env->ReleaseStringUTFChars(name, chars);
    return available ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jint JNICALL Java_tarvek_GLContext_gljCheckCallNative(JNIEnv *env, jclass,
                                                                          jstring name)
{
    const char *chars = name ? env->GetStringUTFChars(name, nullptr) : nullptr;
    if (!chars)
        return 0;
    int result = gljCheckCall(chars);
    env->ReleaseStringUTFChars(name, chars);
    return jint(result);
}

extern "C" JNIEXPORT jstring JNICALL Java_tarvek_GLContext_gljDescribeCurrentGLNative(JNIEnv *env,
                                                                                     jclass)
{
    char text[96];
    gljDescribeCurrentGL(text, sizeof text);
    return env->NewStringUTF(text);
}
