// GL state the plain wrappers count by, and the library block's sizing.
#include "pname_counts.h"

#include <GL/glext.h>

#include <cstdio>

#include "gl_counts.h"
#include "gl_queries.h"
#include "tarvek_lend.h"

namespace tarvek {

namespace {

typedef void(APIENTRY *GetIntegerv)(GLenum, GLint *);
typedef void(APIENTRY *GetMapiv)(GLenum, GLenum, GLint *);
std::atomic<GetIntegerv> getIntegerv{nullptr};
std::atomic<GetMapiv> getMapiv{nullptr};

} // namespace

jlong stateValue(GLenum state)
{
    if (state == 0)
        return 0;
    GetIntegerv query = queryEntry(getIntegerv, "glGetIntegerv");
    // A query the GL refuses (between glBegin and glEnd) leaves the sentinel.
    GLint value = -1;
    if (query)
        query(state, &value);
    return value > 0 ? value : 0;
}

jlong mapValues(GLenum target, GLenum query)
{
    GetMapiv orders = queryEntry(getMapiv, "glGetMapiv");
    // Without the query the order stays unknown and the count 0.
    return tarvek_map_values(target, query, orders ? orders : +[](GLenum, GLenum, GLint *) {});
}

namespace block {

jlong size(JNIEnv *env, jarray array, jlong count, GLenum state, jlong fallback, jint value,
           const char *func, const char *param)
{
    char text[256];
    if (count == tarvek_refused) {
        std::snprintf(text, sizeof text,
                      "%s: 0x%04X is refused: the GL's own query of it fails whatever the buffer",
                      func, (unsigned)value);
        throwText(env, "java/lang/IllegalArgumentException", text);
        return -1;
    }
    if (array == nullptr) {
        std::snprintf(text, sizeof text, "%s: %s is null", func, param);
        throwText(env, "java/lang/NullPointerException", text);
        return -1;
    }
    return state != 0 ? stateValue(state) : fallback;
}

void throwNoMemory(JNIEnv *env, const char *func, jlong elements)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s: no memory for %lld elements", func, (long long)elements);
    throwText(env, "java/lang/OutOfMemoryError", text);
}

} // namespace block

} // namespace tarvek
