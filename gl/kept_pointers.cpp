// Client arrays: the pointer calls (generated, through setPointer) hand the
// GL library memory in place of a Java array, and each drawing call first
// copies into that memory what it will read, as the Java array holds it at
// that call.
#include "kept_pointers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>

#include <GL/gl.h>

#include "gl_counts.h"
#include "kept_state.h"
#include "tarvek_lend.h"

namespace tarvek::hand {

namespace {

using kept::Binding;
using kept::ContextState;
using kept::Held;

template <typename Entry>
Entry as(TarvekGLProc entry)
{
    return reinterpret_cast<Entry>(entry);
}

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
    size_t unit = kept::letterBytes(binding.letter);
    size_t first = begin / unit, last = (end + unit - 1) / unit;
    copyElements(env, binding.array, binding.letter, static_cast<jsize>(first),
                 static_cast<jsize>(last - first), binding.memory + first * unit);
}

// Makes the memory of every enabled array hold the Java elements first to
// last (array indices), after checking that none is read past its Java
// array's end and none is enabled without an array. False, with the
// exception pending, when one is; the GL must not be called then.
bool bringOverRange(JNIEnv *env, ContextState &state, const char *func, int64_t first,
                    int64_t last)
{
    char name[64];
    for (size_t i = 0; i < state.slots.size(); i++) {
        const kept::Slot &slot = state.slots[i];
        if (!slot.enabled)
            continue;
        if (!slot.binding) {
            if (slot.pointer)
                continue; // memory of someone else's, not the library's to check
            char text[160];
            std::snprintf(text, sizeof text, "%s: %s is enabled with no array", func,
                          kept::slotName(state, i, name, sizeof name));
            throwText(env, "java/lang/NullPointerException", text);
            return false;
        }
        uint64_t end = slot.offset + uint64_t(last) * slot.stride + slot.elementBytes;
        if (end > slot.binding->bytes) {
            size_t unit = kept::letterBytes(slot.binding->letter);
            throwShortArray(env, func, kept::slotName(state, i, name, sizeof name),
                            jlong(slot.binding->bytes / unit), jlong((end + unit - 1) / unit));
            return false;
        }
    }
    for (const kept::Slot &slot : state.slots)
        if (slot.enabled && slot.binding)
            bringOver(env, *slot.binding, slot.offset + uint64_t(first) * slot.stride,
                      slot.offset + uint64_t(last) * slot.stride + slot.elementBytes);
    return true;
}

// A call that changes which arrays the GL reads; the mirror follows the GL.
template <typename Call>
void changeClientState(JNIEnv *env, Call call)
{
    Held state = kept::findOrCreate(env);
    call();
    if (state)
        kept::sync(env, *state);
}

void arrayElement(JNIEnv *env, TarvekGLProc entry, jint i, const char *func)
{
    Held state = kept::find();
    if (state) {
        if (i < 0) {
            char text[96];
            std::snprintf(text, sizeof text, "%s: index %d is negative", func, int(i));
            throwText(env, "java/lang/ArrayIndexOutOfBoundsException", text);
            return;
        }
        if (!bringOverRange(env, *state, func, i, i))
            return;
    }
    as<void (*)(GLint)>(entry)(i);
}

void drawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count,
                const char *func)
{
    Held state = kept::find();
    // A negative first or count is the GL's error, and it then reads nothing.
    if (state && first >= 0 && count > 0 &&
        !bringOverRange(env, *state, func, first, int64_t(first) + count - 1))
        return;
    as<void (*)(GLenum, GLint, GLsizei)>(entry)(mode, first, count);
}

// Bytes of an index of the type; 0 for a type the GL refuses.
size_t indexBytes(jint type)
{
    return size_t(tarvek_count_indextype(GLenum(type)));
}

// The smallest and largest of count indices of the type.
template <typename T>
void indexRange(const unsigned char *indices, jint count, uint32_t &low, uint32_t &high)
{
    const T *index = reinterpret_cast<const T *>(indices);
    T lo = index[0], hi = index[0];
    for (jint i = 1; i < count; i++) {
        lo = std::min(lo, index[i]);
        hi = std::max(hi, index[i]);
    }
    low = lo;
    high = hi;
}

// Copies count indices of the type out of the Java array into the state, then
// brings over the vertices they name. Null, with an exception pending, when
// the indices or a vertex array fall short.
const void *prepareIndices(JNIEnv *env, ContextState &state, const char *func, jint count,
                           jint type, jarray indices, char letter)
{
    if (!indices) {
        char text[96];
        std::snprintf(text, sizeof text, "%s: indices is null", func);
        throwText(env, "java/lang/NullPointerException", text);
        return nullptr;
    }
    size_t unit = kept::letterBytes(letter), need = size_t(count) * indexBytes(type);
    size_t elements = (need + unit - 1) / unit;
    jsize have = env->GetArrayLength(indices);
    if (elements > size_t(have)) {
        throwShortArray(env, func, "indices", have, jlong(elements));
        return nullptr;
    }
    try {
        state.indices.resize(elements * unit);
    } catch (const std::bad_alloc &) {
        kept::throwOutOfMemory(env, func, elements * unit);
        return nullptr;
    }
    copyElements(env, indices, letter, 0, jsize(elements), state.indices.data());
    uint32_t low = 0, high = 0;
    if (type == GL_UNSIGNED_BYTE)
        indexRange<GLubyte>(state.indices.data(), count, low, high);
    else if (type == GL_UNSIGNED_SHORT)
        indexRange<GLushort>(state.indices.data(), count, low, high);
    else
        indexRange<GLuint>(state.indices.data(), count, low, high);
    if (!bringOverRange(env, state, func, low, high))
        return nullptr;
    return state.indices.data();
}

// The GL refuses these before it reads an index or a vertex.
bool glRefusesElements(jint count, jint type)
{
    return count <= 0 || indexBytes(type) == 0;
}

// Whether a glEnable or glDisable of a client array was ever made: one a
// display list holds changes the client state when the list is called.
std::atomic<bool> listsSwitchClientArrays{false};

void followLists(JNIEnv *env)
{
    if (!listsSwitchClientArrays.load(std::memory_order_relaxed))
        return;
    if (Held state = kept::find())
        kept::sync(env, *state);
}

void enableClientArray(JNIEnv *env, TarvekGLProc entry, jint cap, const char *func)
{
    // Arrays whose pointer no call of this binding sets: enabled, the GL
    // would read them through a null pointer at the next draw.
    if (cap == GL_FOG_COORD_ARRAY || cap == GL_SECONDARY_COLOR_ARRAY) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "%s: no call of this binding sets the pointer of 0x%x", func,
                      unsigned(cap));
        throwText(env, "java/lang/IllegalArgumentException", text);
        return;
    }
    changeClientState(env, [&] { as<void (*)(GLenum)>(entry)(cap); });
}

void disableClientArray(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    changeClientState(env, [&] { as<void (*)(GLenum)>(entry)(cap); });
}

} // namespace

void glEnableClientState(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    enableClientArray(env, entry, cap, "glEnableClientState");
}

void glDisableClientState(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    disableClientArray(env, entry, cap);
}

void switchClientArray(JNIEnv *env, TarvekGLProc entry, jint cap, bool enable)
{
    listsSwitchClientArrays.store(true, std::memory_order_relaxed);
    if (enable)
        enableClientArray(env, entry, cap, "glEnable");
    else
        disableClientArray(env, entry, cap);
}

void glCallList(JNIEnv *env, TarvekGLProc entry, jint list)
{
    as<void (*)(GLuint)>(entry)(GLuint(list));
    followLists(env);
}

void glCallLists(JNIEnv *env, TarvekGLProc entry, jint n, jint type, jarray lists, char letter)
{
    const jlong bytes = jlong(n) * tarvek_count_typesize(GLenum(type));
    if (!hasElements(env, lists, tarvek_elements(bytes, jlong(kept::letterBytes(letter))),
                     "glCallLists", "lists"))
        return;
    auto call = as<void (*)(GLsizei, GLenum, const GLvoid *)>(entry);
    switch (letter) {
#define TARVEK_CALL_LISTS(L, J)                                                                  \
    case L: {                                                                                    \
        In<J> lent;                                                                              \
        if (!lent.pin(env, static_cast<J##Array>(lists)))                                        \
            return;                                                                              \
        call(n, type, lent.get());                                                               \
        lent.release(env);                                                                       \
        break;                                                                                   \
    }
        TARVEK_CALL_LISTS('B', jbyte)
        TARVEK_CALL_LISTS('S', jshort)
        TARVEK_CALL_LISTS('I', jint)
        TARVEK_CALL_LISTS('F', jfloat)
        TARVEK_CALL_LISTS('D', jdouble)
        TARVEK_CALL_LISTS('Z', jboolean)
        TARVEK_CALL_LISTS('J', jlong)
#undef TARVEK_CALL_LISTS
    }
    followLists(env);
}

void glClientActiveTextureARB(JNIEnv *env, TarvekGLProc entry, jint texture)
{
    changeClientState(env, [&] { as<void (*)(GLenum)>(entry)(texture); });
}

void glPushClientAttrib(JNIEnv *env, TarvekGLProc entry, jint mask)
{
    changeClientState(env, [&] { as<void (*)(GLbitfield)>(entry)(mask); });
}

void glPopClientAttrib(JNIEnv *env, TarvekGLProc entry)
{
    changeClientState(env, [&] { as<void (*)()>(entry)(); });
}

void glArrayElement(JNIEnv *env, TarvekGLProc entry, jint i)
{
    arrayElement(env, entry, i, "glArrayElement");
}

void glArrayElementEXT(JNIEnv *env, TarvekGLProc entry, jint i)
{
    arrayElement(env, entry, i, "glArrayElementEXT");
}

void glDrawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count)
{
    drawArrays(env, entry, mode, first, count, "glDrawArrays");
}

void glDrawArraysEXT(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count)
{
    drawArrays(env, entry, mode, first, count, "glDrawArraysEXT");
}

void glDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jint count, jint type,
                    jarray indices, char letter)
{
    auto draw = as<void (*)(GLenum, GLsizei, GLenum, const void *)>(entry);
    Held state = kept::findOrCreate(env);
    if (!state || glRefusesElements(count, type)) {
        if (!env->ExceptionCheck())
            draw(mode, count, type, nullptr);
        return;
    }
    if (const void *copy =
            prepareIndices(env, *state, "glDrawElements", count, type, indices, letter))
        draw(mode, count, type, copy);
}

void glDrawRangeElements(JNIEnv *env, TarvekGLProc entry, jint mode, jint start, jint end,
                         jint count, jint type, jarray indices, char letter)
{
    auto draw = as<void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void *)>(entry);
    Held state = kept::findOrCreate(env);
    // The range is only the caller's promise: what is read follows from the
    // indices themselves.
    if (!state || glRefusesElements(count, type) || GLuint(end) < GLuint(start)) {
        if (!env->ExceptionCheck())
            draw(mode, start, end, count, type, nullptr);
        return;
    }
    if (const void *copy =
            prepareIndices(env, *state, "glDrawRangeElements", count, type, indices, letter))
        draw(mode, start, end, count, type, copy);
}

void glLockArraysEXT(JNIEnv *env, TarvekGLProc entry, jint first, jint count)
{
    Held state = kept::find();
    if (state && first >= 0 && count > 0 &&
        !bringOverRange(env, *state, "glLockArraysEXT", first, int64_t(first) + count - 1))
        return;
    as<void (*)(GLint, GLsizei)>(entry)(first, count);
}

void glUnlockArraysEXT(JNIEnv *, TarvekGLProc entry)
{
    as<void (*)()>(entry)();
}

} // namespace tarvek::hand
