// The per-context mirror of what the GL keeps, its registry, and the release
// of everything kept when the context library destroys a context.
#include "kept_state.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <dlfcn.h>

#include <GL/gl.h>

#include "gl_counts.h"
#include "gl_queries.h"
#include "tarvek_glj.h"
#include "tarvek_lend.h"

namespace tarvek::kept {

namespace {

using GetIntegerv = void (*)(GLenum, GLint *);
using GetPointerv = void (*)(GLenum, void **);
using IsEnabled = GLboolean (*)(GLenum);
using ClientActiveTexture = void (*)(GLenum);
std::atomic<GetIntegerv> getIntegervEntry{nullptr};
std::atomic<GetPointerv> getPointervEntry{nullptr};
std::atomic<IsEnabled> isEnabledEntry{nullptr};
std::atomic<ClientActiveTexture> clientActiveEntry{nullptr};

// What a query is preset with: the GL leaves it where it refuses the query
// (between glBegin and glEnd, a pname it lacks), and glGetError, which would
// say so, would take the program's own error. No query of the mirror has a
// negative answer, and no GL pointer is the library's own static.
constexpr GLint kNoAnswer = INT32_MIN + 0x5A5A;
const unsigned char noPointer = 0;

bool haveQueries()
{
    return queryEntry(getIntegervEntry, "glGetIntegerv") &&
           queryEntry(getPointervEntry, "glGetPointerv") &&
           queryEntry(isEnabledEntry, "glIsEnabled");
}

// Only where the GL answered another query of the same moment: a refused
// glIsEnabled answers false, like a disabled array.
bool glEnabled(GLenum cap)
{
    IsEnabled is = queryEntry(isEnabledEntry, "glIsEnabled");
    return is && is(cap);
}

constexpr int kMostUnits = 32;

// Whether the context has no classic client arrays: a core profile, or a
// forward-compatible context, refuses their queries and the extension string.
bool classicArraysGone(int major, int minor)
{
    if (major < 3)
        return false;
    GLint flags = 0, profile = 0;
    readInteger(GL_CONTEXT_FLAGS, flags);
    bool core = major * 10 + minor >= 32 && readInteger(GL_CONTEXT_PROFILE_MASK, profile) &&
                (profile & GL_CONTEXT_CORE_PROFILE_BIT);
    return core || (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
}

// Texture coordinate sets the client can address; 0 while the GL refuses
// to tell (glGetString answers null between glBegin and glEnd) and where the
// context has no client arrays to mirror. Only queries the GL answers without
// an error, so that no error of the caller's is disturbed.
int textureUnits()
{
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    if (!version)
        return 0;
    int major = 0, minor = 0;
    std::sscanf(version, "%d.%d", &major, &minor);
    if (classicArraysGone(major, minor))
        return 0;
    // Multitexture is in 1.3 and later; only an older GL needs the extension string.
    bool multitexture = major > 1 || (major == 1 && minor >= 3);
    if (!multitexture) {
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        multitexture = extensions && std::strstr(extensions, "GL_ARB_multitexture");
    }
    if (!multitexture || !queryEntry(clientActiveEntry, "glClientActiveTextureARB"))
        return 1;
    GLint units = 0;
    if (!readInteger(major >= 2 ? GL_MAX_TEXTURE_COORDS : GL_MAX_TEXTURE_UNITS_ARB, units))
        return 0;
    return std::clamp<GLint>(units, 1, kMostUnits);
}

// What the GL reads of one element: size components of type, or one packed
// word (the catalogue's arraytype and arraypacked tables).
size_t elementBytes(GLint size, GLenum type)
{
    if (size == GL_BGRA)
        size = 4;
    if (jlong packed = tarvek_count_arraypacked(type))
        return size_t(packed);
    return size_t(tarvek_count_arraytype(type)) * size_t(size);
}

// The GL's queries of one kind of client array.
struct SlotQueries {
    GLenum cap, pointer, size, type, stride;
    GLint fixedSize;   // where the GL has no size query
    const char *name;
};
const SlotQueries kQueries[] = {
    {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
     GL_VERTEX_ARRAY_STRIDE, 0, "GL_VERTEX_ARRAY"},
    {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE,
     3, "GL_NORMAL_ARRAY"},
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
     GL_COLOR_ARRAY_STRIDE, 0, "GL_COLOR_ARRAY"},
    {GL_INDEX_ARRAY, GL_INDEX_ARRAY_POINTER, 0, GL_INDEX_ARRAY_TYPE, GL_INDEX_ARRAY_STRIDE, 1,
     "GL_INDEX_ARRAY"},
    // Edge flags are one GLboolean each, with no type to ask for.
    {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_POINTER, 0, 0, GL_EDGE_FLAG_ARRAY_STRIDE, 1,
     "GL_EDGE_FLAG_ARRAY"},
    {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
     GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, 0, "GL_TEXTURE_COORD_ARRAY"},
};

void use(Binding *binding, int delta)
{
    if (binding)
        binding->uses += delta;
}

// One client array as the GL holds it now; false, at the first query the GL
// refuses, when it does not tell.
bool readSlot(ContextState &state, Slot &now, const SlotQueries &q)
{
    now = Slot{};
    // The pointer first: a GL that answers it answers glIsEnabled of a
    // client array too (it refuses both only between glBegin and glEnd).
    if (!readPointer(q.pointer, now.pointer))
        return false;
    now.enabled = glEnabled(q.cap);
    now.binding = bindingAt(state, now.pointer);
    if (!now.binding)
        return true;
    // Formats matter only where the library copies for the GL.
    now.offset = static_cast<const unsigned char *>(now.pointer) - now.binding->memory;
    GLint size = q.fixedSize, type = 0, stride = 0;
    if ((!q.fixedSize && !readInteger(q.size, size)) || (q.type && !readInteger(q.type, type)) ||
        !readInteger(q.stride, stride))
        return false;
    now.elementBytes = q.type ? elementBytes(size, type) : 1;
    now.stride = stride > 0 ? stride : now.elementBytes;
    return true;
}

// What sync reads back, all of it, before the mirror follows any; the
// slots go to the state's readSlots.
struct Readback {
    int unitsSeen = 1;
    GLint depth = 0;
    const void *feedback = nullptr, *selection = nullptr;
};

// False when the GL refused a query: then nothing it tells can be trusted to
// be the state after the call, and the mirror must not act on it.
bool readBack(ContextState &state, Readback &now)
{
    for (int kind = kVertex; kind < kTexCoord; kind++)
        if (!readSlot(state, state.readSlots[kind], kQueries[kind]))
            return false;
    // Only units that were ever client-active can hold an array of the library's.
    ClientActiveTexture active = state.units > 1 ? clientActiveEntry.load() : nullptr;
    GLint wasActive = GL_TEXTURE0;
    if (active && !readInteger(GL_CLIENT_ACTIVE_TEXTURE, wasActive))
        return false;
    now.unitsSeen = std::clamp<int>(wasActive - GL_TEXTURE0 + 1, state.unitsSeen, state.units);
    bool told = true;
    for (int unit = 0; told && unit < now.unitsSeen; unit++) {
        if (now.unitsSeen > 1)
            active(GL_TEXTURE0 + unit);
        told = readSlot(state, state.readSlots[kTexCoord + unit], kQueries[kTexCoord]);
    }
    if (now.unitsSeen > 1)
        active(wasActive);
    return told && readInteger(GL_CLIENT_ATTRIB_STACK_DEPTH, now.depth) &&
           readPointer(GL_FEEDBACK_BUFFER_POINTER, now.feedback) &&
           readPointer(GL_SELECTION_BUFFER_POINTER, now.selection);
}

void pushEntry(ContextState &state)
{
    try {
        std::vector<Binding *> entry;
        for (Slot &slot : state.slots)
            if (slot.binding)
                entry.push_back(slot.binding);
        state.stack.push_back(std::move(entry));
    } catch (const std::bad_alloc &) {
        // The GL's entry may name any binding now: none is freed before teardown.
        state.keepAll = true;
        return;
    }
    for (Binding *binding : state.stack.back())
        use(binding, 1);
}

void popEntry(ContextState &state)
{
    for (Binding *binding : state.stack.back())
        use(binding, -1);
    state.stack.pop_back();
}

void releaseBinding(JNIEnv *env, Binding &binding)
{
    if (env && binding.array)
        env->DeleteGlobalRef(binding.array);
    std::free(binding.memory);
    binding.array = nullptr;
    binding.memory = nullptr;
}

// Drops the bindings that neither a slot nor a stacked entry names.
void collect(JNIEnv *env, ContextState &state)
{
    if (state.keepAll)
        return;
    auto unused = [env](std::unique_ptr<Binding> &binding) {
        if (binding->uses > 0)
            return false;
        releaseBinding(env, *binding);
        return true;
    };
    auto &all = state.bindings;
    all.erase(std::remove_if(all.begin(), all.end(), unused), all.end());
}

void releaseAll(JNIEnv *env, ContextState &state)
{
    for (auto &binding : state.bindings)
        releaseBinding(env, *binding);
    state.bindings.clear();
    state.slots.assign(state.slots.size(), Slot{});
    state.stack.clear();
    releaseBuffer(env, state.feedback);
    releaseBuffer(env, state.selection);
    state.indices = {};
    state.gone = true;
}

// Registry of the states by GLX context; never destroyed, since Java threads
// may still call in while the process exits.
struct Registry {
    std::mutex lock;
    std::unordered_map<jlong, std::shared_ptr<ContextState>> states;
    std::atomic<uint64_t> generation{1};
};
Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

// Mesa's own current context: a thread-local read, where GLVND's
// glXGetCurrentContext costs a system call (it checks for a fork) at every
// call. Only a hint that the current context is still the one this thread
// last asked GLX about; null where the GL is not Mesa's.
using MesaContext = void *(*)();
std::atomic<MesaContext> mesaContextEntry{nullptr};
std::atomic<bool> mesaContextSought{false};

void *mesaContext()
{
    MesaContext entry = mesaContextEntry.load(std::memory_order_relaxed);
    return entry ? entry() : nullptr;
}

// Looks for it once a GL context exists, without loading anything.
void seekMesaContext()
{
    if (mesaContextSought.exchange(true))
        return;
    if (void *glapi = dlopen("libglapi.so.0", RTLD_LAZY | RTLD_NOLOAD))
        mesaContextEntry.store(reinterpret_cast<MesaContext>(dlsym(glapi, "_glapi_get_context")));
}

// What this thread last found for its current context (also that nothing
// was kept for it), valid while no state was made or torn down.
struct Recent {
    jlong key = 0;
    void *mesa = nullptr;
    uint64_t generation = 0;
    std::shared_ptr<ContextState> state;
};
thread_local Recent recent;

std::shared_ptr<ContextState> lookup(jlong key, void *mesa, JNIEnv *env)
{
    Registry &r = registry();
    uint64_t generation = r.generation.load(std::memory_order_acquire);
    if (recent.key == key && recent.generation == generation && (recent.state || !env))
        return recent.state;
    std::shared_ptr<ContextState> state;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.states.find(key);
        if (it != r.states.end()) {
            state = it->second;
        } else if (int units = env && haveQueries() ? textureUnits() : 0) {
            try {
                state = std::make_shared<ContextState>();
                env->GetJavaVM(&state->vm);
                state->units = units;
                state->slots.resize(kTexCoord + state->units);
                state->readSlots.resize(state->slots.size());
                r.states.emplace(key, state);
            } catch (const std::bad_alloc &) {
                throwOutOfMemory(env, "GL client state", sizeof(ContextState));
                return nullptr;
            }
            // Other threads may hold "nothing kept" for this context.
            generation = r.generation.fetch_add(1, std::memory_order_acq_rel) + 1;
        }
    }
    recent = Recent{key, mesa, generation, state};
    return state;
}

// Called by the context library right before it destroys a context.
void contextTeardown(void *, void *glxContext)
{
    jlong key = static_cast<jlong>(reinterpret_cast<intptr_t>(glxContext));
    Registry &r = registry();
    std::shared_ptr<ContextState> state;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.states.find(key);
        if (it == r.states.end())
            return;
        state = std::move(it->second);
        r.states.erase(it);
        r.generation.fetch_add(1, std::memory_order_acq_rel);
    }
    if (recent.state == state)
        recent = Recent{};
    std::lock_guard<std::mutex> guard(state->lock);
    JNIEnv *env = nullptr;
    if (state->vm && state->vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_2) != JNI_OK)
        env = nullptr;
    releaseAll(env, *state);
}

// Registers the teardown with the context library while this library is loaded.
struct TeardownRegistration {
    TeardownRegistration() { tarvekSetContextTeardown(&contextTeardown); }
    ~TeardownRegistration() { tarvekSetContextTeardown(nullptr); }
} teardownRegistration;

} // namespace

size_t letterBytes(char letter)
{
    return size_t(tarvek_letter_bytes(letter));
}

bool readPointer(GLenum pname, const void *&value)
{
    GetPointerv get = queryEntry(getPointervEntry, "glGetPointerv");
    void *pointer = const_cast<unsigned char *>(&noPointer);
    if (get)
        get(pname, &pointer);
    if (pointer == &noPointer)
        return false;
    value = pointer;
    return true;
}

void throwOutOfMemory(JNIEnv *env, const char *func, size_t bytes)
{
    if (env->ExceptionCheck())
        return;
    char text[160];
    std::snprintf(text, sizeof text, "%s: no memory for %zu bytes", func, bytes);
    throwText(env, "java/lang/OutOfMemoryError", text);
}

bool readInteger(GLenum pname, GLint &value)
{
    GetIntegerv get = queryEntry(getIntegervEntry, "glGetIntegerv");
    GLint answer = kNoAnswer;
    if (get)
        get(pname, &answer);
    if (answer == kNoAnswer)
        return false;
    value = answer;
    return true;
}

Held::Held(std::shared_ptr<ContextState> state) : state_(std::move(state))
{
    if (state_)
        guard_ = std::unique_lock<std::mutex>(state_->lock);
    // A state torn down while this thread waited is no state.
    if (state_ && state_->gone) {
        guard_ = {};
        state_.reset();
    }
}

Held find()
{
    // Drawing calls come often, also one per vertex: while Mesa's context is
    // the one last seen, GLX is not asked again.
    void *mesa = mesaContext();
    if (mesa && recent.mesa == mesa &&
        recent.generation == registry().generation.load(std::memory_order_acquire))
        return Held(recent.state);
    jlong key = GetCurrentGLContext();
    return Held(key ? lookup(key, mesa, nullptr) : nullptr);
}

Held findOrCreate(JNIEnv *env)
{
    if (Held held = find())
        return held;
    seekMesaContext();
    jlong key = GetCurrentGLContext();
    return Held(key ? lookup(key, mesaContext(), env) : nullptr);
}

Binding *newBinding(JNIEnv *env, ContextState &state, jarray array, char letter,
                    const char *func)
{
    if (array == nullptr)
        return nullptr;
    // The same Java array again keeps its memory: the GL's pointer stays as it was.
    for (auto &binding : state.bindings)
        if (binding->letter == letter && env->IsSameObject(binding->array, array))
            return binding.get();
    size_t bytes = static_cast<size_t>(env->GetArrayLength(array)) * letterBytes(letter);
    Binding *made = nullptr;
    try {
        state.bindings.push_back(std::make_unique<Binding>());
        made = state.bindings.back().get();
    } catch (const std::bad_alloc &) {
        throwOutOfMemory(env, func, sizeof(Binding));
        return nullptr;
    }
    made->letter = letter;
    made->bytes = bytes;
    made->memory = static_cast<unsigned char *>(std::calloc(bytes + kBindingSlack, 1));
    made->array = made->memory ? env->NewGlobalRef(array) : nullptr;
    if (!made->array) {
        releaseBinding(env, *made);
        state.bindings.pop_back();
        throwOutOfMemory(env, func, bytes + kBindingSlack);
        return nullptr;
    }
    return made;
}

Binding *bindingAt(ContextState &state, const void *pointer)
{
    auto *p = static_cast<const unsigned char *>(pointer);
    if (!p)
        return nullptr;
    for (auto &binding : state.bindings)
        if (binding->memory && p >= binding->memory &&
            p < binding->memory + binding->bytes + kBindingSlack)
            return binding.get();
    return nullptr;
}

void sync(JNIEnv *env, ContextState &state)
{
    // A GL that refuses to tell has refused the call too (between glBegin
    // and glEnd it refuses both): everything stays, and what the call was
    // given is dropped by the next sync the GL answers.
    Readback now;
    if (!readBack(state, now))
        return;
    // Units never client-active hold nothing and were not read.
    state.unitsSeen = now.unitsSeen;
    for (size_t i = 0; i < size_t(kTexCoord + now.unitsSeen); i++) {
        use(state.readSlots[i].binding, 1);
        use(state.slots[i].binding, -1);
        state.slots[i] = state.readSlots[i];
    }

    // An entry the GL pushed keeps what was current then; one it popped
    // (also one of a destroyed context whose address came back) frees it.
    size_t depth = std::clamp<GLint>(now.depth, 0, 64);
    while (state.stack.size() > depth)
        popEntry(state);
    while (state.stack.size() < depth && !state.keepAll)
        pushEntry(state);

    if (state.feedback.memory && now.feedback != state.feedback.memory)
        releaseBuffer(env, state.feedback);
    if (state.selection.memory && now.selection != state.selection.memory)
        releaseBuffer(env, state.selection);
    collect(env, state);
}

void releaseBuffer(JNIEnv *env, KeptBuffer &buffer)
{
    if (env && buffer.array)
        env->DeleteGlobalRef(buffer.array);
    std::free(buffer.memory);
    buffer = KeptBuffer{};
}

void settle(JNIEnv *env, KeptBuffer &current, KeptBuffer candidate, GLenum pname)
{
    // A GL that refuses the query refused the call: the candidate never reached it.
    const void *held = nullptr;
    if (candidate.memory && readPointer(pname, held) && held == candidate.memory) {
        releaseBuffer(env, current);
        current = candidate;
    } else {
        releaseBuffer(env, candidate);
    }
}

const char *slotName(const ContextState &, size_t slot, char *text, size_t size)
{
    if (slot < kTexCoord)
        return kQueries[slot].name;
    std::snprintf(text, size, "GL_TEXTURE_COORD_ARRAY of GL_TEXTURE%zu", slot - kTexCoord);
    return text;
}

} // namespace tarvek::kept
