// What a draw reads of the kept client arrays, brought over from the Java
// arrays into the library's memory just before the GL reads it; and the
// feedback and selection buffers, which the GL writes while it renders in
// those modes.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl_counts.h"
#include "gl_queries.h"
#include "kept_state.h"
#include "tarvek_lend.h"

namespace tarvek::kept {

namespace {

using GetVertexAttribiv = void (*)(GLuint, GLenum, GLint *);
using GetBufferSubData = void (*)(GLenum, GLintptr, GLsizeiptr, void *);
std::atomic<GetVertexAttribiv> getAttribivEntry{nullptr};
std::atomic<GetBufferSubData> getBufferSubDataEntry{nullptr};

// Copies elements [first, first + count) of a Java array of the letter's type to `to`.
void copyElements(JNIEnv *env, jobject array, char letter, jsize first, jsize count, void *to)
{
    switch (letter) {
#define TARVEK_COPY(L, J, NAME)                                                                  \
    case L:                                                                                      \
        env->Get##NAME##ArrayRegion(static_cast<J##Array>(array), first, count,                 \
                                    static_cast<J *>(to));                                       \
        break;
        TARVEK_COPY('B', jbyte, Byte)
        TARVEK_COPY('S', jshort, Short)
        TARVEK_COPY('C', jchar, Char)
        TARVEK_COPY('I', jint, Int)
        TARVEK_COPY('F', jfloat, Float)
        TARVEK_COPY('D', jdouble, Double)
        TARVEK_COPY('Z', jboolean, Boolean)
        TARVEK_COPY('J', jlong, Long)
#undef TARVEK_COPY
    }
}

// Copies bytes [begin, end) of the binding's Java array into its memory,
// widened to whole elements.
void bringOver(JNIEnv *env, const Binding &binding, size_t begin, size_t end)
{
    size_t unit = letterBytes(binding.letter);
    size_t first = begin / unit, last = (end + unit - 1) / unit;
    copyElements(env, binding.array, binding.letter, static_cast<jsize>(first),
                 static_cast<jsize>(last - first), binding.memory + first * unit);
}

// The divisor of a generic attribute: 0 (one element a vertex) where the GL
// has none or does not tell.
GLint divisorOf(const ContextState &state, const Slot &slot)
{
    if (state.version < 33 || &slot < state.attribSlots.data() ||
        &slot >= state.attribSlots.data() + state.attribSlots.size())
        return 0;
    GLint divisor = 0;
    GetVertexAttribiv get = queryEntry(getAttribivEntry, "glGetVertexAttribiv");
    if (get)
        get(GLuint(&slot - state.attribSlots.data()), GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    return std::max<GLint>(divisor, 0);
}

// The elements [first, last] a draw reads of the slot: vertices, or the
// instances' elements by its divisor.
struct Range {
    int64_t first, last;
};
Range rangeOf(const ContextState &state, const Slot &slot, int64_t first, int64_t last,
              int64_t instances, int64_t baseInstance)
{
    GLint divisor = divisorOf(state, slot);
    if (divisor == 0)
        return {first, last};
    return {baseInstance, baseInstance + (std::max<int64_t>(instances, 1) - 1) / divisor};
}

// Checks one slot; false, with the exception thrown, when a draw must not
// reach the GL.
bool readable(JNIEnv *env, const ContextState &state, const Slot &slot, const char *func,
              Range range)
{
    char name[64];
    if (!slot.binding) {
        // An array the GL reads from its buffer, or memory of someone else's.
        if (slot.pointer || slot.buffer)
            return true;
        char text[160];
        std::snprintf(text, sizeof text, "%s: %s is enabled with no array", func,
                      slotName(state, slot, name, sizeof name));
        throwText(env, "java/lang/NullPointerException", text);
        return false;
    }
    if (slot.binding->direct)
        return true; // read in place, as from C memory
    if (range.first < 0) {
        char text[160];
        std::snprintf(text, sizeof text, "%s: %s is read from element %" PRId64, func,
                      slotName(state, slot, name, sizeof name), range.first);
        throwText(env, "java/lang/ArrayIndexOutOfBoundsException", text);
        return false;
    }
    uint64_t end = slot.offset + uint64_t(range.last) * slot.stride + slot.elementBytes;
    if (end > slot.binding->bytes) {
        size_t unit = letterBytes(slot.binding->letter);
        throwShortArray(env, func, slotName(state, slot, name, sizeof name),
                        jlong(slot.binding->bytes / unit), jlong((end + unit - 1) / unit));
        return false;
    }
    return true;
}

template <typename Each>
void forEachEnabled(ContextState &state, Each each)
{
    for (Slot &slot : state.slots)
        if (slot.enabled)
            each(slot);
    for (Slot &slot : state.attribSlots)
        if (slot.enabled)
            each(slot);
}

bool bringOverRange(JNIEnv *env, ContextState &state, const char *func, int64_t first,
                    int64_t last, int64_t instances, int64_t baseInstance)
{
    bool ok = true, any = false;
    forEachEnabled(state, [&](const Slot &slot) {
        if (!ok || !slot.drawWork())
            return;
        any = true;
        ok = readable(env, state, slot, func,
                      rangeOf(state, slot, first, last, instances, baseInstance));
    });
    if (!ok)
        return false;
    if (!any)
        return true;
    forEachEnabled(state, [&](const Slot &slot) {
        if (!slot.binding || slot.binding->direct)
            return;
        Range r = rangeOf(state, slot, first, last, instances, baseInstance);
        bringOver(env, *slot.binding, slot.offset + uint64_t(r.first) * slot.stride,
                  slot.offset + uint64_t(r.last) * slot.stride + slot.elementBytes);
    });
    countDraw();
    return true;
}

// Bytes of an index of the type; 0 for a type the GL refuses.
size_t indexBytes(uint32_t type)
{
    return size_t(tarvek_count_indextype(GLenum(type)));
}

// The smallest and largest of count indices of the type.
template <typename T>
void indexRange(const unsigned char *indices, int32_t count, uint32_t &low, uint32_t &high)
{
    const T *index = reinterpret_cast<const T *>(indices);
    T lo = index[0], hi = index[0];
    for (int32_t i = 1; i < count; i++) {
        lo = std::min(lo, index[i]);
        hi = std::max(hi, index[i]);
    }
    low = lo;
    high = hi;
}

// Copies the indices into the state's copy: from the Java array (from its
// element at byte offset on), or from the element array buffer. False with
// the exception pending.
bool copyIndices(JNIEnv *env, ContextState &state, const char *func, const TarvekKeptElements &e,
                 size_t need)
{
    size_t unit = e.array ? letterBytes(e.letter) : 1;
    size_t elements = (need + unit - 1) / unit;
    jsize first = 0;
    if (e.array) {
        jsize have = env->GetArrayLength(e.array);
        if (e.offset < 0 || e.offset / int64_t(unit) > have) {
            throwShortArray(env, func, "indices", have, e.offset / int64_t(unit));
            return false;
        }
        first = jsize(e.offset / int64_t(unit));
        if (elements > size_t(have - first)) {
            throwShortArray(env, func, "indices", have - first, jlong(elements));
            return false;
        }
    }
    try {
        state.indices.resize(elements * unit);
    } catch (const std::bad_alloc &) {
        throwOutOfMemory(env, func, elements * unit);
        return false;
    }
    if (e.array) {
        copyElements(env, e.array, e.letter, first, jsize(elements), state.indices.data());
        return true;
    }
    if (e.memory) {
        std::memcpy(state.indices.data(), e.memory, need);
        return true;
    }
    // An offset: the indices are the GL's; a copy tells which vertices they name.
    GLint size = 0;
    GetBufferSubData get = queryEntry(getBufferSubDataEntry, "glGetBufferSubData");
    using GetBufferParameteriv = void (*)(GLenum, GLenum, GLint *);
    static std::atomic<GetBufferParameteriv> sizeEntry{nullptr};
    GetBufferParameteriv getSize = queryEntry(sizeEntry, "glGetBufferParameteriv");
    if (getSize)
        getSize(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    if (!get || uint64_t(e.offset) + need > uint64_t(std::max<GLint>(size, 0))) {
        char text[192];
        std::snprintf(text, sizeof text,
                      "%s: indices at offset %" PRId64 " pass the end of the element array buffer "
                      "(%d bytes)", func, int64_t(e.offset), int(size));
        throwText(env, "java/lang/IndexOutOfBoundsException", text);
        return false;
    }
    get(GL_ELEMENT_ARRAY_BUFFER, GLintptr(e.offset), GLsizeiptr(need), state.indices.data());
    return true;
}

// A buffer the GL writes, with its Java array, or the exception pending.
bool makeBuffer(JNIEnv *env, KeptBuffer &made, const char *func, jarray array, jint size,
                size_t word)
{
    made.size = size;
    made.memory = std::calloc(size_t(std::max<jint>(size, 1)), word);
    made.array = made.memory ? env->NewGlobalRef(array) : nullptr;
    if (made.array)
        return true;
    releaseBuffer(env, made);
    throwOutOfMemory(env, func, size_t(std::max<jint>(size, 1)) * word);
    return false;
}

// Words of the selection buffer that hits hit records fill.
jint selectionWords(const GLuint *buffer, jint size, jint hits)
{
    int64_t words = 0;
    for (jint hit = 0; hit < hits && words < size; hit++)
        words += 3 + int64_t(buffer[words]);
    return jint(std::min<int64_t>(words, size));
}

} // namespace

} // namespace tarvek::kept

using namespace tarvek::kept;
using tarvek::throwText;
using tarvek::throwShortArray;

extern "C" {

TARVEK_EXPORT int tarvekKeptBringOver(JNIEnv *env, TarvekKeptState *held, const char *func,
                                      int64_t first, int64_t last, int64_t instances,
                                      int64_t baseInstance)
{
    return bringOverRange(env, of(held), func, first, last, instances, baseInstance);
}

TARVEK_EXPORT int tarvekKeptElementsBroughtOver(JNIEnv *env, TarvekKeptState *held,
                                                const char *func, const TarvekKeptElements *e,
                                                const void **indices)
{
    ContextState &state = of(held);
    *indices = e->array ? nullptr
               : e->memory ? e->memory
                           : reinterpret_cast<const void *>(static_cast<intptr_t>(e->offset));
    size_t bytes = indexBytes(e->type);
    // The GL refuses these before it reads an index or a vertex.
    if (e->count <= 0 || bytes == 0)
        return 1;
    if (!copyIndices(env, state, func, *e, size_t(e->count) * bytes))
        return 0;
    uint32_t low = 0, high = 0;
    const unsigned char *copy = state.indices.data();
    if (bytes == 1)
        indexRange<GLubyte>(copy, e->count, low, high);
    else if (bytes == 2)
        indexRange<GLushort>(copy, e->count, low, high);
    else
        indexRange<GLuint>(copy, e->count, low, high);
    if (!bringOverRange(env, state, func, int64_t(low) + e->baseVertex,
                        int64_t(high) + e->baseVertex, e->instances, e->baseInstance))
        return 0;
    if (e->array)
        *indices = copy;
    else if (e->memory)
        *indices = e->memory;
    return 1;
}

TARVEK_EXPORT int tarvekKeptKeepBuffer(JNIEnv *env, TarvekKeptState *held, int which,
                                       const char *func, jarray array, jint size,
                                       TarvekKeptBufferCall call, void *closure)
{
    ContextState &state = of(held);
    KeptBuffer &current = which == 0 ? state.feedback : state.selection;
    GLenum pname = which == 0 ? GL_FEEDBACK_BUFFER_POINTER : GL_SELECTION_BUFFER_POINTER;
    KeptBuffer candidate;
    if (array && size >= 0 && !makeBuffer(env, candidate, func, array, size, sizeof(GLuint)))
        return 0;
    call(closure, candidate.memory);
    // A GL that refuses the query refused the call: the candidate never reached it.
    const void *held_ = nullptr;
    if (candidate.memory && readPointer(pname, held_) && held_ == candidate.memory) {
        releaseBuffer(env, current);
        current = candidate;
    } else {
        releaseBuffer(env, candidate);
    }
    return 1;
}

TARVEK_EXPORT jint tarvekKeptRenderMode(JNIEnv *env, TarvekKeptState *held,
                                        TarvekKeptRenderModeCall call, void *closure)
{
    ContextState &state = of(held);
    // Only a buffer of the library's that the GL writes has anything to
    // give; a GL that refuses the queries refuses the mode change too.
    GLint leaving = GL_RENDER;
    const void *written = nullptr;
    if (readInteger(GL_RENDER_MODE, leaving) && leaving != GL_RENDER)
        readPointer(leaving == GL_FEEDBACK ? GL_FEEDBACK_BUFFER_POINTER
                                           : GL_SELECTION_BUFFER_POINTER,
                    written);
    jint result = call(closure);
    // What the GL wrote: result values or hit records, the whole buffer on overflow.
    if (leaving == GL_FEEDBACK && written && written == state.feedback.memory) {
        const KeptBuffer &b = state.feedback;
        jint n = result < 0 ? b.size : std::min(result, b.size);
        n = std::min(n, env->GetArrayLength(static_cast<jfloatArray>(b.array)));
        env->SetFloatArrayRegion(static_cast<jfloatArray>(b.array), 0, n,
                                 static_cast<const jfloat *>(b.memory));
    } else if (leaving == GL_SELECT && written && written == state.selection.memory) {
        const KeptBuffer &b = state.selection;
        const auto *words = static_cast<const GLuint *>(b.memory);
        jint n = result < 0 ? b.size : selectionWords(words, b.size, result);
        n = std::min(n, env->GetArrayLength(static_cast<jintArray>(b.array)));
        env->SetIntArrayRegion(static_cast<jintArray>(b.array), 0, n,
                               static_cast<const jint *>(b.memory));
    }
    return result;
}

} // extern "C"
