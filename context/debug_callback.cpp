// The GL's debug messages of our contexts: one callback of the library per
// context, handing each message to the program's listener and, while a
// checking layer follows the context, keeping its errors for that layer.
#include "debug_callback.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include "function_availability.h"
#include "glj_internal.h"
#include "handles.h"
#include "tarvek_debug.h"

namespace {

// What the library keeps for one context. Lives until the context is
// destroyed, since the GL holds its address as the callback's user pointer.
struct DebugState : std::enable_shared_from_this<DebugState> {
    std::mutex lock;
    JavaVM *vm = nullptr;
    jobject listener = nullptr; // a global reference
    jmethodID message = nullptr;
    bool checking = false;      // a checking layer takes the errors
    bool installed = false;     // the library's callback is the GL's
};

typedef std::shared_ptr<DebugState> DebugStateRef;

std::mutex &statesMutex()
{
    static std::mutex *mutex = new std::mutex;
    return *mutex;
}

// Never destroyed: a destroy may come from a thread that outlives the statics.
std::map<GLXContext, DebugStateRef> &states()
{
    static auto *map = new std::map<GLXContext, DebugStateRef>;
    return *map;
}

DebugStateRef stateOf(GLXContext context, bool create)
{
    std::lock_guard<std::mutex> lock(statesMutex());
    auto at = states().find(context);
    if (at != states().end())
        return at->second;
    if (!create)
        return nullptr;
    auto state = std::make_shared<DebugState>();
    states()[context] = state;
    return state;
}

struct Queued {
    DebugStateRef state;
    GLenum source, type, severity;
    GLuint id;
    std::string text;
};

// Per thread: the messages waiting for
// Java, and the errors a checking layer has not taken yet.
struct ThreadDebug {
    bool delivering = false; // a listener runs: what it raises joins the queue
    std::vector<Queued> queue;
    std::vector<std::string> errors;
};
thread_local ThreadDebug threadDebug;

// What every deferring scope touches, apart: plain values of the initial-exec
// model cost a scope two direct reads of the thread's block, where the queue's
// thread_local (with its destructor) goes through a wrapper call.
thread_local int deferring __attribute__((tls_model("initial-exec"))) = 0;
thread_local bool queued __attribute__((tls_model("initial-exec"))) = false;

// The GL's text as a Java string: UTF-8 decoded, a bad byte as U+FFFD (JNI's
// NewStringUTF takes only its own modified form).
jstring javaText(JNIEnv *env, const std::string &text)
{
    std::vector<jchar> chars;
    chars.reserve(text.size());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *end = p + text.size();
    while (p < end) {
        unsigned c = *p;
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        unsigned code = more == 0 ? c : more == 1 ? (c & 0x1f) : more == 2 ? (c & 0x0f) : (c & 0x07);
        bool good = more >= 0 && end - p > more;
        for (int i = 1; good && i <= more; i++) {
            good = (p[i] & 0xc0) == 0x80;
            code = (code << 6) | (p[i] & 0x3f);
        }
        if (!good || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            chars.push_back(0xfffd);
            p++;
            continue;
        }
        p += more + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            chars.push_back(jchar(0xd800 + (code >> 10)));
            chars.push_back(jchar(0xdc00 + (code & 0x3ff)));
        } else {
            chars.push_back(jchar(code));
        }
    }
    static const jchar none = 0;
    return env->NewString(chars.empty() ? &none : chars.data(), jsize(chars.size()));
}

// Hands the thread's queue to the listeners, in order, until one throws;
// what is left waits for the next delivery. Only with no critical region
// held and no exception pending.
void deliver(JNIEnv *env)
{
    ThreadDebug &t = threadDebug;
    if (t.delivering)
        return;
    t.delivering = true;
    size_t done = 0;
    while (done < t.queue.size() && !env->ExceptionCheck()) {
        // Taken out first: a listener's GL call may queue more behind it.
        Queued m = std::move(t.queue[done++]);
        jobject listener = nullptr;
        jmethodID method = nullptr;
        {
            std::lock_guard<std::mutex> lock(m.state->lock);
            if (m.state->listener)
                listener = env->NewLocalRef(m.state->listener);
            method = m.state->message;
        }
        if (!listener)
            continue;
        jstring text = javaText(env, m.text);
        if (text) {
            env->CallVoidMethod(listener, method, jint(m.source), jint(m.type), jint(m.id),
                                jint(m.severity), text);
            // DeleteLocalRef is one of the calls allowed with an exception pending.
            env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(listener);
    }
    t.queue.erase(t.queue.begin(), t.queue.begin() + long(done));
    queued = !t.queue.empty();
    t.delivering = false;
}

JNIEnv *envOf(JavaVM *vm)
{
    JNIEnv *env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_2) != JNI_OK)
        return nullptr;
    return env;
}

const char *typeName(GLenum type)
{
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    default: return "message";
    }
}

void GLAPIENTRY debugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                             const GLchar *message, const void *user)
{
    auto *raw = static_cast<DebugState *>(const_cast<void *>(user));
    if (!raw || !message)
        return;
    std::string text(message, length >= 0 ? size_t(length) : std::strlen(message));
    bool checking, listening;
    JavaVM *vm;
    {
        std::lock_guard<std::mutex> lock(raw->lock);
        checking = raw->checking;
        listening = raw->listener != nullptr;
        vm = raw->vm;
    }
    ThreadDebug &t = threadDebug;
    // A few are enough to name what went wrong; a program that also calls
    // the GL past the checking layer leaves them here unread.
    if (checking && (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH) &&
        t.errors.size() < 8)
        t.errors.push_back(std::string(typeName(type)) + ": " + text);
    if (!listening)
        return;
    DebugStateRef state = raw->shared_from_this();
    t.queue.push_back(Queued{state, source, type, severity, id, std::move(text)});
    queued = true;
    // Inside a deferring scope no JNI call may be made: the scope's end delivers.
    if (deferring > 0)
        return;
    if (JNIEnv *env = envOf(vm))
        deliver(env);
}

// Makes the GL's callback the library's while a listener or a checking
// layer wants the messages, synchronous so that each arrives within its
// call; gives the GL's callback up when neither does. Called on the thread
// that has the context current, without the state's lock: the GL may call
// back at once.
void install(DebugState &s, TarvekGLProc entry)
{
    bool wanted, installed;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        wanted = s.listener || s.checking;
        installed = s.installed;
        s.installed = wanted;
    }
    auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(entry);
    if (wanted && !installed) {
        callback(debugMessage, &s);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    } else if (!wanted && installed) {
        callback(nullptr, nullptr);
        glDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    }
}

// The state of the current context, made when missing; null (and an
// IllegalStateException pending) when no context of ours is current.
DebugStateRef currentState(JNIEnv *env, const char *function)
{
    GLXContext current = glXGetCurrentContext();
    if (!current || !gljHandlesByGLX(current)) {
        jnitoolsThrowByName(env, "java/lang/IllegalStateException",
                            "%s: no GL context of GLContext is current on this thread", function);
        return nullptr;
    }
    DebugStateRef state = stateOf(current, true);
    std::lock_guard<std::mutex> lock(state->lock);
    if (!state->vm)
        env->GetJavaVM(&state->vm);
    return state;
}

void setChecking(DebugState &state, TarvekGLProc entry, bool on)
{
    {
        std::lock_guard<std::mutex> lock(state.lock);
        state.checking = on;
    }
    install(state, entry);
}

} // namespace

bool gljDebugCheck()
{
    GLXContext current = glXGetCurrentContext();
    DebugStateRef state = current ? stateOf(current, false) : nullptr;
    if (state) {
        std::lock_guard<std::mutex> lock(state->lock);
        if (state->checking)
            return true;
    }
    if (!current || !gljHandlesByGLX(current) || !gljFunctionAvailable("glDebugMessageCallback"))
        return false;
    TarvekGLProc entry = getGLProcAddressHelper("glDebugMessageCallback", nullptr, 0, 0);
    if (!entry)
        return false;
    if (!state)
        state = stateOf(current, true);
    setChecking(*state, entry, true);
    return true;
}

extern "C" {

TARVEK_EXPORT int tarvekDebugListening = 0;

TARVEK_EXPORT void tarvekDebugSetListener(JNIEnv *env, TarvekGLProc entry, jobject listener)
{
    // What the GL says as the listener comes or goes waits for the end.
    struct Scope {
        JNIEnv *env;
        Scope(JNIEnv *e) : env(e) { tarvekDebugDefer(); }
        ~Scope() { tarvekDebugResume(env); }
    } scope(env);
    jmethodID method = nullptr;
    if (listener) {
        jclass clazz = env->GetObjectClass(listener);
        method = clazz ? env->GetMethodID(clazz, "message", "(IIIILjava/lang/String;)V") : nullptr;
        if (clazz)
            env->DeleteLocalRef(clazz);
        if (!method)
            return; // NoSuchMethodError pending
    }
    DebugStateRef state = currentState(env, "glDebugMessageCallback");
    if (!state)
        return;
    jobject held = listener ? env->NewGlobalRef(listener) : nullptr;
    if (listener && !held)
        return; // OutOfMemoryError pending
    jobject replaced;
    {
        std::lock_guard<std::mutex> lock(state->lock);
        replaced = state->listener;
        state->listener = held;
        state->message = method;
        __atomic_add_fetch(&tarvekDebugListening, (held != nullptr) - (replaced != nullptr), __ATOMIC_RELAXED);
    }
    install(*state, entry);
    if (replaced)
        env->DeleteGlobalRef(replaced);
}

TARVEK_EXPORT void tarvekDebugDefer(void)
{
    deferring++;
}

TARVEK_EXPORT void tarvekDebugResume(JNIEnv *env)
{
    if (--deferring == 0 && queued && !env->ExceptionCheck())
        deliver(env);
}

// A checking layer follows the current context's debug messages (on) or no
// longer does; false when the GL of the context has no debug output.
JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljDebugCheckingNative(JNIEnv *env, jclass,
                                                                        jboolean on)
{
    if (!gljFunctionAvailable("glDebugMessageCallback"))
        return JNI_FALSE;
    TarvekGLProc entry = getGLProcAddressHelper("glDebugMessageCallback", nullptr, 0, 0);
    if (!entry)
        return JNI_FALSE;
    DebugStateRef state = currentState(env, "checking of debug messages");
    if (!state)
        return JNI_FALSE;
    setChecking(*state, entry, on == JNI_TRUE);
    return JNI_TRUE;
}

// The errors (and messages of high severity) the GL raised on this thread
// since the last call, one a line; null for none.
JNIEXPORT jstring JNICALL Java_tarvek_GLContext_gljDebugTakeErrorsNative(JNIEnv *env, jclass)
{
    ThreadDebug &t = threadDebug;
    if (t.errors.empty())
        return nullptr;
    std::string all;
    for (const std::string &e : t.errors)
        all += (all.empty() ? "" : "\n") + e;
    t.errors.clear();
    return javaText(env, all);
}

} // extern "C"

void gljForgetDebugOutput(GLXContext context)
{
    DebugStateRef state;
    {
        std::lock_guard<std::mutex> lock(statesMutex());
        auto at = states().find(context);
        if (at == states().end())
            return;
        state = at->second;
        states().erase(at);
    }
    jobject listener;
    JavaVM *vm;
    {
        std::lock_guard<std::mutex> lock(state->lock);
        listener = state->listener;
        state->listener = nullptr;
        vm = state->vm;
        if (listener)
            __atomic_sub_fetch(&tarvekDebugListening, 1, __ATOMIC_RELAXED);
    }
    if (listener) {
        if (JNIEnv *env = envOf(vm))
            env->DeleteGlobalRef(listener);
    }
}
