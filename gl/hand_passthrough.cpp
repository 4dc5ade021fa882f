// Temporary plain definitions of the tarvek::hand natives: each lends its
// arrays for the one call and forwards to the entry point. The GL is left
// holding pointers that die with the call (vertex arrays, feedback and
// selection buffers) exactly as before; the kept-memory implementation in
// gl/hand.cpp replaces this file.
#include "hand.h"

#include <GL/gl.h>

#include "tarvek_lend.h"

namespace {

// Lends array as elements of its overload's type for one call of use(pointer).
template <bool Output, typename Use>
void lendUntyped(JNIEnv *env, jarray array, char letter, Use use)
{
    // Instantiated once per element type: lent arrives as a fresh object and typed carries the
    // array under its JNI type. When pin() returns false, neither use nor release() runs, so the
    // GL call does not happen.
    auto lend = [&](auto lent, auto typed) {
        if (!lent.pin(env, typed))
            return;
        // Runs before lend returns, which is why the callers' lambdas may capture their parameters
        // by reference.
        use(static_cast<void *>(lent.get()));
        lent.release(env);
    };
    // The casts are unchecked, so letter has to match the array's real element type: 'F' for a
    // float[], 'Z' for a boolean[]. Any other letter matches no case and makes no GL call.
    switch (letter) {
    case 'B': lend(tarvek::Lent<jbyte, Output>(), static_cast<jbyteArray>(array)); break;
    case 'S': lend(tarvek::Lent<jshort, Output>(), static_cast<jshortArray>(array)); break;
    case 'I': lend(tarvek::Lent<jint, Output>(), static_cast<jintArray>(array)); break;
    case 'F': lend(tarvek::Lent<jfloat, Output>(), static_cast<jfloatArray>(array)); break;
    case 'D': lend(tarvek::Lent<jdouble, Output>(), static_cast<jdoubleArray>(array)); break;
    case 'Z': lend(tarvek::Lent<jboolean, Output>(), static_cast<jbooleanArray>(array)); break;
    case 'J': lend(tarvek::Lent<jlong, Output>(), static_cast<jlongArray>(array)); break;
    }
}

// Gives the untyped entry point its signature back. The compiler cannot check the choice, so Entry
// must match the GL function exactly, including APIENTRY, which sets the calling convention on
// 32-bit Windows.
template <typename Entry>
Entry as(TarvekGLProc entry)
{
    return reinterpret_cast<Entry>(entry);
}

// The address the GL answers with is no Java array: element 0 becomes null.
void getPointer(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params)
{
    // Receives the GL's answer and is then dropped, so that no native address reaches Java.
    GLvoid *address = nullptr;
    // Still called although the answer is unused, so that the GL can record its error for a bad
    // pname.
    as<void (APIENTRY *)(GLenum, GLvoid **)>(entry)((GLenum)pname, &address);
    // GetArrayLength needs a real array, and storing into an empty one would raise an
    // ArrayIndexOutOfBoundsException.
    if (params != nullptr && env->GetArrayLength(params) > 0)
        env->SetObjectArrayElement(params, 0, nullptr);
}

using SizeTypeStride = void (APIENTRY *)(GLint, GLenum, GLsizei, const GLvoid *);
using TypeStride = void (APIENTRY *)(GLenum, GLsizei, const GLvoid *);
using SizeTypeStrideCount = void (APIENTRY *)(GLint, GLenum, GLsizei, GLsizei, const GLvoid *);
using TypeStrideCount = void (APIENTRY *)(GLenum, GLsizei, GLsizei, const GLvoid *);
using OneInt = void (APIENTRY *)(GLint);
using OneEnum = void (APIENTRY *)(GLenum);
using NoArgs = void (APIENTRY *)(void);

} // namespace

namespace tarvek::hand {

// letter picks how the Java array is lent, while type tells the GL how to read the memory. The two
// are passed on independently, and nothing here compares them.
void glVertexPointer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                     jarray ptr, char letter)
{
    lendUntyped<false>(env, ptr, letter, [&](void *p) { as<SizeTypeStride>(entry)(size, type, stride, p); });
}

// Normals always have three components, so the GL function takes no size and the shorter
// TypeStride signature applies.
void glNormalPointer(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jarray ptr,
                     char letter)
{
    lendUntyped<false>(env, ptr, letter, [&](void *p) { as<TypeStride>(entry)(type, stride, p); });
}

void glColorPointer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                    jarray ptr, char letter)
{
    lendUntyped<false>(env, ptr, letter, [&](void *p) { as<SizeTypeStride>(entry)(size, type, stride, p); });
}

// An index is a single value per vertex, so here too there is no size to pass.
void glIndexPointer(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jarray ptr,
                    char letter)
{
    lendUntyped<false>(env, ptr, letter, [&](void *p) { as<TypeStride>(entry)(type, stride, p); });
}

void glTexCoordPointer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                       jarray ptr, char letter)
{
    lendUntyped<false>(env, ptr, letter, [&](void *p) { as<SizeTypeStride>(entry)(size, type, stride, p); });
}

void glEdgeFlagPointer(JNIEnv *env, TarvekGLProc entry, jint stride, jarray ptr, char letter)
{
    // Edge flags have neither size nor type, so no shared alias fits and the signature is written
    // out.
    lendUntyped<false>(env, ptr, letter, [&](void *p) {
        as<void (APIENTRY *)(GLsizei, const GLvoid *)>(entry)(stride, p);
    });
}

void glInterleavedArrays(JNIEnv *env, TarvekGLProc entry, jint format, jint stride,
                         jarray pointer, char letter)
{
    // TypeStride fits because format is a GLenum in the place where the other functions take their
    // type.
    lendUntyped<false>(env, pointer, letter, [&](void *p) { as<TypeStride>(entry)(format, stride, p); });
}

void glVertexPointerEXT(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                        jint count, jarray pointer, char letter)
{
    // The EXT forms put count between stride and the pointer. Both neighbours are plain integers,
    // so a swapped order would still compile.
    lendUntyped<false>(env, pointer, letter, [&](void *p) {
        as<SizeTypeStrideCount>(entry)(size, type, stride, count, p);
    });
}

void glNormalPointerEXT(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jint count,
                        jarray pointer, char letter)
{
    lendUntyped<false>(env, pointer, letter, [&](void *p) { as<TypeStrideCount>(entry)(type, stride, count, p); });
}

void glColorPointerEXT(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                       jint count, jarray pointer, char letter)
{
    lendUntyped<false>(env, pointer, letter, [&](void *p) {
        as<SizeTypeStrideCount>(entry)(size, type, stride, count, p);
    });
}

void glIndexPointerEXT(JNIEnv *env, TarvekGLProc entry, jint type, jint stride, jint count,
                       jarray pointer, char letter)
{
    lendUntyped<false>(env, pointer, letter, [&](void *p) { as<TypeStrideCount>(entry)(type, stride, count, p); });
}

void glTexCoordPointerEXT(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jint stride,
                          jint count, jarray pointer, char letter)
{
    lendUntyped<false>(env, pointer, letter, [&](void *p) {
        as<SizeTypeStrideCount>(entry)(size, type, stride, count, p);
    });
}

void glEdgeFlagPointerEXT(JNIEnv *env, TarvekGLProc entry, jint stride, jint count,
                          jbooleanArray pointer)
{
    // Only a boolean[] can arrive, so there is no letter parameter and 'Z' is fixed. The pointer
    // comes back as void * and needs the cast, as this entry point takes GLboolean rather than
    // GLvoid.
    lendUntyped<false>(env, pointer, 'Z', [&](void *p) {
        as<void (APIENTRY *)(GLsizei, GLsizei, const GLboolean *)>(entry)(
            stride, count, static_cast<const GLboolean *>(p));
    });
}

// No array changes hands, so env goes unused; i selects an element of the client arrays already
// set.
void glArrayElement(JNIEnv *, TarvekGLProc entry, jint i)
{
    as<OneInt>(entry)(i);
}

void glArrayElementEXT(JNIEnv *, TarvekGLProc entry, jint i)
{
    as<OneInt>(entry)(i);
}

void glDrawArrays(JNIEnv *, TarvekGLProc entry, jint mode, jint first, jint count)
{
    as<void (APIENTRY *)(GLenum, GLint, GLsizei)>(entry)(mode, first, count);
}

void glDrawArraysEXT(JNIEnv *, TarvekGLProc entry, jint mode, jint first, jint count)
{
    as<void (APIENTRY *)(GLenum, GLint, GLsizei)>(entry)(mode, first, count);
}

void glDrawElements(JNIEnv *env, TarvekGLProc entry, jint mode, jint count, jint type,
                    jarray indices, char letter)
{
    // The GL reads client-side indices before the call returns, so lending them for its duration
    // is enough. If the array cannot be pinned, nothing is drawn.
    lendUntyped<false>(env, indices, letter, [&](void *p) {
        as<void (APIENTRY *)(GLenum, GLsizei, GLenum, const GLvoid *)>(entry)(mode, count, type, p);
    });
}

void glDrawRangeElements(JNIEnv *env, TarvekGLProc entry, jint mode, jint start, jint end,
                         jint count, jint type, jarray indices, char letter)
{
    lendUntyped<false>(env, indices, letter, [&](void *p) {
        // start and end are unsigned in the GL, so a jint of -1 arrives as 4294967295.
        as<void (APIENTRY *)(GLenum, GLuint, GLuint, GLsizei, GLenum, const GLvoid *)>(entry)(
            mode, start, end, count, type, p);
    });
}

void glLockArraysEXT(JNIEnv *, TarvekGLProc entry, jint first, jint count)
{
    as<void (APIENTRY *)(GLint, GLsizei)>(entry)(first, count);
}

void glUnlockArraysEXT(JNIEnv *, TarvekGLProc entry)
{
    as<NoArgs>(entry)();
}

void glEnableClientState(JNIEnv *, TarvekGLProc entry, jint cap)
{
    // cap names one client array, such as GL_VERTEX_ARRAY; the value goes through unchecked and
    // the GL reports a bad one.
    as<OneEnum>(entry)(cap);
}

void glDisableClientState(JNIEnv *, TarvekGLProc entry, jint cap)
{
    as<OneEnum>(entry)(cap);
}

void glPushClientAttrib(JNIEnv *, TarvekGLProc entry, jint mask)
{
    // The mask keeps its bits in the conversion to unsigned: -1 from Java becomes 0xFFFFFFFF,
    // every bit set.
    as<void (APIENTRY *)(GLbitfield)>(entry)(mask);
}

void glPopClientAttrib(JNIEnv *, TarvekGLProc entry)
{
    as<NoArgs>(entry)();
}

// texture is an enum such as GL_TEXTURE0_ARB, not a unit number counted from 0. It selects the
// unit that later texture coordinate array calls apply to.
void glClientActiveTextureARB(JNIEnv *, TarvekGLProc entry, jint texture)
{
    as<OneEnum>(entry)(texture);
}

void glFeedbackBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jfloatArray buffer)
{
    // The element type is fixed by the parameter, so the array is lent directly, without
    // lendUntyped() and a letter. If pin() returns false, the entry point is not called and the
    // GL's current feedback buffer setting stays.
    tarvek::Out<jfloat> lent;
    if (!lent.pin(env, buffer))
        return;
    as<void (APIENTRY *)(GLsizei, GLenum, GLfloat *)>(entry)(size, type, lent.get());
    lent.release(env);
}

void glSelectBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jintArray buffer)
{
    tarvek::Out<jint> lent;
    if (!lent.pin(env, buffer))
        return;
    // jint and GLuint are both 32 bits wide, so the cast changes only how the sign bit is read.
    as<void (APIENTRY *)(GLsizei, GLuint *)>(entry)(size, reinterpret_cast<GLuint *>(lent.get()));
    lent.release(env);
}

// The result describes the mode being left, not the one entered, and is negative when that mode's
// buffer overflowed. It is returned unchanged, so a caller must test the sign before using it as a
// count.
jint glRenderMode(JNIEnv *, TarvekGLProc entry, jint mode)
{
    return as<GLint (APIENTRY *)(GLenum)>(entry)(mode);
}

// The letter is ignored because the outcome does not depend on the overload: element 0 becomes
// null for each of them.
void glGetPointerv(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params, char)
{
    getPointer(env, entry, pname, params);
}

// Shares getPointer() with the core form, as both entry points have the same signature; only entry
// differs.
void glGetPointervEXT(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params, char)
{
    getPointer(env, entry, pname, params);
}

} // namespace tarvek::hand
