// Whether the GL of the calling thread's current context offers a command:
// by the context's version and profile against the registry's features, or
// by one of the extensions it names. What a context offers is read once,
// at its first question, and forgotten when it is destroyed.
#include <algorithm>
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
#include "function_availability.h"
#include "gl_command_availability.h"
#include "handles.h"

namespace avail = tarvek::gl_availability;

namespace {

struct Offer {
    int version = 0;  // major * 100 + minor
    bool core = false; // the core profile, or forward-compatible: no deprecated commands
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
    offer->core = granted.profile == GLX_CONTEXT_CORE_PROFILE_BIT_ARB || granted.forwardCompatible;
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

} // namespace

bool gljFunctionAvailable(const char *name)
{
    GLXContext current = glXGetCurrentContext();
    if (!current || !gljHandlesByGLX(current))
        return false;
    const avail::Command *command = avail::findCommand(name);
    if (!command)
        return false;
    std::shared_ptr<const Offer> offer;
    {
        std::lock_guard<std::mutex> lock(offersMutex());
        auto at = offers().find(current);
        if (at != offers().end())
            offer = at->second;
    }
    if (!offer) {
        // Only the thread that has the context current reads it, so no
        // other can enter one for the same context meanwhile.
        offer = readOffer();
        if (!offer)
            return false;
        std::lock_guard<std::mutex> lock(offersMutex());
        offers()[current] = offer;
    }
    return offersCommand(*offer, *command);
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
