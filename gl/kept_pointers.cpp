// Client arrays: the pointer calls (generated, through setPointer) hand the
// GL library memory in place of a Java array, and each drawing call first
// copies into that memory what it will read, as the Java array holds it at
// that call.
#include "kept_pointers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "gl_counts.h"
#include "tarvek_lend.h"

namespace tarvek::hand {

namespace {

using kept::Held;

// Vertex i is the only one the GL will read, so only that element is copied before the call. Where
// no state is found there is nothing to copy, and the call goes straight to the GL.
void arrayElement(JNIEnv *env, TarvekGLProc entry, jint i, const char *func)
{
    if (Held state{tarvekKeptFindForDraw()}) {
        // This check covers only a context with a state, because i becomes an element index into
        // Java arrays there. Without one, a negative i reaches the GL unchanged.
        if (i < 0) {
            char text[96];
            std::snprintf(text, sizeof text, "%s: index %d is negative", func, int(i));
            throwText(env, "java/lang/ArrayIndexOutOfBoundsException", text);
            return;
        }
        // The range is inclusive at both ends: i = 5 asks for elements 5 to 5. A false answer ends
        // here, before the GL could read memory that was not filled.
        if (!tarvekKeptBringOver(env, state.get(), func, i, i, 1, 0))
            return;
    }
    as<void (*)(GLint)>(entry)(i);
}

// The last element is first + count - 1, so first = 10 and count = 4 bring over 10 to 13. The sum
// is made in 64 bits because first = 2147483647 with count = 2 would overflow a jint.
void drawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count,
                const char *func)
{
    // Declared at function level, the state stays held until the GL call below has returned, so it
    // covers both the copy and the reading of it.
    Held state{tarvekKeptFindForDraw()};
    // A negative first or count is the GL's error, and it then reads nothing.
    if (state && first >= 0 && count > 0 &&
        !tarvekKeptBringOver(env, state.get(), func, first, int64_t(first) + count - 1, 1, 0))
        return;
    as<void (*)(GLenum, GLint, GLsizei)>(entry)(mode, first, count);
}

// Whether a glEnable or glDisable of a client array was ever made: one a
// display list holds changes the client state when the list is called.
std::atomic<bool> listsSwitchClientArrays{false};

// Has to run after the lists were called: it reads back what the GL holds now, and their effect
// shows only then.
void followLists(JNIEnv *env)
{
    // The flag is set once and never cleared, so a program that never switches arrays through
    // glEnable or glDisable pays one atomic load per list call. Relaxed order is enough, as the
    // flag publishes no other data.
    if (!listsSwitchClientArrays.load(std::memory_order_relaxed))
        return;
    if (Held state{tarvekKeptFind()})
        tarvekKeptFollow(env, state.get(), TARVEK_KEPT_EVERYTHING, 0);
}

// The array a client-state cap names, or -1.
int capArray(jint cap)
{
    switch (cap) {
    case GL_VERTEX_ARRAY: return TARVEK_KEPT_VERTEX;
    case GL_NORMAL_ARRAY: return TARVEK_KEPT_NORMAL;
    case GL_COLOR_ARRAY: return TARVEK_KEPT_COLOR;
    case GL_INDEX_ARRAY: return TARVEK_KEPT_INDEX;
    case GL_EDGE_FLAG_ARRAY: return TARVEK_KEPT_EDGE_FLAG;
    case GL_FOG_COORD_ARRAY: return TARVEK_KEPT_FOG_COORD;
    case GL_SECONDARY_COLOR_ARRAY: return TARVEK_KEPT_SECONDARY_COLOR;
    // Every texture unit shares this cap, so the answer gives the kind of array and not its unit.
    case GL_TEXTURE_COORD_ARRAY: return TARVEK_KEPT_TEXTURE_COORD;
    default: return -1;
    }
}

// Serves enabling and disabling alike: entry is the bound GL function and decides the direction.
// The mirror learns the outcome by reading it back, so a switch the GL refuses is not recorded as
// made.
void switchArray(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    int which = capArray(cap);
    // A cap of no array is the GL's to refuse; nothing changes then.
    if (which < 0) {
        as<void (*)(GLenum)>(entry)(cap);
        return;
    }
    followCall(env, TARVEK_KEPT_ENABLE, which, [&] { as<void (*)(GLenum)>(entry)(cap); });
}

} // namespace

// Works in order: preset the pointer or offset, let through what the GL refuses unread, check the
// indices against the buffer binding, then copy. With a state, vertices and indices are brought
// over together; without one, only a Java array of indices needs copying.
bool elementIndices(JNIEnv *env, const char *func, jobject given, const TarvekKeptElements &e,
                    const void **indices)
{
    *indices = e.memory ? e.memory : reinterpret_cast<const void *>(static_cast<intptr_t>(e.offset));
    // The GL refuses these before it reads an index or a vertex.
    if (e.count <= 0 || tarvek_count_indextype(GLenum(e.type)) == 0)
        return true;
    jint bound = tarvekKeptBoundBuffer(env, GL_ELEMENT_ARRAY_BUFFER_BINDING);
    // Exactly one source may be present. A bound buffer goes with null indices, which then mean an
    // offset into it; with no buffer bound, an array or direct buffer must be given.
    if (bound && given)
        return tarvekKeptRefuseBound(env, func, "indices", given, GL_ELEMENT_ARRAY_BUFFER,
                                     GL_ELEMENT_ARRAY_BUFFER_BINDING);
    if (!bound && !given) {
        char text[96];
        std::snprintf(text, sizeof text, "%s: indices is null", func);
        throwText(env, "java/lang/NullPointerException", text);
        return false;
    }
    // Comes before the test for a Java array because client vertex arrays may need copying even
    // when the indices lie in a GL buffer or direct memory.
    if (Held state{tarvekKeptFindForDraw()})
        return tarvekKeptElementsBroughtOver(env, state.get(), func, &e, indices);
    if (!e.array)
        return true; // the GL reads its own buffer, or a direct buffer in place
    // No array of the library's is read: only the indices are copied.
    Held whole{tarvekKeptHold(env)};
    // Without a state there is nowhere to keep the copy, so the answer is false and the caller
    // makes no draw.
    return whole && tarvekKeptElementsBroughtOver(env, whole.get(), func, &e, indices);
}

// Compares only the length of each table name, so glVertexPointerEXT matches on the 15 characters
// of glVertexPointer. No name in the table begins with another, so their order does not matter; a
// new entry must keep that true.
int pointerArray(const char *func)
{
    static const struct {
        const char *name;
        int which;
    } calls[] = {
        {"glVertexPointer", TARVEK_KEPT_VERTEX},     {"glNormalPointer", TARVEK_KEPT_NORMAL},
        {"glColorPointer", TARVEK_KEPT_COLOR},       {"glIndexPointer", TARVEK_KEPT_INDEX},
        {"glEdgeFlagPointer", TARVEK_KEPT_EDGE_FLAG}, {"glTexCoordPointer", TARVEK_KEPT_TEXTURE_COORD},
        {"glFogCoordPointer", TARVEK_KEPT_FOG_COORD},
        {"glSecondaryColorPointer", TARVEK_KEPT_SECONDARY_COLOR},
    };
    // The EXT forms set the same arrays.
    for (const auto &call : calls)
        if (std::strncmp(func, call.name, std::strlen(call.name)) == 0)
            return call.which;
    // keepPointer takes -1 as a sign to read back every array instead of one.
    return -1;
}

void glEnableClientState(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    switchArray(env, entry, cap);
}

void glDisableClientState(JNIEnv *env, TarvekGLProc entry, jint cap)
{
    switchArray(env, entry, cap);
}

void switchClientArray(JNIEnv *env, TarvekGLProc entry, jint cap, bool)
{
    // Set on every such call, without asking whether a display list is being compiled, and before
    // the GL call is made.
    listsSwitchClientArrays.store(true, std::memory_order_relaxed);
    switchArray(env, entry, cap);
}

void glCallList(JNIEnv *env, TarvekGLProc entry, jint list)
{
    as<void (*)(GLuint)>(entry)(GLuint(list));
    followLists(env);
}

void glCallLists(JNIEnv *env, TarvekGLProc entry, jint n, jint type, jarray lists, char letter)
{
    // The need is counted in bytes since type and the Java array's element may differ: 3 names of
    // GL_INT take 12 bytes in whatever array carries them. Widening n first keeps a large count
    // from overflowing.
    const jlong bytes = jlong(n) * tarvek_count_typesize(GLenum(type));
    if (!hasElements(env, lists, tarvek_elements(bytes, tarvek_letter_bytes(letter)),
                     "glCallLists", "lists"))
        return;
    auto call = as<void (*)(GLsizei, GLenum, const GLvoid *)>(entry);
    // letter picks the JNI array type to lend, while type tells the GL how to read the bytes;
    // neither is derived from the other.
    switch (letter) {
// The array is lent for the call alone, since the GL has read the names when glCallLists returns.
// If pinning fails, the function returns with no list called and nothing to follow.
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
    // sync reads texture units only up to the highest one seen client-active: GL_TEXTURE2 raises
    // that count to 3 where the context has as many. A switch to a unit and back that went unread
    // could leave its array out of the mirror.
    followCall(env, TARVEK_KEPT_ACTIVE_UNIT, 0,
                      [&] { as<void (*)(GLenum)>(entry)(texture); });
}

void glPushClientAttrib(JNIEnv *env, TarvekGLProc entry, jint mask)
{
    // A push changes no current array but raises the stack depth. pushEntry records the bindings
    // current when it runs, so the read-back must come before a later pointer call replaces one,
    // or memory the GL's saved entry still points to could be freed.
    followCall(env, TARVEK_KEPT_EVERYTHING, 0,
                      [&] { as<void (*)(GLbitfield)>(entry)(mask); });
}

void glPopClientAttrib(JNIEnv *env, TarvekGLProc entry)
{
    // A pop can restore pointers, formats and enables of several arrays at once. sync counts the
    // restored bindings as used before it drops the popped entry, so they survive the collection
    // that follows.
    followCall(env, TARVEK_KEPT_EVERYTHING, 0, [&] { as<void (*)()>(entry)(); });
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
    // Describes indices that have no direct memory and an offset of 0: null indices with an
    // element buffer bound make the GL read from that buffer's start.
    TarvekKeptElements e{count, uint32_t(type), indices, letter, 0, nullptr, 0, 1, 0};
    const void *given = nullptr;
    if (elementIndices(env, "glDrawElements", indices, e, &given))
        draw(mode, count, type, given);
}

void glDrawRangeElements(JNIEnv *env, TarvekGLProc entry, jint mode, jint start, jint end,
                         jint count, jint type, jarray indices, char letter)
{
    auto draw = as<void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void *)>(entry);
    // The range is only the caller's promise: what is read follows from the
    // indices themselves. The GL refuses an end below the start before it reads.
    const void *given = nullptr;
    // Compared unsigned, as the GL takes them: end = -1 becomes 4294967295, so start = 0 with end
    // = -1 is a valid range and takes the other branch.
    if (GLuint(end) < GLuint(start)) {
        // A Java array given while an element buffer is bound is still refused here. Otherwise the
        // draw goes on with null indices, only so that the GL raises its own error.
        if (!tarvekKeptRefuseBound(env, "glDrawRangeElements", "indices", indices,
                                   GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING))
            return;
    } else {
        TarvekKeptElements e{count, uint32_t(type), indices, letter, 0, nullptr, 0, 1, 0};
        if (!elementIndices(env, "glDrawRangeElements", indices, e, &given))
            return;
    }
    draw(mode, start, end, count, type, given);
}

void glLockArraysEXT(JNIEnv *env, TarvekGLProc entry, jint first, jint count)
{
    // The GL may read the locked range at once or at any time until the unlock, so the range is
    // copied before the lock: first = 0 and count = 100 bring over 0 to 99.
    Held state{tarvekKeptFindForDraw()};
    if (state && first >= 0 && count > 0 &&
        !tarvekKeptBringOver(env, state.get(), "glLockArraysEXT", first,
                             int64_t(first) + count - 1, 1, 0))
        return;
    as<void (*)(GLint, GLsizei)>(entry)(first, count);
}

// Unlocking reads no vertex and changes no pointer or enable, so there is nothing to copy or
// follow.
void glUnlockArraysEXT(JNIEnv *, TarvekGLProc entry)
{
    as<void (*)()>(entry)();
}

} // namespace tarvek::hand
