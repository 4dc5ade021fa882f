// How many elements GLU reads or writes of the arrays of a call, from the
// call's other arguments: control points of NURBS maps, images under the
// GL's pixel store state. Zero where GLU refuses the arguments before it
// touches the array.
#include <cstdint>

#include <GL/gl.h>
#include <GL/glu.h>

#include "glu_frame.h"
#include "tarvek_pixels.h"

namespace tarvek::glu {

namespace {

// Values per control point of a NURBS map type.
jlong mapDimension(jint type)
{
    switch (type) {
    case GL_MAP1_INDEX: case GL_MAP2_INDEX:
    case GL_MAP1_TEXTURE_COORD_1: case GL_MAP2_TEXTURE_COORD_1:
        return 1;
    case GL_MAP1_TEXTURE_COORD_2: case GL_MAP2_TEXTURE_COORD_2: case GLU_MAP1_TRIM_2:
        return 2;
    case GL_MAP1_VERTEX_3: case GL_MAP2_VERTEX_3: case GL_MAP1_NORMAL: case GL_MAP2_NORMAL:
    case GL_MAP1_TEXTURE_COORD_3: case GL_MAP2_TEXTURE_COORD_3: case GLU_MAP1_TRIM_3:
        return 3;
    case GL_MAP1_VERTEX_4: case GL_MAP2_VERTEX_4: case GL_MAP1_COLOR_4: case GL_MAP2_COLOR_4:
    case GL_MAP1_TEXTURE_COORD_4: case GL_MAP2_TEXTURE_COORD_4:
        return 4;
    }
    return 0;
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

// As GLU lays an image out: rows of the row length (or the width) padded to
// the alignment, after the skipped rows and pixels.
jlong imageBytes(jint format, jint type, jint width, jint height, bool pack)
{
    // A bitmap's pixels are bits, one per component.
    jlong pixel = type == GL_BITMAP ? bytesPerPixel(format, GL_UNSIGNED_BYTE)
                                    : bytesPerPixel(format, type);
    if (width <= 0 || height <= 0 || pixel == 0)
        return 0;
    jlong alignment = storeMode(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, 4);
    jlong rowLength = storeMode(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, 0);
    jlong skipRows = storeMode(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, 0);
    jlong skipPixels = storeMode(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, 0);
    if (alignment <= 0)
        alignment = 1;
    jlong groups = rowLength > 0 ? rowLength : width;
    jlong rowBytes, lastRow;
    if (type == GL_BITMAP) {
        rowBytes = (groups * pixel + 7) / 8;
        lastRow = ((skipPixels + width) * pixel + 7) / 8;
    } else {
        rowBytes = groups * pixel;
        lastRow = (skipPixels + width) * pixel;
    }
    if (rowBytes % alignment)
        rowBytes += alignment - rowBytes % alignment;
    // Row length and skipped rows come from the caller's pixel store: the
    // product may pass any array's size, and must not wrap below it.
    __int128 bytes = (__int128)(skipRows + height - 1) * rowBytes + lastRow;
    return bytes > INT64_MAX ? INT64_MAX : (jlong)bytes;
}

jlong elementsOf(size_t elementSize, jlong bytes)
{
    return (bytes + (jlong)elementSize - 1) / (jlong)elementSize;
}

} // namespace tarvek::glu
