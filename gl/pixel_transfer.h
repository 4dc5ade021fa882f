// Pixel transfers of the plain wrappers: what a transfer reads or writes under
// the pixel-store state of the current context, and the check of the Java
// array against it, made before any array is pinned.
//
// With a buffer bound to GL_PIXEL_PACK_BUFFER or GL_PIXEL_UNPACK_BUFFER the
// GL reads or writes that buffer: a Java array is refused then, and null
// passes as the offset 0.
#ifndef TARVEK_PIXEL_TRANSFER_H
#define TARVEK_PIXEL_TRANSFER_H

#include <jni.h>

#include <atomic>

#include <GL/gl.h>

namespace tarvek::pixels {

// Bytes of an image of these dimensions under the pack state (the GL writes
// client memory) or the unpack state (it reads); -1 for a format or type of
// no known layout.
jlong imageBytes(bool pack, int dimensions, jint width, jint height, jint depth, jint format,
                 jint type);

// Bytes that glGetTexImage writes for a level, by the level's size.
jlong texImageBytes(jint target, jint level, jint format, jint type);

// What glGet*Parameteriv(target, pname) answers; 0 where the GL lacks the
// query or refuses it. One cache a call site.
using TargetQuery = void(APIENTRY *)(GLenum, GLenum, GLint *);
jint targetParameter(std::atomic<TargetQuery> &cache, const char *name, jint target, GLenum pname);

// A dimension after the first that the GL answers: at least 1, since a GL
// that answers 0 for the height of a one-dimensional filter still writes a row.
inline jint atLeastOne(jint value)
{
    return value > 0 ? value : 1;
}

// True when the array holds bytes in elements of elementSize bytes. Else it
// throws: ArrayIndexOutOfBoundsException for a short array, NullPointerException
// for a null one the GL would use (null passes where nullable: no data, and
// where a pixel buffer is bound: its offset 0), IllegalArgumentException for
// a layout it does not know, and IllegalStateException for a Java array while
// a pixel buffer of the transfer's direction is bound. bytes comes from
// imageBytes or texImageBytes, made for this call.
bool holds(JNIEnv *env, jarray array, jlong bytes, int elementSize, bool nullable,
           const char *func, const char *param, jint format, jint type);

} // namespace tarvek::pixels

#endif
