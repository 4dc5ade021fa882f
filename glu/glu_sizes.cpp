// How many elements GLU reads or writes of the arrays of a call, from the
// call's other arguments: control points of NURBS maps, images under the
// GL's pixel store state. Zero where GLU refuses the arguments before it
// touches the array.
#include <algorithm>
#include <climits>
#include <cstdint>

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_counts.h"
#include "glu_frame.h"
#include "tarvek_pixel_layout.h"

namespace tarvek::glu {

namespace {

// Values per control point of a NURBS map type: the GL's evaluator maps as
// the GL catalogue counts them, and GLU's own trimming curves.
jlong mapDimension(jint type)
{
    switch (type) {
    case GLU_MAP1_TRIM_2:
        return 2;
    case GLU_MAP1_TRIM_3:
        return 3;
    default:
        return tarvek_count_mapdims((GLenum)type);
    }
}

// The power of two GLU scales a side to: the nearest one, the larger for three times a power.
jlong nearestPower(jlong value)
{
    jlong power = 1;
    for (; value > 1; value >>= 1, power *= 2) {
        if (value == 3)
            return power * 4;
    }
    return power;
}

GLint storeMode(GLenum name, GLint fallback)
{
    GLint value = fallback;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

jlong curvePoints(jint knotCount, jint stride, jint order, jint type)
{
    jlong points = (jlong)knotCount - order;
    if (points <= 0 || mapDimension(type) == 0)
        return 0;
    return (points - 1) * stride + mapDimension(type);
}

jlong surfacePoints(jint sKnotCount, jint tKnotCount, jint sStride, jint tStride, jint sOrder,
                    jint tOrder, jint type)
{
    jlong s = (jlong)sKnotCount - sOrder;
    jlong t = (jlong)tKnotCount - tOrder;
    if (s <= 0 || t <= 0 || mapDimension(type) == 0)
        return 0;
    return (s - 1) * sStride + (t - 1) * tStride + mapDimension(type);
}

jlong pwlPoints(jint count, jint stride, jint type)
{
    if (count <= 0 || mapDimension(type) == 0)
        return 0;
    return ((jlong)count - 1) * stride + mapDimension(type);
}

// As GLU lays an image out: the GL's layout of a two-dimensional image. A
// format or type of no known layout is one GLU refuses before it touches the
// array.
jlong imageBytes(jint format, jint type, jint width, jint height, bool pack)
{
    jlong bytes = pixel::transferBytes(
        2, storeMode(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, 0),
        storeMode(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, 0),
        storeMode(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, 0),
        storeMode(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, 4), 0, 0, width, height, 1,
        format, type);
    return bytes < 0 ? 0 : bytes;
}

// GLU sizes its images in int: the offsets of rows and skipped pixels in the
// caller's data, and the images it converts through (unsigned shorts per
// component, or the caller's type where that is wider) and scales to the
// powers of two of a mipmap's levels. Past INT_MAX they wrap, and GLU writes
// a whole image into a small allocation.
bool imageFitsGLU(JNIEnv *env, const char *func, jint format, jint type, jint width, jint height,
                  bool pack, bool mipmaps)
{
    jlong components = pixel::formatComponents(format);
    jlong packed = pixel::packedTypeBytes(type);
    jlong pixel = type == GL_BITMAP ? 0 : packed > 0 ? packed : pixel::typeComponentBytes(type) * components;
    // GLU refuses these itself, before any size.
    if (width <= 0 || height <= 0 || components == 0 || (pixel == 0 && type != GL_BITMAP))
        return true;
    jlong span = imageBytes(format, type, width, height, pack);
    jlong working = 2 * components > pixel ? 2 * components : pixel;
    jlong w = width, h = height;
    if (mipmaps) {
        // Level 0 takes the nearest power of two of each side, or less where the GL says so.
        w = std::max(w, nearestPower(width));
        h = std::max(h, nearestPower(height));
    }
    __int128 images = (__int128)working * w * h;
    if (span <= INT_MAX && images <= INT_MAX)
        return true;
    if (span > INT_MAX)
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT,
                            "%s: a %d x %d image of format 0x%04X and type 0x%04X spans %lld bytes "
                            "under the pixel store, beyond the %d of GLU's int offsets",
                            func, (int)width, (int)height, (unsigned)format, (unsigned)type,
                            (long long)span, INT_MAX);
    else
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT,
                            "%s: a %d x %d image of format 0x%04X and type 0x%04X needs %lld bytes "
                            "in GLU's working images, beyond the %d of GLU's int sizes",
                            func, (int)width, (int)height, (unsigned)format, (unsigned)type,
                            (long long)std::min<__int128>(images, INT64_MAX), INT_MAX);
    return false;
}

jlong elementsOf(size_t elementSize, jlong bytes)
{
    return (bytes + (jlong)elementSize - 1) / (jlong)elementSize;
}

} // namespace tarvek::glu
