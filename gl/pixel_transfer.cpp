// The pixel-store state and texture sizes, asked of the current context, and
// the size rule of the generated pixel layout.
#include "pixel_transfer.h"

#include <cinttypes>
#include <cstdio>

#include <GL/glext.h>

#include "gl_queries.h"
#include "tarvek_kept.h"
#include "tarvek_lend.h"
#include "tarvek_pixel_layout.h"

namespace tarvek::pixels {

namespace {

using GetIntegerv = void(APIENTRY *)(GLenum, GLint *);
using GetTexLevelParameteriv = void(APIENTRY *)(GLenum, GLint, GLenum, GLint *);

std::atomic<GetIntegerv> getIntegerv{nullptr};
std::atomic<GetTexLevelParameteriv> getTexLevelParameteriv{nullptr};

// 0 where the GL refuses (between glBegin and glEnd, where it also refuses
// the transfer) or lacks the query.
GLint integer(GLenum pname)
{
    GLint value = 0;
    if (GetIntegerv get = queryEntry(getIntegerv, "glGetIntegerv"))
        get(pname, &value);
    return value;
}

GLint levelParameter(jint target, jint level, GLenum pname)
{
    GLint value = 0;
    if (GetTexLevelParameteriv get = queryEntry(getTexLevelParameteriv, "glGetTexLevelParameteriv"))
        get((GLenum)target, level, pname, &value);
    return value;
}

// Whether the transfer being checked writes client memory: holds follows
// the imageBytes of its own call, made for its argument.
thread_local bool packing = false;

} // namespace

jlong imageBytes(bool pack, int dimensions, jint width, jint height, jint depth, jint format,
                 jint type)
{
    packing = pack;
    const bool threeD = dimensions == 3;
    return pixel::transferBytes(
        dimensions, integer(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH),
        integer(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS),
        integer(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS),
        integer(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT),
        threeD ? integer(pack ? GL_PACK_IMAGE_HEIGHT : GL_UNPACK_IMAGE_HEIGHT) : 0,
        threeD ? integer(pack ? GL_PACK_SKIP_IMAGES : GL_UNPACK_SKIP_IMAGES) : 0, width, height,
        depth, format, type);
}

jlong texImageBytes(jint target, jint level, jint format, jint type)
{
    const int dimensions = pixel::textureDimensions(target);
    jint width = levelParameter(target, level, GL_TEXTURE_WIDTH);
    jint height = dimensions >= 2 ? levelParameter(target, level, GL_TEXTURE_HEIGHT) : 1;
    jint depth = dimensions == 3 ? levelParameter(target, level, GL_TEXTURE_DEPTH) : 1;
    return imageBytes(true, dimensions, width, height, depth, format, type);
}

jint targetParameter(std::atomic<TargetQuery> &cache, const char *name, jint target, GLenum pname)
{
    GLint value = 0;
    if (TargetQuery get = queryEntry(cache, name))
        get((GLenum)target, pname, &value);
    return value;
}

bool holds(JNIEnv *env, jarray array, jlong bytes, int elementSize, bool nullable,
           const char *func, const char *param, jint format, jint type)
{
    // With a pixel buffer bound the GL takes the pointer for an offset into
    // it: null is offset 0, and a Java array's address would be a wild one.
    const unsigned target = packing ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER;
    const unsigned binding = packing ? GL_PIXEL_PACK_BUFFER_BINDING : GL_PIXEL_UNPACK_BUFFER_BINDING;
    if (tarvekKeptBoundBuffer(env, binding) != 0)
        return tarvekKeptRefuseBound(env, func, param, array, target, binding);
    char text[256];
    if (bytes < 0) {
        if (array == nullptr && nullable)
            return true;
        std::snprintf(text, sizeof text,
                      "%s: format 0x%04X with type 0x%04X is no pixel layout this binding knows",
                      func, (unsigned)format, (unsigned)type);
        throwText(env, "java/lang/IllegalArgumentException", text);
        return false;
    }
    jlong elements = bytes / elementSize + (bytes % elementSize != 0 ? 1 : 0);
    if (array == nullptr) {
        if (nullable || elements == 0)
            return true;
        throwNullArray(env, func, param, elements);
        return false;
    }
    jlong have = env->GetArrayLength(array);
    if (have >= elements)
        return true;
    std::snprintf(text, sizeof text, "%s: %s has %" PRId64 " elements, %" PRId64 " needed (%" PRId64
                  " bytes)", func, param, (int64_t)have, (int64_t)elements, (int64_t)bytes);
    throwText(env, "java/lang/ArrayIndexOutOfBoundsException", text);
    return false;
}

} // namespace tarvek::pixels
