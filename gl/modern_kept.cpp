// The modern library's kept pointers, the calls that decide which arrays
// the GL reads, and the draws that read them: all on the one client-array
// state of the context library, which the classic natives share.
#include "modern_kept.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl_counts.h"
#include "kept_pointers.h"
#include "tarvek_kept.h"
#include "tarvek_lend.h"

namespace tarvek::hand {

namespace {

using kept::Held;

// One conversion serves two kinds of number: an offset into a bound buffer object, which the GL
// takes in its pointer parameter, and the address of a direct buffer's memory. The step through
// intptr_t gives the integer a pointer's width before the cast.
const void *atOffset(jlong offset)
{
    return reinterpret_cast<const void *>(static_cast<intptr_t>(offset));
}

// A java.nio buffer for a kept pointer: a heap buffer's array kept as a
// Java array is, from the buffer's position; a direct buffer's memory, held
// while the GL can reach it.
template <typename Call>
void bufferPointer(JNIEnv *env, const char *func, int which, TarvekKeptFormat format,
                   jobject buffer, jobject array, jlong address, jchar letter, Call call)
{
    // With an array, address is not an address but the byte position in that array where the
    // buffer starts, and it goes on as keepPointer's last argument. Without one, address is the
    // real address of direct memory and the rest of the function applies.
    if (array) {
        keepPointer(env, func, "pointer", which, format, static_cast<jarray>(array), char(letter),
                    call, address);
        return;
    }
    // The state is taken before the GL call and stays in scope until the kept side has followed
    // it, so the checks, the call and the follow-up work on the same state.
    Held state(tarvekKeptHold(env));
    if (!state) {
        // Nothing could hold the buffer: the GL is given none to keep.
        if (!env->ExceptionCheck())
            call(nullptr);
        return;
    }
    // This comes before the GL call because it can fail: on false the function returns without the
    // call, and the GL's pointer stays what it was.
    if (!tarvekKeptPointBuffer(env, state.get(), func, "pointer", buffer, address))
        return;
    call(atOffset(address));
    // The same address and format that the GL was just given are followed here, after the call,
    // because the mirror follows what the GL holds and not what was asked of it.
    tarvekKeptFollowPointer(env, state.get(), which, &format, atOffset(address));
}

// An offset into the buffer bound to GL_ARRAY_BUFFER.
template <typename Call>
void offsetPointer(JNIEnv *env, const char *func, int which, jlong offset, Call call)
{
    // The offset is judged against the GL_ARRAY_BUFFER binding before anything reaches the GL. On
    // false the entry point is not called, so the former pointer stays in place.
    if (!tarvekKeptOffset(env, func, "offset", offset, GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING))
        return;
    // The GL call is wrapped in a lambda so that followCall can run it and then bring the one slot
    // up to date. The lambda captures this frame by reference, so it must not be stored for later.
    followCall(env, TARVEK_KEPT_POINTER, which, [&] { call(atOffset(offset)); });
}

// Gives the slot number the kept side uses for a generic attribute. The clamp applies to that
// number alone: index 3 gives TARVEK_KEPT_ATTRIB + 3 and 70000 gives TARVEK_KEPT_ATTRIB + 65536,
// while the GL is still passed the index as the program gave it.
int attrib(jint index)
{
    // An index the GL refuses names no array; the read-back then finds none.
    return TARVEK_KEPT_ATTRIB + std::clamp<jint>(index, 0, 1 << 16);
}

// Brings over what a draw of arrays reads; false with the exception pending.
bool arraysBroughtOver(JNIEnv *env, const char *func, int64_t first, int64_t last,
                       jint instances, jint baseInstance)
{
    // first and last are both inclusive and 64 bits wide, so callers can pass first + count - 1
    // without wrapping. True is also the answer when there is nothing to copy, since the caller
    // must then still make the GL call and let the GL report its own error.
    Held state{tarvekKeptFindForDraw()};
    // A negative first, count or instance count is the GL's error; it then reads nothing.
    if (!state || first < 0 || last < first || instances <= 0)
        return true;
    return tarvekKeptBringOver(env, state.get(), func, first, last, instances, baseInstance);
}

// An element draw of one of the three shapes of its indices.
template <typename Draw>
void drawElements(JNIEnv *env, const char *func, jobject given, TarvekKeptElements e, Draw draw)
{
    // elementIndices fills this in with what the GL is to receive as its indices argument. The
    // draw is made just when it answers true; on false the call ends here without drawing.
    const void *indices = nullptr;
    if (elementIndices(env, func, given, e, &indices))
        draw(indices);
}

// The three makers, fromArray, fromBuffer and fromOffset, fill the same struct and differ in which
// source they set: a Java array, a memory address or a byte offset. The sources they do not use
// stay null or 0, and elementIndices tells the shapes apart by that.
TarvekKeptElements fromArray(jint count, jint type, jarray indices, char letter, jint baseVertex,
                             jint instances, jint baseInstance)
{
    // The 0 is the byte offset into the array: a plain Java array is read from its first element,
    // where a heap buffer's array may start later.
    return {count, uint32_t(type), indices, letter, 0, nullptr, baseVertex, instances, baseInstance};
}

// A java.nio buffer's indices: a heap buffer's array from byte where, or a
// direct buffer's memory at address where.
TarvekKeptElements fromBuffer(jint count, jint type, jobject array, jlong where, jchar letter,
                              jint baseVertex, jint instances, jint baseInstance)
{
    // Here where is a byte offset into the array, so it goes in the offset field. For an IntBuffer
    // at position 3 that would be 12.
    if (array)
        return {count, uint32_t(type), static_cast<jarray>(array), char(letter), where, nullptr,
                baseVertex, instances, baseInstance};
    // For a direct buffer the same parameter is an address, so it moves to the memory field and
    // the offset is 0. The letter 'B' fills the field where there is no Java array to describe.
    return {count, uint32_t(type), nullptr, 'B', 0, atOffset(where), baseVertex, instances,
            baseInstance};
}

// The offset shape also needs a buffer bound to GL_ELEMENT_ARRAY_BUFFER.
bool elementOffset(JNIEnv *env, const char *func, jlong offset)
{
    // Callers test this before drawElements, so a refused offset never becomes an indices argument
    // that the GL would read from.
    return tarvekKeptOffset(env, func, "offset", offset, GL_ELEMENT_ARRAY_BUFFER,
                            GL_ELEMENT_ARRAY_BUFFER_BINDING);
}

// Both the array and the memory are null here, which marks offset as a position in the bound
// element buffer. The offset keeps its 64 bits until it is turned into a pointer.
TarvekKeptElements fromOffset(jint count, jint type, jlong offset, jint baseVertex,
                              jint instances, jint baseInstance)
{
    return {count, uint32_t(type), nullptr, 'B', offset, nullptr, baseVertex, instances,
            baseInstance};
}

// GLints a draw reads per draw: an int[] (from byte where on: a heap
// IntBuffer's position), or a direct IntBuffer's memory at address where;
// given is what Java passed, null for none.
struct Ints {
    // Kept apart from array because a direct buffer has no array: a null array alone cannot tell a
    // direct buffer from a missing argument, but a null given can.
    jobject given;
    jintArray array;
    jlong where;
};

// The array is both what Java passed and where the ints lie, read from byte 0.
Ints ints(jintArray array)
{
    return {array, array, 0};
}

// A null array with a non-null buffer means direct memory, and where is then its address instead
// of a byte position.
Ints ints(jobject buffer, jobject array, jlong where)
{
    return {buffer, static_cast<jintArray>(array), where};
}

// drawcount of those ints, copied; false with the exception pending where
// they are null or short.
bool drawInts(JNIEnv *env, const char *func, const char *param, const Ints &from, jint drawcount,
              std::vector<GLint> &to)
{
    // The test is on given, since array is null for a direct buffer too. Without it, a null buffer
    // would go on to the memcpy below with no memory behind it.
    if (!from.given) {
        char text[128];
        std::snprintf(text, sizeof text, "%s: %s is null", func, param);
        throwText(env, "java/lang/NullPointerException", text);
        return false;
    }
    // Turns a byte position into an element index: where 12 gives first 3, so a drawcount of 5
    // needs an array of at least 8 ints. The sum below is done in jlong and cannot wrap at the int
    // limit. For a direct buffer this value is not used.
    const jlong first = from.where / jlong(sizeof(jint));
    if (from.array && (first < 0 || !hasLength(env, from.array, first + drawcount, func, param)))
        return false;
    try {
        // drawcount must not be negative, as the cast would make it a huge size. The callers hand
        // negative counts to the GL before they come here.
        to.resize(size_t(drawcount));
    } catch (const std::bad_alloc &) {
        throwText(env, "java/lang/OutOfMemoryError", func);
        return false;
    }
    // Both branches copy, so the GL later reads library memory that Java cannot move or change
    // during the call. The length was checked above for an array; a direct buffer's length is not
    // known here, so its caller must have made sure of it. A drawcount of 0 skips the memcpy, as
    // the empty vector may have no storage.
    if (from.array)
        env->GetIntArrayRegion(from.array, jsize(first), drawcount, to.data());
    else if (drawcount > 0)
        std::memcpy(to.data(), atOffset(from.where), size_t(drawcount) * sizeof(GLint));
    return true;
}

// Several element draws: each draw's indices brought over and copied, for
// the GL to read them all in one call. The draws' indices come from
// indexOf(i, e) (false with an exception pending).
template <typename IndexOf, typename Draw>
void multiDrawElements(JNIEnv *env, const char *func, const Ints &count, jint type, jint drawcount,
                       const Ints *baseVertex, IndexOf indexOf, Draw draw)
{
    if (drawcount < 0) {
        draw(nullptr, nullptr, nullptr, drawcount); // the GL's error
        return;
    }
    // bases stays empty when the draw has no base vertices, and the code below takes empty to mean
    // a base of 0 for each draw. Both vectors must live until the GL call at the end, which gets
    // pointers into them.
    std::vector<GLint> counts, bases;
    if (!drawInts(env, func, "count", count, drawcount, counts) ||
        (baseVertex && !drawInts(env, func, "basevertex", *baseVertex, drawcount, bases)))
        return;
    // copies owns the index bytes and pointers is the table that the GL reads. Both are sized
    // once, before the loop, so storing a later draw's indices does not move an earlier one's.
    std::vector<std::vector<unsigned char>> copies;
    std::vector<const void *> pointers;
    try {
        copies.resize(size_t(drawcount));
        pointers.resize(size_t(drawcount));
    } catch (const std::bad_alloc &) {
        throwText(env, "java/lang/OutOfMemoryError", func);
        return;
    }
    // Nothing is drawn inside the loop. If the third draw's indices fail, the function returns
    // before the GL has seen the first, so the program gets the whole multi-draw or an exception.
    for (jint i = 0; i < drawcount; i++) {
        // Starts with no source of indices at all; indexOf then adds an array, memory or an
        // offset. The last two values are one instance and base instance 0, as multi-draws have no
        // instancing parameters.
        TarvekKeptElements e{counts[i], uint32_t(type), nullptr, 'B', 0, nullptr,
                             bases.empty() ? 0 : bases[i], 1, 0};
        // A local reference that indexOf may create for this draw and that the loop releases
        // below. It stays null for offsets, which involve no Java object.
        jobject given = nullptr;
        if (!indexOf(i, e, given))
            return;
        const void *indices = nullptr;
        // The answer is stored instead of tested at once, so that the references below are
        // released on failure as well.
        bool ok = elementIndices(env, func, given, e, &indices);
        // An array of arrays gives e.array and given the same reference, which must be deleted
        // once; a Buffer[] gives two separate ones. Releasing them in each pass keeps a long list
        // of draws from filling the JNI local reference table. DeleteLocalRef may be called while
        // an exception is pending.
        if (e.array && e.array != given)
            env->DeleteLocalRef(e.array);
        if (given)
            env->DeleteLocalRef(given);
        if (!ok)
            return;
        // A copy of the library's lives only until the next draw's: keep each.
        if (e.array && indices && counts[i] > 0) {
            // By now e.array's reference has been deleted; it serves just as a mark that the
            // indices came from a Java array and must not be used as an object again.
            auto bytes = static_cast<const unsigned char *>(indices);
            // The size is the count times the bytes of one index: 6 indices of GL_UNSIGNED_SHORT
            // take 12 bytes. Both factors are widened first, so the product is not computed in 32
            // bits.
            size_t size = size_t(counts[i]) * size_t(tarvek_count_indextype(GLenum(type)));
            copies[size_t(i)].assign(bytes, bytes + size);
            indices = copies[size_t(i)].data();
        }
        // Offsets and direct memory go into the table as elementIndices answered them, with no
        // copy, because they do not lie in memory that the next draw reuses.
        pointers[size_t(i)] = indices;
    }
    // bases is also empty when drawcount is 0; the GL then gets a null pointer along with a count
    // of 0 and has nothing to read from it.
    draw(counts.data(), pointers.data(), bases.empty() ? nullptr : bases.data(), drawcount);
}

} // namespace

// --- kept pointers -----------------------------------------------------------

#define TARVEK_POINTER_SHAPES(NAME, WHICH, FORMAT, PARAMS, ARGS)                                 \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP PARAMS, jarray pointer,             \
              char letter)                                                                       \
    {                                                                                            \
        keepPointer(env, #NAME, "pointer", WHICH, TARVEK_UNWRAP FORMAT, pointer, letter,         \
                    [&](const void *at) { call(entry, TARVEK_UNWRAP ARGS, at); });               \
    }                                                                                            \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP PARAMS, jobject buffer,             \
              jobject array, jlong where, jchar letter)                                          \
    {                                                                                            \
        bufferPointer(env, #NAME, WHICH, TARVEK_UNWRAP FORMAT, buffer, array, where, letter,     \
                      [&](const void *at) { call(entry, TARVEK_UNWRAP ARGS, at); });             \
    }                                                                                            \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP PARAMS, jlong offset)      \
    {                                                                                            \
        offsetPointer(env, #NAME, WHICH, offset,                                                 \
                      [&](const void *at) { call(entry, TARVEK_UNWRAP ARGS, at); });             \
    }
// Takes the parentheses off a macro argument, so that a list with commas can travel as one
// argument: (size, type) becomes size, type. It may be defined after the macro that uses it, since
// names in a macro body are looked up when the macro is expanded.
#define TARVEK_UNWRAP(...) __VA_ARGS__

namespace {
// The overloads of call put the entry point back into its real signature, and the arguments of
// each TARVEK_POINTER_SHAPES use choose among them. The cast must match the GL function exactly,
// since the compiler cannot check a call through a TarvekGLProc.
void call(TarvekGLProc entry, jint index, jint size, jint type, jboolean normalized, jint stride,
          const void *at)
{
    as<void(APIENTRY *)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void *)>(entry)(
        GLuint(index), size, GLenum(type), normalized, stride, at);
}
// Shared by glVertexAttribIPointer and glVertexAttribLPointer, whose signatures are the same:
// neither has a normalized flag.
void call(TarvekGLProc entry, jint index, jint size, jint type, jint stride, const void *at)
{
    as<void(APIENTRY *)(GLuint, GLint, GLenum, GLsizei, const void *)>(entry)(
        GLuint(index), size, GLenum(type), stride, at);
}
// For glFogCoordPointer, which has no size parameter; its format is therefore given a fixed size
// of 1.
void call(TarvekGLProc entry, jint type, jint stride, const void *at)
{
    as<void(APIENTRY *)(GLenum, GLsizei, const void *)>(entry)(GLenum(type), stride, at);
}
// glSecondaryColorPointer: size, type, stride, with no index before them.
struct NoIndex {};
// Without the NoIndex tag, the four integers of the indexed overload and the three here would
// differ in count alone. The tag makes the choice plain at the place of use, and it is dropped
// before the GL call.
void call(TarvekGLProc entry, NoIndex, jint size, jint type, jint stride, const void *at)
{
    as<void(APIENTRY *)(GLint, GLenum, GLsizei, const void *)>(entry)(size, GLenum(type), stride,
                                                                      at);
}
} // namespace

// Each use defines three functions of one name, told apart by their last parameters: a jarray with
// its letter, a buffer with its array, position and letter, or a plain jlong offset. FORMAT and
// ARGS name the parameters declared in PARAMS. normalized is left out of the format because it
// changes how values are converted and not how many bytes are read.
TARVEK_POINTER_SHAPES(glVertexAttribPointer, attrib(index),
                      (TarvekKeptFormat{size, type, stride}),
                      (jint index, jint size, jint type, jboolean normalized, jint stride),
                      (index, size, type, normalized, stride))
TARVEK_POINTER_SHAPES(glVertexAttribIPointer, attrib(index),
                      (TarvekKeptFormat{size, type, stride}),
                      (jint index, jint size, jint type, jint stride), (index, size, type, stride))
TARVEK_POINTER_SHAPES(glVertexAttribLPointer, attrib(index),
                      (TarvekKeptFormat{size, type, stride}),
                      (jint index, jint size, jint type, jint stride), (index, size, type, stride))
TARVEK_POINTER_SHAPES(glFogCoordPointer, TARVEK_KEPT_FOG_COORD,
                      (TarvekKeptFormat{1, type, stride}), (jint type, jint stride),
                      (type, stride))
TARVEK_POINTER_SHAPES(glSecondaryColorPointer, TARVEK_KEPT_SECONDARY_COLOR,
                      (TarvekKeptFormat{size, type, stride}), (jint size, jint type, jint stride),
                      (NoIndex{}, size, type, stride))

#undef TARVEK_POINTER_SHAPES
#undef TARVEK_UNWRAP

// --- what the GL reads ---------------------------------------------------------

void glEnableVertexAttribArray(JNIEnv *env, TarvekGLProc entry, jint index)
{
    // The kept side is told which slot may have changed, not that it was enabled: disabling passes
    // the same two values. Whether the array is now on has to come from the GL's own state after
    // the call, so the two cannot drift apart if the GL refuses it.
    followCall(env, TARVEK_KEPT_ENABLE, attrib(index),
               [&] { as<void(APIENTRY *)(GLuint)>(entry)(GLuint(index)); });
}

void glDisableVertexAttribArray(JNIEnv *env, TarvekGLProc entry, jint index)
{
    // Switching an array off matters as much as switching it on, because a draw that still counted
    // it as enabled would copy elements that the GL no longer reads.
    followCall(env, TARVEK_KEPT_ENABLE, attrib(index),
               [&] { as<void(APIENTRY *)(GLuint)>(entry)(GLuint(index)); });
}

void glBindVertexArray(JNIEnv *env, TarvekGLProc entry, jint array)
{
    // Another object's arrays: every slot is read again, and the arrays of
    // the one left stay kept while it may be bound again.
    followCall(env, TARVEK_KEPT_EVERYTHING, 0,
               [&] { as<void(APIENTRY *)(GLuint)>(entry)(GLuint(array)); });
}

namespace {

void deleteVertexArrays(JNIEnv *env, TarvekGLProc entry, jint n, const Ints &arrays)
{
    auto remove = as<void(APIENTRY *)(GLsizei, const GLuint *)>(entry);
    // Must come before drawInts, which cannot take a negative count. The GL gets a null list, as
    // it refuses a negative n before reading any name.
    if (n < 0) {
        remove(n, nullptr); // the GL's error
        return;
    }
    std::vector<GLint> names;
    // The names are copied once and used twice, first by the GL and then by the kept side, so both
    // see the same list even if Java changes the array in between.
    if (!drawInts(env, "glDeleteVertexArrays", "arrays", arrays, n, names))
        return;
    // Nothing kept for the context: nothing to let go of.
    Held state{tarvekKeptFind()};
    // The GL deletes first and the kept arrays are let go afterwards. In the other order, memory
    // could be released while a vertex array object still pointed into it. GLint and GLuint have
    // the same size, so the list can be read as either.
    remove(n, reinterpret_cast<const GLuint *>(names.data()));
    // The deletion above does not depend on there being a state: a context with nothing kept still
    // has its objects deleted.
    if (state)
        tarvekKeptForgetVertexArrays(env, state.get(), names.data(), n);
}

} // namespace

void glDeleteVertexArrays(JNIEnv *env, TarvekGLProc entry, jint n, jintArray arrays)
{
    deleteVertexArrays(env, entry, n, ints(arrays));
}

void glDeleteVertexArrays(JNIEnv *env, TarvekGLProc entry, jint n, jobject arraysBuffer,
                          jobject arraysArray, jlong arrays)
{
    deleteVertexArrays(env, entry, n, ints(arraysBuffer, arraysArray, arrays));
}

void glBindBuffer(JNIEnv *, TarvekGLProc entry, jint target, jint buffer)
{
    // Nothing kept changes: the arrays keep the buffers they were set with,
    // and each Java array's pointer call and draw asks the binding it needs.
    as<void(APIENTRY *)(GLenum, GLuint)>(entry)(GLenum(target), GLuint(buffer));
}

// This selects the texture unit that later texture coordinate calls act on and changes no array
// itself, so just the active unit is followed, with 0 in place of a slot.
void glClientActiveTexture(JNIEnv *env, TarvekGLProc entry, jint texture)
{
    followCall(env, TARVEK_KEPT_ACTIVE_UNIT, 0,
               [&] { as<void(APIENTRY *)(GLenum)>(entry)(GLenum(texture)); });
}

// --- draws of arrays -------------------------------------------------------------

namespace {

void multiDrawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, const Ints &first,
                     const Ints &count, jint drawcount)
{
    auto draw = as<void(APIENTRY *)(GLenum, const GLint *, const GLsizei *, GLsizei)>(entry);
    // The drawcount is tested before the lists are read, so a negative one reaches the GL and
    // raises its error even if first or count is null.
    if (drawcount < 0) {
        draw(GLenum(mode), nullptr, nullptr, drawcount); // the GL's error
        return;
    }
    std::vector<GLint> firsts, counts;
    if (!drawInts(env, "glMultiDrawArrays", "first", first, drawcount, firsts) ||
        !drawInts(env, "glMultiDrawArrays", "count", count, drawcount, counts))
        return;
    // All the draws are brought over as one inclusive span. Firsts 0 and 100 with counts 4 and 6
    // give low 0 and high 105, so the elements in between that no draw uses are copied as well.
    // low at INT64_MAX means that no draw has been counted yet.
    int64_t low = INT64_MAX, high = -1;
    for (jint i = 0; i < drawcount; i++) {
        // An empty draw must not widen the span: first 1000 with count 0 would otherwise ask for
        // elements that the arrays may not have, and fail a call the GL accepts.
        if (counts[size_t(i)] <= 0)
            continue;
        // A negative first is the GL's error, and it then draws nothing.
        if (firsts[size_t(i)] < 0) {
            // Puts low back to its starting value even if earlier draws had set it, so the copy
            // below is skipped for the whole call. high needs no reset, as it is not read in that
            // case.
            low = INT64_MAX;
            break;
        }
        low = std::min<int64_t>(low, firsts[size_t(i)]);
        // The sum is done in 64 bits: first 2147483000 with count 1000 ends at 2147483999, which
        // does not fit in a GLint.
        high = std::max<int64_t>(high, int64_t(firsts[size_t(i)]) + counts[size_t(i)] - 1);
    }
    // low is still INT64_MAX when all counts are zero or negative, or after a negative first. The
    // copy is then skipped, but the GL call below is made all the same, so that the GL judges the
    // arguments.
    if (low != INT64_MAX && !arraysBroughtOver(env, "glMultiDrawArrays", low, high, 1, 0))
        return;
    draw(GLenum(mode), firsts.data(), counts.data(), drawcount);
}

} // namespace

void glMultiDrawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray first,
                       jintArray count, jint drawcount)
{
    multiDrawArrays(env, entry, mode, ints(first), ints(count), drawcount);
}

// Each list comes as a buffer, its array and a position, and the two are independent: first may be
// a heap buffer while count is a direct one.
void glMultiDrawArrays(JNIEnv *env, TarvekGLProc entry, jint mode, jobject firstBuffer,
                       jobject firstArray, jlong first, jobject countBuffer, jobject countArray,
                       jlong count, jint drawcount)
{
    multiDrawArrays(env, entry, mode, ints(firstBuffer, firstArray, first),
                    ints(countBuffer, countArray, count), drawcount);
}

void glDrawArraysInstanced(JNIEnv *env, TarvekGLProc entry, jint mode, jint first, jint count,
                           jint instancecount)
{
    // The last element is inclusive: first 10 with count 5 brings over 10 to 14. A count of 0 or
    // less skips the copy and goes straight to the GL, which draws nothing or reports the error.
    if (count > 0 && !arraysBroughtOver(env, "glDrawArraysInstanced", first,
                                        int64_t(first) + count - 1, instancecount, 0))
        return;
    as<void(APIENTRY *)(GLenum, GLint, GLsizei, GLsizei)>(entry)(GLenum(mode), first, count,
                                                                 instancecount);
}

void glDrawArraysInstancedBaseInstance(JNIEnv *env, TarvekGLProc entry, jint mode, jint first,
                                       jint count, jint instancecount, jint baseinstance)
{
    // The base instance has to reach the copy as well as the GL, because it shifts which elements
    // are read from arrays that advance per instance. With a divisor of 1, 3 instances from base 5
    // read elements 5 to 7.
    if (count > 0 && !arraysBroughtOver(env, "glDrawArraysInstancedBaseInstance", first,
                                        int64_t(first) + count - 1, instancecount,
                                        GLuint(baseinstance)))
        return;
    as<void(APIENTRY *)(GLenum, GLint, GLsizei, GLsizei, GLuint)>(entry)(
        GLenum(mode), first, count, instancecount, GLuint(baseinstance));
}

// --- element draws ------------------------------------------------------------------

// The three shapes of one element draw; HEAD and TAIL are the parameters
// around the indices, E makes the elements from the shape's indices and
// CALL is the GL call with `at` for the indices.
#define TARVEK_ELEMENTS(NAME, HEAD, TAIL, BASE, INSTANCES, BASEINSTANCE, CALL)                  \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP HEAD, jarray indices TARVEK_UNWRAP TAIL, \
              char letter)                                                                       \
    {                                                                                            \
        drawElements(env, #NAME, indices,                                                        \
                     fromArray(count, type, indices, letter, BASE, INSTANCES, BASEINSTANCE),     \
                     [&](const void *at) { CALL; });                                             \
    }                                                                                            \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP HEAD, jobject buffer,               \
              jobject array, jlong where, jchar letter TARVEK_UNWRAP TAIL)                       \
    {                                                                                            \
        drawElements(env, #NAME, buffer,                                                         \
                     fromBuffer(count, type, array, where, letter, BASE, INSTANCES, BASEINSTANCE), \
                     [&](const void *at) { CALL; });                                             \
    }                                                                                            \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP HEAD,                      \
                       jlong offset TARVEK_UNWRAP TAIL)                                          \
    {                                                                                            \
        if (elementOffset(env, #NAME, offset))                                                   \
            drawElements(env, #NAME, nullptr,                                                    \
                         fromOffset(count, type, offset, BASE, INSTANCES, BASEINSTANCE),         \
                         [&](const void *at) { CALL; });                                         \
    }
// Defined again because it was undefined after the pointer calls. TAIL carries its own leading
// comma inside the parentheses, as in (, jint basevertex), so that once unwrapped it continues the
// parameter list right after the indices.
#define TARVEK_UNWRAP(...) __VA_ARGS__

// Each use below defines an array, a buffer and an offset overload. The letter's place differs: it
// comes last in the array shape, after TAIL, but directly after where in the buffer shape. Draws
// without a base vertex, instances or base instance pass 0, 1 and 0. The start and end of a range
// draw go to the GL alone and are not part of the elements struct.
TARVEK_ELEMENTS(glDrawElementsInstanced, (jint mode, jint count, jint type),
                (, jint instancecount), 0, instancecount, 0,
                (as<void(APIENTRY *)(GLenum, GLsizei, GLenum, const void *, GLsizei)>(entry)(
                    GLenum(mode), count, GLenum(type), at, instancecount)))
TARVEK_ELEMENTS(glDrawElementsBaseVertex, (jint mode, jint count, jint type), (, jint basevertex),
                basevertex, 1, 0,
                (as<void(APIENTRY *)(GLenum, GLsizei, GLenum, const void *, GLint)>(entry)(
                    GLenum(mode), count, GLenum(type), at, basevertex)))
TARVEK_ELEMENTS(glDrawRangeElementsBaseVertex,
                (jint mode, jint start, jint end, jint count, jint type), (, jint basevertex),
                basevertex, 1, 0,
                (as<void(APIENTRY *)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void *,
                                     GLint)>(entry)(GLenum(mode), GLuint(start), GLuint(end),
                                                    count, GLenum(type), at, basevertex)))
TARVEK_ELEMENTS(glDrawElementsInstancedBaseVertex, (jint mode, jint count, jint type),
                (, jint instancecount, jint basevertex), basevertex, instancecount, 0,
                (as<void(APIENTRY *)(GLenum, GLsizei, GLenum, const void *, GLsizei, GLint)>(
                    entry)(GLenum(mode), count, GLenum(type), at, instancecount, basevertex)))
TARVEK_ELEMENTS(glDrawElementsInstancedBaseInstance, (jint mode, jint count, jint type),
                (, jint instancecount, jint baseinstance), 0, instancecount, GLuint(baseinstance),
                (as<void(APIENTRY *)(GLenum, GLsizei, GLenum, const void *, GLsizei, GLuint)>(
                    entry)(GLenum(mode), count, GLenum(type), at, instancecount,
                           GLuint(baseinstance))))
TARVEK_ELEMENTS(glDrawElementsInstancedBaseVertexBaseInstance, (jint mode, jint count, jint type),
                (, jint instancecount, jint basevertex, jint baseinstance), basevertex,
                instancecount, GLuint(baseinstance),
                (as<void(APIENTRY *)(GLenum, GLsizei, GLenum, const void *, GLsizei, GLint,
                                     GLuint)>(entry)(GLenum(mode), count, GLenum(type), at,
                                                     instancecount, basevertex,
                                                     GLuint(baseinstance))))

// The classic element draws take the same way in their buffer and offset
// shapes, with no base vertex and one instance.
#define TARVEK_CLASSIC_ELEMENTS(NAME, HEAD, CALL)                                                \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP HEAD, jobject buffer, jobject array, \
              jlong where, jchar letter)                                                         \
    {                                                                                            \
        drawElements(env, #NAME, buffer, fromBuffer(count, type, array, where, letter, 0, 1, 0), \
                     [&](const void *at) { CALL; });                                             \
    }                                                                                            \
    void NAME(JNIEnv *env, TarvekGLProc entry, TARVEK_UNWRAP HEAD, jlong offset)                 \
    {                                                                                            \
        if (elementOffset(env, #NAME, offset))                                                   \
            drawElements(env, #NAME, nullptr, fromOffset(count, type, offset, 0, 1, 0),          \
                         [&](const void *at) { CALL; });                                         \
    }

TARVEK_CLASSIC_ELEMENTS(glDrawElements, (jint mode, jint count, jint type),
                        (as<void(APIENTRY *)(GLenum, GLsizei, GLenum, const void *)>(entry)(
                            GLenum(mode), count, GLenum(type), at)))
TARVEK_CLASSIC_ELEMENTS(glDrawRangeElements,
                        (jint mode, jint start, jint end, jint count, jint type),
                        (as<void(APIENTRY *)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void *)>(
                            entry)(GLenum(mode), GLuint(start), GLuint(end), count, GLenum(type), at)))

#undef TARVEK_CLASSIC_ELEMENTS
#undef TARVEK_ELEMENTS
#undef TARVEK_UNWRAP

namespace {

// Each draw's indices: element i of an array of Java arrays.
auto fromArrays(JNIEnv *env, const char *func, jobjectArray indices, jint drawcount, char letter)
{
    // The argument checks sit inside the lambda, so they run from multiDrawElements' loop, after
    // the counts have been read. With a drawcount of 0 the loop never calls it, and a null indices
    // is then accepted.
    return [=](jint i, TarvekKeptElements &e, jobject &given) {
        if (!indices) {
            char text[128];
            std::snprintf(text, sizeof text, "%s: indices is null", func);
            throwText(env, "java/lang/NullPointerException", text);
            return false;
        }
        // The length is checked once, on the first draw, for all of them. Later calls rely on i
        // running from 0 upwards.
        if (i == 0 && !hasLength(env, indices, drawcount, func, "indices"))
            return false;
        // Makes a new local reference, which passes to multiDrawElements through given and is
        // deleted there.
        given = env->GetObjectArrayElement(indices, i);
        if (env->ExceptionCheck())
            return false;
        // The same reference as given and not a second one; multiDrawElements compares the two to
        // avoid deleting it twice.
        e.array = static_cast<jarray>(given);
        e.letter = letter;
        return true;
    };
}

// Each draw's indices: element i of a Buffer[], with its array (null: a
// direct buffer), where and letter in the arrays Java made beside it.
auto fromBuffers(JNIEnv *env, const char *func, jobjectArray indices, jobjectArray arrays,
                 jlongArray where, jcharArray letters, jint drawcount, std::vector<jlong> &at,
                 std::vector<jchar> &letter)
{
    // at and letter are captured by reference because they are filled on the first draw and read
    // on the later ones. They belong to the calling function and must outlive the lambda; the rest
    // is captured by value.
    return [=, &at, &letter](jint i, TarvekKeptElements &e, jobject &given) {
        if (i == 0) {
            // The message names indices whichever of the four is null, since the other three are
            // companions that the program did not pass itself.
            if (!indices || !arrays || !where || !letters) {
                char text[128];
                std::snprintf(text, sizeof text, "%s: indices is null", func);
                throwText(env, "java/lang/NullPointerException", text);
                return false;
            }
            // Each companion array must cover drawcount too, because the code below reads element
            // i of all four.
            if (!hasLength(env, indices, drawcount, func, "indices") ||
                !hasLength(env, arrays, drawcount, func, "indices") ||
                !hasLength(env, where, drawcount, func, "indices") ||
                !hasLength(env, letters, drawcount, func, "indices"))
                return false;
            try {
                at.resize(size_t(drawcount));
                letter.resize(size_t(drawcount));
            } catch (const std::bad_alloc &) {
                throwText(env, "java/lang/OutOfMemoryError", func);
                return false;
            }
            // Both lists are read in one go, so that each later draw needs no further JNI call for
            // its position and letter.
            env->GetLongArrayRegion(where, 0, drawcount, at.data());
            env->GetCharArrayRegion(letters, 0, drawcount, letter.data());
        }
        given = env->GetObjectArrayElement(indices, i);
        if (env->ExceptionCheck())
            return false;
        // A null buffer has no companion entry to ask for. For a direct buffer the entry itself is
        // null, and fromBuffer then takes the position as an address.
        jobject array = given ? env->GetObjectArrayElement(arrays, i) : nullptr;
        if (env->ExceptionCheck())
            return false;
        // Rebuilds the struct around this draw's source of indices. The count, type, base vertex
        // and instances that multiDrawElements had set are passed back in, as the assignment below
        // replaces them all.
        TarvekKeptElements made =
            fromBuffer(e.count, jint(e.type), array, at[size_t(i)], letter[size_t(i)], e.baseVertex,
                       jint(e.instances), jint(e.baseInstance));
        e = made;
        return true;
    };
}

// Each draw's indices: an offset into the element array buffer.
auto fromOffsets(JNIEnv *env, const char *func, jlongArray offsets, jint drawcount,
                 std::vector<jlong> &read)
{
    // The third parameter is unnamed because an offset comes with no Java object: given stays null
    // and multiDrawElements has no reference to release.
    return [=, &read](jint i, TarvekKeptElements &e, jobject &) {
        if (i == 0) {
            if (!offsets) {
                char text[128];
                std::snprintf(text, sizeof text, "%s: offsets is null", func);
                throwText(env, "java/lang/NullPointerException", text);
                return false;
            }
            if (!hasLength(env, offsets, drawcount, func, "offsets"))
                return false;
            read.resize(size_t(drawcount));
            env->GetLongArrayRegion(offsets, 0, drawcount, read.data());
        }
        e.offset = read[size_t(i)];
        // Each offset is checked by itself, and a refused one stops the loop, so no draw is made
        // even if the earlier offsets were good.
        return elementOffset(env, func, e.offset);
    };
}

using MultiDraw = void(APIENTRY *)(GLenum, const GLsizei *, GLenum, const void *const *, GLsizei);
using MultiDrawBase = void(APIENTRY *)(GLenum, const GLsizei *, GLenum, const void *const *,
                                       GLsizei, const GLint *);

} // namespace

void glMultiDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray count, jint type,
                         jobjectArray indices, jint drawcount, char letter)
{
    const char *func = "glMultiDrawElements";
    multiDrawElements(env, func, ints(count), type, drawcount, nullptr,
                      fromArrays(env, func, indices, drawcount, letter),
                      [&](const GLint *counts, const void *const *at, const GLint *, jint n) {
                          // The unnamed parameter is the base vertex table, which is null here
                          // because multiDrawElements was passed no base vertices.
                          as<MultiDraw>(entry)(GLenum(mode), counts, GLenum(type), at, n);
                      });
}

void glMultiDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray count,
                                jint type, jlongArray offsets, jint drawcount)
{
    const char *func = "glMultiDrawElements";
    // Declared here and not in fromOffsets because the lambda returned from there keeps a
    // reference to it and uses it until multiDrawElements returns.
    std::vector<jlong> read;
    multiDrawElements(env, func, ints(count), type, drawcount, nullptr,
                      fromOffsets(env, func, offsets, drawcount, read),
                      [&](const GLint *counts, const void *const *at, const GLint *, jint n) {
                          as<MultiDraw>(entry)(GLenum(mode), counts, GLenum(type), at, n);
                      });
}

void glMultiDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jobject countBuffer,
                         jobject countArray, jlong count, jint type, jobjectArray indices,
                         jobjectArray indicesArrays, jlongArray indicesWhere,
                         jcharArray indicesLetters, jint drawcount)
{
    const char *func = "glMultiDrawElements";
    // These two are the storage behind fromBuffers' lambda, so they must stay in this frame until
    // multiDrawElements is done.
    std::vector<jlong> at;
    std::vector<jchar> letters;
    multiDrawElements(env, func, ints(countBuffer, countArray, count), type, drawcount, nullptr,
                      fromBuffers(env, func, indices, indicesArrays, indicesWhere, indicesLetters,
                                  drawcount, at, letters),
                      [&](const GLint *counts, const void *const *pointers, const GLint *, jint n) {
                          as<MultiDraw>(entry)(GLenum(mode), counts, GLenum(type), pointers, n);
                      });
}

void glMultiDrawElementsBaseVertex(JNIEnv *env, TarvekGLProc entry, jint mode, jintArray count,
                                   jint type, jobjectArray indices, jint drawcount,
                                   jintArray basevertex, char letter)
{
    const char *func = "glMultiDrawElementsBaseVertex";
    // Inside the lambda below, bases is the parameter, the checked copy of drawcount ints, and
    // hides this description of where Java keeps them. The GL must get the copy.
    const Ints bases = ints(basevertex);
    multiDrawElements(env, func, ints(count), type, drawcount, &bases,
                      fromArrays(env, func, indices, drawcount, letter),
                      [&](const GLint *counts, const void *const *at, const GLint *bases, jint n) {
                          // In the GL's signature the base vertices come last, after the
                          // drawcount, unlike the single draws, where the base vertex follows the
                          // indices.
                          as<MultiDrawBase>(entry)(GLenum(mode), counts, GLenum(type), at, n,
                                                   bases);
                      });
}

void glMultiDrawElementsBaseVertex(JNIEnv *env, TarvekGLProc entry, jint mode,
                                          jintArray count, jint type, jlongArray offsets,
                                          jint drawcount, jintArray basevertex)
{
    const char *func = "glMultiDrawElementsBaseVertex";
    const Ints bases = ints(basevertex);
    std::vector<jlong> read;
    multiDrawElements(env, func, ints(count), type, drawcount, &bases,
                      fromOffsets(env, func, offsets, drawcount, read),
                      [&](const GLint *counts, const void *const *at, const GLint *bases, jint n) {
                          as<MultiDrawBase>(entry)(GLenum(mode), counts, GLenum(type), at, n,
                                                   bases);
                      });
}

void glMultiDrawElementsBaseVertex(JNIEnv *env, TarvekGLProc entry, jint mode,
                                   jobject countBuffer, jobject countArray, jlong count, jint type,
                                   jobjectArray indices, jobjectArray indicesArrays,
                                   jlongArray indicesWhere, jcharArray indicesLetters,
                                   jint drawcount, jobject basevertexBuffer,
                                   jobject basevertexArray, jlong basevertex)
{
    const char *func = "glMultiDrawElementsBaseVertex";
    // Described before the call but read inside it: multiDrawElements takes a pointer to this
    // struct, and a non-null pointer is what tells it that the draw has base vertices.
    const Ints bases = ints(basevertexBuffer, basevertexArray, basevertex);
    std::vector<jlong> at;
    std::vector<jchar> letters;
    multiDrawElements(env, func, ints(countBuffer, countArray, count), type, drawcount, &bases,
                      fromBuffers(env, func, indices, indicesArrays, indicesWhere, indicesLetters,
                                  drawcount, at, letters),
                      [&](const GLint *counts, const void *const *pointers, const GLint *b, jint n) {
                          as<MultiDrawBase>(entry)(GLenum(mode), counts, GLenum(type), pointers, n,
                                                   b);
                      });
}

void glGetVertexAttribPointerv(JNIEnv *env, TarvekGLProc entry, jint index, jint pname,
                               jobjectArray pointer, char letter)
{
    // Starts as null so that a query the GL refuses, which writes nothing, leaves a defined value
    // for the lookup below.
    void *answer = nullptr;
    reinterpret_cast<void(APIENTRY *)(GLuint, GLenum, void **)>(entry)(GLuint(index), GLenum(pname),
                                                                       &answer);
    jobject lent = nullptr;
    // The GL answers with the address it holds, which for a Java array is library memory and means
    // nothing to the program. The lookup turns it back into a Java object, with letter giving the
    // element type asked for.
    if (Held state{tarvekKeptFind()})
        lent = tarvekKeptArrayAt(state.get(), answer, letter);
    // The element is written even when nothing was found, so null replaces whatever the program
    // had left there.
    env->SetObjectArrayElement(pointer, 0, lent);
}

} // namespace tarvek::hand
