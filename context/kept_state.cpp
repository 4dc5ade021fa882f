// The per-context mirror of what the GL keeps, its registry, the read-back
// after each call that may change it, and the release of everything kept
// when the context library destroys a context.
#include "kept_state.h"

#include <algorithm>
#include <cinttypes>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include <dlfcn.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl_counts.h"
#include "gl_queries.h"
#include "glj_internal.h"
#include "tarvek_glj.h"
#include "tarvek_lend.h"

namespace tarvek::kept {

namespace {

using GetIntegerv = void (*)(GLenum, GLint *);
using GetPointerv = void (*)(GLenum, void **);
using GetVertexAttribiv = void (*)(GLuint, GLenum, GLint *);
using GetVertexAttribPointerv = void (*)(GLuint, GLenum, void **);
using ClientActiveTexture = void (*)(GLenum);
using IsVertexArray = GLboolean (*)(GLuint);
std::atomic<GetIntegerv> getIntegervEntry{nullptr};
std::atomic<GetPointerv> getPointervEntry{nullptr};
std::atomic<GetVertexAttribiv> getAttribivEntry{nullptr};
std::atomic<GetVertexAttribPointerv> getAttribPointerEntry{nullptr};
std::atomic<ClientActiveTexture> clientActiveEntry{nullptr};
std::atomic<IsVertexArray> isVertexArrayEntry{nullptr};

// What a query is preset with: the GL leaves it where it refuses the query
// (between glBegin and glEnd, a pname it lacks), and glGetError, which would
// say so, would take the program's own error. No query of the mirror has a
// negative answer, and no GL pointer is the library's own static.
constexpr GLint kNoAnswer = INT32_MIN + 0x5A5A;
const unsigned char noPointer = 0;

constexpr int kMostUnits = 32;
constexpr int kMostAttribs = 64;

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

// Texture coordinate sets the client can address. Only queries the GL
// answers without an error, so that no error of the caller's is disturbed.
int textureUnits(int major, int minor)
{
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

// What the context is: false while the GL refuses to tell (glGetString
// answers null between glBegin and glEnd), when nothing is made yet.
bool describe(ContextState &state)
{
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    if (!version)
        return false;
    int major = 0, minor = 0;
    std::sscanf(version, "%d.%d", &major, &minor);
    state.version = major * 10 + minor;
    state.classic = !classicArraysGone(major, minor);
    state.units = state.classic ? textureUnits(major, minor) : 0;
    return !state.classic || state.units > 0;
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

// The GL's queries of one kind of classic client array.
struct SlotQueries {
    GLenum cap, pointer, size, type, stride, buffer;
    GLint fixedSize;   // where the GL has no size query
    int version;       // the GL version that has the array
    const char *name;
};
const SlotQueries kQueries[] = {
    {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
     GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_BUFFER_BINDING, 0, 11, "GL_VERTEX_ARRAY"},
    {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE,
     GL_NORMAL_ARRAY_BUFFER_BINDING, 3, 11, "GL_NORMAL_ARRAY"},
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
     GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_BUFFER_BINDING, 0, 11, "GL_COLOR_ARRAY"},
    {GL_INDEX_ARRAY, GL_INDEX_ARRAY_POINTER, 0, GL_INDEX_ARRAY_TYPE, GL_INDEX_ARRAY_STRIDE,
     GL_INDEX_ARRAY_BUFFER_BINDING, 1, 11, "GL_INDEX_ARRAY"},
    // Edge flags are one GLboolean each, with no type to ask for.
    {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_POINTER, 0, 0, GL_EDGE_FLAG_ARRAY_STRIDE,
     GL_EDGE_FLAG_ARRAY_BUFFER_BINDING, 1, 11, "GL_EDGE_FLAG_ARRAY"},
    {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_POINTER, 0, GL_FOG_COORD_ARRAY_TYPE,
     GL_FOG_COORD_ARRAY_STRIDE, GL_FOG_COORD_ARRAY_BUFFER_BINDING, 1, 14, "GL_FOG_COORD_ARRAY"},
    {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_POINTER, GL_SECONDARY_COLOR_ARRAY_SIZE,
     GL_SECONDARY_COLOR_ARRAY_TYPE, GL_SECONDARY_COLOR_ARRAY_STRIDE,
     GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING, 0, 14, "GL_SECONDARY_COLOR_ARRAY"},
    {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
     GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE,
     GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, 0, 11, "GL_TEXTURE_COORD_ARRAY"},
};

void use(Binding *binding, int delta)
{
    if (binding)
        binding->uses += delta;
}

bool readAttrib(GLuint index, GLenum pname, GLint &value)
{
    GetVertexAttribiv get = queryEntry(getAttribivEntry, "glGetVertexAttribiv");
    GLint answer = kNoAnswer;
    if (get)
        get(index, pname, &answer);
    if (answer == kNoAnswer)
        return false;
    value = answer;
    return true;
}

bool readAttribPointer(GLuint index, const void *&value)
{
    GetVertexAttribPointerv get = queryEntry(getAttribPointerEntry, "glGetVertexAttribPointerv");
    void *pointer = const_cast<unsigned char *>(&noPointer);
    if (get)
        get(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    if (pointer == &noPointer)
        return false;
    value = pointer;
    return true;
}

// The pointer's place in the library's memory, and what a draw reads there.
void place(Slot &now, GLint size, GLint type, GLint stride)
{
    now.offset = static_cast<const unsigned char *>(now.pointer) - now.binding->memory;
    now.elementBytes = type ? elementBytes(size, GLenum(type)) : 1;
    now.stride = stride > 0 ? size_t(stride) : now.elementBytes;
}

// One classic client array as the GL holds it now, into now (its enable
// kept unless withEnable); false, at the first query the GL refuses, when it
// does not tell.
bool readClassic(ContextState &state, Slot &now, const SlotQueries &q, bool withEnable)
{
    bool enabled = now.enabled;
    now = Slot{};
    now.enabled = enabled;
    // The pointer first: a GL that answers it answers the rest too (it
    // refuses them all only between glBegin and glEnd).
    if (!readPointer(q.pointer, now.pointer))
        return false;
    if (withEnable) {
        GLint on = 0;
        if (!readInteger(q.cap, on))
            return false;
        now.enabled = on != 0;
    }
    now.binding = bindingAt(state, now.pointer);
    if (!now.binding) {
        // Memory of someone else's, or an offset into a buffer of the GL's.
        return state.version < 15 || readInteger(q.buffer, now.buffer);
    }
    // Formats matter only where the library copies for the GL.
    GLint size = q.fixedSize, type = 0, stride = 0;
    if ((!q.fixedSize && !readInteger(q.size, size)) || (q.type && !readInteger(q.type, type)) ||
        !readInteger(q.stride, stride))
        return false;
    place(now, size, q.type ? type : 0, stride);
    return true;
}

bool readGeneric(ContextState &state, Slot &now, GLuint index, bool withEnable)
{
    bool enabled = now.enabled;
    now = Slot{};
    now.enabled = enabled;
    if (!readAttribPointer(index, now.pointer))
        return false;
    if (withEnable) {
        GLint on = 0;
        if (!readAttrib(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, on))
            return false;
        now.enabled = on != 0;
    }
    now.binding = bindingAt(state, now.pointer);
    if (!now.binding)
        return readAttrib(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, now.buffer);
    GLint size = 0, type = 0, stride = 0;
    if (!readAttrib(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, size) ||
        !readAttrib(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, type) ||
        !readAttrib(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, stride))
        return false;
    place(now, size, type, stride);
    return true;
}

// Whether the generic attributes can be asked now: a core context answers
// them only with a vertex array object bound.
bool genericReadable(const ContextState &state)
{
    return state.version >= 20 && (state.classic || state.vertexArray != 0);
}

// The client-active unit, learnt when the GL tells; false when it refuses.
bool readActiveUnit(ContextState &state)
{
    if (state.units <= 1) {
        state.activeUnit = 0;
        return true;
    }
    GLint active = GL_TEXTURE0;
    if (!readInteger(GL_CLIENT_ACTIVE_TEXTURE, active))
        return false;
    state.activeUnit = std::clamp<int>(active - GL_TEXTURE0, 0, state.units - 1);
    state.unitsSeen = std::max(state.unitsSeen, state.activeUnit + 1);
    return true;
}

// Generic attributes beyond those the GL has are no slot of it.
bool growAttribs(ContextState &state, size_t index)
{
    if (state.attribs < 0) {
        GLint most = 0;
        if (state.version < 20 || !readInteger(GL_MAX_VERTEX_ATTRIBS, most))
            return false; // asked again later, where the GL answers
        state.attribs = std::clamp<GLint>(most, 0, kMostAttribs);
    }
    if (index >= size_t(state.attribs))
        return false;
    if (state.attribSlots.size() <= index) {
        try {
            state.attribSlots.resize(index + 1);
            state.readAttribs.resize(index + 1);
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    return true;
}

// Takes the read slot into the mirror.
void take(ContextState &state, Slot &mirror, const Slot &read)
{
    use(read.binding, 1);
    use(mirror.binding, -1);
    int work = int(read.drawWork()) - int(mirror.drawWork());
    if (work)
        state.drawWork.fetch_add(work, std::memory_order_relaxed);
    mirror = read;
}

// The bindings the slots name now; may throw std::bad_alloc.
std::vector<Binding *> namedBindings(const ContextState &state)
{
    std::vector<Binding *> named;
    for (const Slot &slot : state.slots)
        if (slot.binding)
            named.push_back(slot.binding);
    for (const Slot &slot : state.attribSlots)
        if (slot.binding)
            named.push_back(slot.binding);
    return named;
}

void pushEntry(ContextState &state)
{
    try {
        state.stack.push_back(namedBindings(state));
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

// A vertex array object that is bound no more keeps what its arrays name.
void leaveVertexArray(ContextState &state, GLint left)
{
    std::vector<Binding *> named;
    try {
        named = namedBindings(state);
        if (named.empty())
            return;
        auto &entry = state.vertexArrays[left];
        entry.insert(entry.end(), named.begin(), named.end());
    } catch (const std::bad_alloc &) {
        state.keepAll = true;
        return;
    }
    for (Binding *binding : named)
        use(binding, 1);
}

void enterVertexArray(ContextState &state, GLint entered)
{
    auto it = state.vertexArrays.find(entered);
    if (it == state.vertexArrays.end())
        return;
    // What its arrays name again is counted by the slots read back now.
    for (Binding *binding : it->second)
        use(binding, -1);
    state.vertexArrays.erase(it);
}

void releaseBinding(JNIEnv *env, Binding &binding)
{
    if (env && binding.array)
        env->DeleteGlobalRef(binding.array);
    if (!binding.direct)
        std::free(binding.memory);
    binding.array = nullptr;
    binding.memory = nullptr;
}

// Drops the bindings that nothing names.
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
    state.attribSlots.assign(state.attribSlots.size(), Slot{});
    state.stack.clear();
    state.vertexArrays.clear();
    releaseBuffer(env, state.feedback);
    releaseBuffer(env, state.selection);
    state.indices = {};
    state.drawWork.store(0, std::memory_order_relaxed);
    state.gone = true;
}

// What a whole read-back finds besides the slots, which go to readSlots
// and readAttribs.
struct Readback {
    int unitsSeen = 1;
    GLint depth = 0;
    GLint vertexArray = 0;
    const void *feedback = nullptr, *selection = nullptr;
};

// False when the GL refused a query: then nothing it tells can be trusted to
// be the state after the call, and the mirror must not act on it.
bool readBack(ContextState &state, Readback &now)
{
    if (state.version >= 30 && !readInteger(GL_VERTEX_ARRAY_BINDING, now.vertexArray))
        return false;
    now.unitsSeen = state.unitsSeen;
    if (state.classic) {
        for (int kind = 0; kind < kClassicKinds; kind++)
            if (kQueries[kind].version <= state.version &&
                !readClassic(state, state.readSlots[kind], kQueries[kind], true))
                return false;
        // Only units that were ever client-active can hold an array of the library's.
        ClientActiveTexture active = state.units > 1 ? clientActiveEntry.load() : nullptr;
        GLint wasActive = GL_TEXTURE0;
        if (active && !readInteger(GL_CLIENT_ACTIVE_TEXTURE, wasActive))
            return false;
        now.unitsSeen =
            std::clamp<int>(wasActive - GL_TEXTURE0 + 1, state.unitsSeen, state.units);
        bool told = true;
        for (int unit = 0; told && unit < now.unitsSeen; unit++) {
            if (now.unitsSeen > 1)
                active(GL_TEXTURE0 + unit);
            told = readClassic(state, state.readSlots[kTexCoord + unit], kQueries[kTexCoord],
                               true);
        }
        if (now.unitsSeen > 1)
            active(wasActive);
        if (!told || !readInteger(GL_CLIENT_ATTRIB_STACK_DEPTH, now.depth) ||
            !readPointer(GL_FEEDBACK_BUFFER_POINTER, now.feedback) ||
            !readPointer(GL_SELECTION_BUFFER_POINTER, now.selection))
            return false;
        state.activeUnit = std::max(0, int(wasActive - GL_TEXTURE0));
    }
    GLint bound = state.vertexArray;
    state.vertexArray = now.vertexArray; // for the readability of the attributes
    bool generic = genericReadable(state);
    state.vertexArray = bound;
    for (size_t i = 0; i < state.attribSlots.size(); i++) {
        state.readAttribs[i] = Slot{};
        if (generic && !readGeneric(state, state.readAttribs[i], GLuint(i), true))
            return false;
    }
    return true;
}

void syncAll(JNIEnv *env, ContextState &state)
{
    // A GL that refuses to tell has refused the call too (between glBegin
    // and glEnd it refuses both): everything stays, and what the call was
    // given is dropped by the next read-back the GL answers.
    Readback now;
    if (!readBack(state, now))
        return;
    if (now.vertexArray != state.vertexArray) {
        leaveVertexArray(state, state.vertexArray);
        enterVertexArray(state, now.vertexArray);
        state.vertexArray = now.vertexArray;
    }
    // Units never client-active hold nothing and were not read.
    state.unitsSeen = now.unitsSeen;
    if (state.classic)
        for (size_t i = 0; i < size_t(kTexCoord + now.unitsSeen); i++)
            take(state, state.slots[i], state.readSlots[i]);
    for (size_t i = 0; i < state.attribSlots.size(); i++)
        take(state, state.attribSlots[i], state.readAttribs[i]);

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
}

// Reads back one array; false where the GL refused.
bool syncOne(ContextState &state, int which, bool withEnable)
{
    if (which >= TARVEK_KEPT_ATTRIB) {
        size_t index = size_t(which - TARVEK_KEPT_ATTRIB);
        if (!genericReadable(state) || !growAttribs(state, index))
            return false;
        Slot read = state.attribSlots[index];
        if (!readGeneric(state, read, GLuint(index), withEnable))
            return false;
        take(state, state.attribSlots[index], read);
        return true;
    }
    if (!state.classic || which < 0 || kQueries[std::min(which, kTexCoord)].version > state.version)
        return false;
    size_t slot = size_t(which);
    if (which == TARVEK_KEPT_TEXTURE_COORD) {
        if (!readActiveUnit(state))
            return false;
        slot = size_t(kTexCoord + state.activeUnit);
    }
    Slot read = state.slots[slot];
    if (!readClassic(state, read, kQueries[std::min(which, kTexCoord)], withEnable))
        return false;
    take(state, state.slots[slot], read);
    return true;
}

enum class Took { Nothing, Format, Unknown };

// The mirror's slot as a pointer call of format leaves it with pointer, in
// the memory of binding; false for a format the call has no argument of.
bool formatted(const Slot &mirror, bool generic, const SlotQueries &q, const TarvekKeptFormat &format,
               const void *pointer, Binding *binding, Slot &read)
{
    GLint size = !generic && q.fixedSize ? q.fixedSize : format.size;
    GLint type = generic || q.type ? format.type : 0;
    if (size < 0 || type < 0 || format.stride < 0)
        return false;
    read = mirror;
    read.pointer = pointer;
    read.binding = binding;
    read.buffer = 0;
    place(read, size, type, format.stride);
    return true;
}

bool sameFormat(const Slot &a, const Slot &b)
{
    return a.binding == b.binding && a.elementBytes == b.elementBytes && a.stride == b.stride;
}

// What a pointer call that gave the GL the library's memory given (null
// for none) left, learnt from its pointer alone where that tells: the
// memory and format the mirror holds already, given again, change nothing
// whether the GL took the call or not, and nothing is asked; memory of the
// library's that the array did not hold before means the GL took the call,
// with the format it gave; the same memory with the format the mirror has
// means nothing changed either way. Anything else is read back.
Took tookFormat(ContextState &state, int which, const TarvekKeptFormat &format, const void *given)
{
    const bool generic = which >= TARVEK_KEPT_ATTRIB;
    const GLuint index = generic ? GLuint(which - TARVEK_KEPT_ATTRIB) : 0;
    if (generic ? !genericReadable(state) || !growAttribs(state, index)
                : !state.classic || which < 0 || which > kTexCoord ||
                      kQueries[which].version > state.version)
        return Took::Unknown;
    const SlotQueries &q = kQueries[generic ? 0 : which];
    Slot read;
    // Which unit's coordinates a call sets is the GL's to tell.
    if (which != kTexCoord && given) {
        Slot *mirror = slotOf(state, which);
        if (mirror && mirror->binding && mirror->pointer == given && mirror->binding->memory == given &&
            formatted(*mirror, generic, q, format, given, mirror->binding, read) && sameFormat(read, *mirror))
            return Took::Nothing;
    }
    if (which == kTexCoord && !readActiveUnit(state))
        return Took::Nothing;
    Slot *mirror = slotOf(state, which);
    const void *pointer = nullptr;
    if (!mirror || !(generic ? readAttribPointer(index, pointer) : readPointer(q.pointer, pointer)))
        return Took::Nothing; // refused, and so was the call
    Binding *binding = bindingAt(state, pointer);
    if (!binding || !formatted(*mirror, generic, q, format, pointer, binding, read))
        return Took::Unknown;
    if (pointer == mirror->pointer)
        return sameFormat(read, *mirror) ? Took::Nothing : Took::Unknown;
    take(state, *mirror, read);
    return Took::Format;
}

// Registry of the states by GLX context; never destroyed, since Java threads
// may still call in while the process exits.
struct Registry {
    std::mutex lock;
    std::unordered_map<jlong, std::shared_ptr<ContextState>> states;
};
// Bumped whenever a state is made or torn down. Apart from the registry, so
// that a draw reads it with no guard of a function's static.
std::atomic<uint64_t> generation{1};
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
    if (mesaContextSought.load(std::memory_order_relaxed) || mesaContextSought.exchange(true))
        return;
    if (void *glapi = dlopen("libglapi.so.0", RTLD_LAZY | RTLD_NOLOAD))
        mesaContextEntry.store(reinterpret_cast<MesaContext>(dlsym(glapi, "_glapi_get_context")));
}

// What this thread last found for its current context (also that nothing
// was kept for it), valid while no state was made or torn down. Plain values
// of the initial-exec model, which a draw reads directly from the thread's
// block; recentHeld keeps the state alive while this thread holds it.
struct Recent {
    jlong key;
    void *mesa;
    uint64_t generation;
    ContextState *state;
};
thread_local Recent recent __attribute__((tls_model("initial-exec"))) = {0, nullptr, 0, nullptr};
thread_local std::shared_ptr<ContextState> recentHeld;

void remember(jlong key, void *mesa, uint64_t at, std::shared_ptr<ContextState> state)
{
    recent = Recent{key, mesa, at, state.get()};
    recentHeld = std::move(state);
}
thread_local uint64_t drawsBroughtOver = 0;

bool haveQueries()
{
    return queryEntry(getIntegervEntry, "glGetIntegerv") &&
           queryEntry(getPointervEntry, "glGetPointerv");
}

ContextState *lookup(jlong key, void *mesa, JNIEnv *env)
{
    Registry &r = registry();
    uint64_t at = generation.load(std::memory_order_acquire);
    if (recent.key == key && recent.generation == at && (recent.state || !env)) {
        recent.mesa = mesa;
        return recent.state;
    }
    std::shared_ptr<ContextState> state;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.states.find(key);
        if (it != r.states.end()) {
            state = it->second;
        } else if (env && haveQueries()) {
            try {
                auto made = std::make_shared<ContextState>();
                if (describe(*made)) {
                    env->GetJavaVM(&made->vm);
                    made->slots.resize(kTexCoord + made->units);
                    made->readSlots.resize(made->slots.size());
                    r.states.emplace(key, made);
                    state = std::move(made);
                }
            } catch (const std::bad_alloc &) {
                throwOutOfMemory(env, "GL client state", sizeof(ContextState));
                return nullptr;
            }
            // Other threads may hold "nothing kept" for this context.
            if (state)
                at = generation.fetch_add(1, std::memory_order_acq_rel) + 1;
        }
    }
    remember(key, mesa, at, std::move(state));
    return recent.state;
}

ContextState *findState()
{
    // Drawing calls come often, also one per vertex: while Mesa's context is
    // the one last seen, GLX is not asked again.
    void *mesa = mesaContext();
    const Recent &seen = recent;
    if (mesa && seen.mesa == mesa && seen.generation == generation.load(std::memory_order_acquire))
        return seen.state;
    jlong key = GetCurrentGLContext();
    if (!key)
        return nullptr;
    // A context is current, so Mesa's dispatch is loaded if the GL is Mesa's:
    // a draw before any call that keeps state (no mirror made yet) takes the
    // fast path from its second call on.
    if (!mesa) {
        seekMesaContext();
        mesa = mesaContext();
    }
    return lookup(key, mesa, nullptr);
}

ContextState *findOrMake(JNIEnv *env)
{
    if (ContextState *state = findState())
        return state;
    seekMesaContext();
    jlong key = GetCurrentGLContext();
    return key ? lookup(key, mesaContext(), env) : nullptr;
}

// Locks a found state; null for a state torn down while this thread waited.
TarvekKeptState *hold(ContextState *state)
{
    if (!state)
        return nullptr;
    state->lock.lock();
    if (state->gone) {
        state->lock.unlock();
        return nullptr;
    }
    return reinterpret_cast<TarvekKeptState *>(state);
}

// A binding for a Java array or direct buffer; null with an exception
// pending when the memory or reference cannot be had. The state owns it; it
// is dropped by the next read-back unless the GL took its memory.
Binding *newBinding(JNIEnv *env, ContextState &state, jobject array, char letter,
                    unsigned char *direct, const char *func)
{
    // The same Java array again keeps its memory: the GL's pointer stays as it was.
    for (auto &binding : state.bindings)
        if (binding->letter == letter && (!direct || binding->memory == direct) &&
            bool(direct) == binding->direct && env->IsSameObject(binding->array, array))
            return binding.get();
    Binding *made = nullptr;
    try {
        state.bindings.push_back(std::make_unique<Binding>());
        made = state.bindings.back().get();
    } catch (const std::bad_alloc &) {
        throwOutOfMemory(env, func, sizeof(Binding));
        return nullptr;
    }
    made->letter = letter;
    made->direct = direct != nullptr;
    size_t bytes = 0;
    if (direct) {
        made->memory = direct;
    } else {
        bytes = static_cast<size_t>(env->GetArrayLength(static_cast<jarray>(array))) *
                letterBytes(letter);
        made->bytes = bytes;
        made->memory = static_cast<unsigned char *>(std::calloc(bytes + kBindingSlack, 1));
    }
    made->array = made->memory ? env->NewGlobalRef(array) : nullptr;
    if (!made->array) {
        releaseBinding(env, *made);
        state.bindings.pop_back();
        throwOutOfMemory(env, func, bytes + kBindingSlack);
        return nullptr;
    }
    return made;
}

// Whether a buffer is bound to GL_ARRAY_BUFFER, with the exception thrown if so.
// The buffer bound to a target, asked only of a GL that has the target, so
// that no query raises an error.
GLint boundBufferOf(const ContextState &state, unsigned binding)
{
    int since = binding == GL_PIXEL_PACK_BUFFER_BINDING || binding == GL_PIXEL_UNPACK_BUFFER_BINDING
                    ? 21
                    : 15;
    return state.version >= since ? boundBuffer(binding) : 0;
}

const char *targetName(unsigned target);

bool refusedForBuffer(JNIEnv *env, GLint name, const char *func, const char *param,
                      unsigned target, const char *what = "a Java array")
{
    if (name == 0)
        return false;
    char text[256];
    std::snprintf(text, sizeof text, "%s: %s is %s while buffer %d is bound to %s", func, param,
                  what, int(name), targetName(target));
    throwText(env, "java/lang/IllegalStateException", text);
    return true;
}

bool refusedForArrayBuffer(JNIEnv *env, const ContextState &state, const char *func,
                           const char *param, const char *what = "a Java array")
{
    return refusedForBuffer(env, boundBufferOf(state, GL_ARRAY_BUFFER_BINDING), func, param,
                            GL_ARRAY_BUFFER, what);
}

const char *targetName(unsigned target)
{
    switch (target) {
    case GL_ARRAY_BUFFER: return "GL_ARRAY_BUFFER";
    case GL_ELEMENT_ARRAY_BUFFER: return "GL_ELEMENT_ARRAY_BUFFER";
    case GL_PIXEL_PACK_BUFFER: return "GL_PIXEL_PACK_BUFFER";
    case GL_PIXEL_UNPACK_BUFFER: return "GL_PIXEL_UNPACK_BUFFER";
    default: return "its target";
    }
}

} // namespace

// Called by the context library right before it destroys a context.
void contextTeardown(void *glxContext)
{
    jlong key = static_cast<jlong>(reinterpret_cast<intptr_t>(glxContext));
    Registry &r = registry();
    std::shared_ptr<ContextState> state;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        // Every thread asks again: a new context may get this one's Mesa
        // context, and so its fast path's answer, also where nothing was kept.
        generation.fetch_add(1, std::memory_order_acq_rel);
        auto it = r.states.find(key);
        if (it == r.states.end())
            return;
        state = std::move(it->second);
        r.states.erase(it);
    }
    if (recent.state == state.get())
        remember(0, nullptr, 0, nullptr);
    std::lock_guard<std::mutex> guard(state->lock);
    JNIEnv *env = nullptr;
    if (state->vm && state->vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_2) != JNI_OK)
        env = nullptr;
    releaseAll(env, *state);
}

ContextState &of(TarvekKeptState *state)
{
    return *reinterpret_cast<ContextState *>(state);
}

size_t letterBytes(char letter)
{
    // A heap CharBuffer's array: chars, which no Java array of the GL's forms is.
    return letter == 'C' ? sizeof(jchar) : size_t(tarvek_letter_bytes(letter));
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

void throwOutOfMemory(JNIEnv *env, const char *func, size_t bytes)
{
    if (env->ExceptionCheck())
        return;
    char text[160];
    std::snprintf(text, sizeof text, "%s: no memory for %zu bytes", func, bytes);
    throwText(env, "java/lang/OutOfMemoryError", text);
}

Binding *bindingAt(ContextState &state, const void *pointer)
{
    auto *p = static_cast<const unsigned char *>(pointer);
    if (!p)
        return nullptr;
    for (auto &binding : state.bindings) {
        if (!binding->memory)
            continue;
        // A direct buffer is known only at the address it was given at.
        if (binding->direct ? p == binding->memory
                            : p >= binding->memory &&
                                  p < binding->memory + binding->bytes + kBindingSlack)
            return binding.get();
    }
    return nullptr;
}

Slot *slotOf(ContextState &state, int which)
{
    if (which >= TARVEK_KEPT_ATTRIB) {
        size_t index = size_t(which - TARVEK_KEPT_ATTRIB);
        return index < state.attribSlots.size() ? &state.attribSlots[index] : nullptr;
    }
    if (which == TARVEK_KEPT_TEXTURE_COORD)
        which = kTexCoord + state.activeUnit;
    return which >= 0 && size_t(which) < state.slots.size() ? &state.slots[size_t(which)] : nullptr;
}

const char *slotName(const ContextState &state, const Slot &slot, char *text, size_t size)
{
    if (&slot >= state.attribSlots.data() && &slot < state.attribSlots.data() + state.attribSlots.size()) {
        std::snprintf(text, size, "generic attribute %zu", size_t(&slot - state.attribSlots.data()));
        return text;
    }
    size_t index = size_t(&slot - state.slots.data());
    if (index < size_t(kTexCoord))
        return kQueries[index].name;
    std::snprintf(text, size, "GL_TEXTURE_COORD_ARRAY of GL_TEXTURE%zu", index - kTexCoord);
    return text;
}

GLint boundBuffer(GLenum binding)
{
    GLint name = 0;
    return readInteger(binding, name) ? name : 0;
}

void releaseBuffer(JNIEnv *env, KeptBuffer &buffer)
{
    if (env && buffer.array)
        env->DeleteGlobalRef(buffer.array);
    std::free(buffer.memory);
    buffer = KeptBuffer{};
}

void countDraw()
{
    drawsBroughtOver++;
}

} // namespace tarvek::kept

using namespace tarvek::kept;
using tarvek::throwText;
using tarvek::throwShortArray;

extern "C" {

TARVEK_EXPORT TarvekKeptState *tarvekKeptFind(void)
{
    return hold(findState());
}

TARVEK_EXPORT TarvekKeptState *tarvekKeptHold(JNIEnv *env)
{
    return hold(findOrMake(env));
}

TARVEK_EXPORT TarvekKeptState *tarvekKeptFindForDraw(void)
{
    ContextState *state = findState();
    // Only this context's thread changes the count; a teardown clears it.
    if (!state || state->drawWork.load(std::memory_order_relaxed) == 0)
        return nullptr;
    return hold(state);
}

TARVEK_EXPORT void tarvekKeptLetGo(TarvekKeptState *state)
{
    if (state)
        of(state).lock.unlock();
}

TARVEK_EXPORT jint tarvekKeptBoundBuffer(JNIEnv *env, unsigned binding)
{
    ContextState *state = findOrMake(env);
    return state ? boundBufferOf(*state, binding) : 0;
}

TARVEK_EXPORT int tarvekKeptRefuseBound(JNIEnv *env, const char *func, const char *param,
                                        jobject array, unsigned target, unsigned binding)
{
    return !array || !refusedForBuffer(env, tarvekKeptBoundBuffer(env, binding), func, param,
                                       target);
}

TARVEK_EXPORT int tarvekKeptOffset(JNIEnv *env, const char *func, const char *param,
                                   jlong offset, unsigned target, unsigned binding)
{
    char text[256];
    if (offset < 0) {
        std::snprintf(text, sizeof text, "%s: %s is a negative offset (%" PRId64 ")", func, param,
                      int64_t(offset));
        throwText(env, "java/lang/IllegalArgumentException", text);
        return 0;
    }
    if (boundBuffer(binding) != 0)
        return 1;
    std::snprintf(text, sizeof text, "%s: %s is an offset while no buffer is bound to %s", func,
                  param, targetName(target));
    throwText(env, "java/lang/IllegalStateException", text);
    return 0;
}

TARVEK_EXPORT int tarvekKeptPoint(JNIEnv *env, TarvekKeptState *held, const char *func,
                                  const char *param, jarray array, char letter,
                                  const void **memory)
{
    ContextState &state = of(held);
    *memory = nullptr;
    if (!array)
        return 1;
    if (refusedForArrayBuffer(env, state, func, param))
        return 0;
    Binding *binding = newBinding(env, state, array, letter, nullptr, func);
    if (!binding)
        return 0;
    *memory = binding->memory;
    return 1;
}

TARVEK_EXPORT int tarvekKeptPointBuffer(JNIEnv *env, TarvekKeptState *held, const char *func,
                                        const char *param, jobject buffer, jlong address)
{
    ContextState &state = of(held);
    // A null buffer with one bound to GL_ARRAY_BUFFER is its offset 0.
    if (!buffer)
        return 1;
    if (refusedForArrayBuffer(env, state, func, param, "a direct buffer"))
        return 0;
    auto *at = reinterpret_cast<unsigned char *>(static_cast<intptr_t>(address));
    return at == nullptr || newBinding(env, state, buffer, 'B', at, func) != nullptr;
}

TARVEK_EXPORT void tarvekKeptFollow(JNIEnv *env, TarvekKeptState *held, int change, int which)
{
    ContextState &state = of(held);
    switch (change) {
    case TARVEK_KEPT_POINTER:
    case TARVEK_KEPT_ENABLE:
        // A pointer call sets no enable; an enable may name an array never
        // read, so it reads the whole slot.
        if (!syncOne(state, which, change == TARVEK_KEPT_ENABLE))
            return;
        break;
    case TARVEK_KEPT_ACTIVE_UNIT:
        readActiveUnit(state);
        return;
    default:
        syncAll(env, state);
        break;
    }
    collect(env, state);
}

TARVEK_EXPORT void tarvekKeptFollowPointer(JNIEnv *env, TarvekKeptState *held, int which,
                                           const TarvekKeptFormat *format, const void *given)
{
    ContextState &state = of(held);
    switch (tookFormat(state, which, *format, given)) {
    case Took::Nothing:
        return;
    case Took::Unknown:
        if (!syncOne(state, which, false))
            return;
        break;
    case Took::Format:
        break;
    }
    collect(env, state);
}

TARVEK_EXPORT void tarvekKeptForgetVertexArrays(JNIEnv *env, TarvekKeptState *held,
                                                const int32_t *names, int32_t n)
{
    ContextState &state = of(held);
    // A GL that refuses the query (between glBegin and glEnd) refused the
    // call too, and would answer no name an object.
    GLint bound = 0;
    if (state.version < 30 || !readInteger(GL_VERTEX_ARRAY_BINDING, bound))
        return;
    // The bound one deleted, the GL bound object 0: the read-back leaves it
    // as it leaves any, its arrays kept under its name.
    bool forgot = bound != state.vertexArray;
    if (forgot)
        syncAll(env, state);
    IsVertexArray isObject = tarvek::queryEntry(isVertexArrayEntry, "glIsVertexArray");
    for (int32_t i = 0; isObject && i < n; i++) {
        auto it = state.vertexArrays.find(GLint(names[i]));
        // Only a name the GL no longer has was deleted; object 0 never is.
        if (names[i] == 0 || it == state.vertexArrays.end() || isObject(GLuint(names[i])))
            continue;
        for (Binding *binding : it->second)
            use(binding, -1);
        state.vertexArrays.erase(it);
        forgot = true;
    }
    if (forgot)
        collect(env, state);
}

TARVEK_EXPORT jobject tarvekKeptArrayAt(TarvekKeptState *held, const void *pointer, char letter)
{
    ContextState &state = of(held);
    if (!pointer)
        return nullptr;
    Binding *binding = bindingAt(state, pointer);
    if (binding && !binding->direct && binding->letter == letter)
        return binding->array;
    if (pointer == state.feedback.memory && letter == 'F')
        return state.feedback.array;
    if (pointer == state.selection.memory && letter == 'I')
        return state.selection.array;
    return nullptr;
}

TARVEK_EXPORT uint64_t tarvekKeptDrawsBroughtOver(void)
{
    return drawsBroughtOver;
}

} // extern "C"
