// The native callbacks that GLU calls while it tessellates or reports an
// error: each finds the Java registration for its code under the current GL
// context, builds Java arrays from GLU's data, calls the Java method and
// copies the arrays back. Nothing is cached: the lookups run at every call.
#include <climits>
#include <cstring>

#include "glu_frame.h"
#include "registrations.h"

#define MSG_NO_ENTRY "could not find the java callback entry"
#define MSG_NO_METHOD "could not find the java callback method: %s %s"
#define MSG_TOO_FEW "too few arguments in registered callback function"
#define MSG_TOO_MANY "%s: %s%s takes %d parameters, the callback passes %d"
#define MSG_SCALAR_KIND "%s: parameter %d of %s%s must be %s"
#define MSG_NOT_VOID "%s: %s%s must return void"
#define MSG_REFERENCES "%s: parameter %d of %s%s is an array of references, GLU's data fills only primitive arrays"
#define MSG_NEGATIVE "%s(arg #%d): negative element count %d"
#define MSG_TOO_LARGE "%s(arg #%d): %d elements of %d bytes exceed the %d bytes of GLU's data"

namespace tarvek::glu {

namespace {

// What one Java parameter is made from.
enum class Src : char {
    Int,     // a GLenum
    Bool,    // a GLboolean
    Block,   // vertex or polygon data: a block of ours, or null
    Coords,  // GLU's 3 doubles
    Weights, // GLU's 4 floats
    Four,    // the four vertex data pointers of a combine
    Fresh,   // the new vertex of a combine: a new zero-filled block
};

struct Arg {
    Src src;
    jint value;
    void *data;
    void **four;
};

// Java parameters of each code: I int, Z boolean, A array; and the least
// parameter count of the callback (0: none).
struct Shape {
    const char *params;
    int least;
};

const Shape &shapeOf(jint which)
{
    static const Shape shapes[] = {
        {"I", 0},     {"A", 1},  {"", 0},  {"I", 0},  {"Z", 0},  {"AAAA", 4},
        {"IA", 2},    {"AA", 2}, {"A", 1}, {"IA", 2}, {"ZA", 2}, {"AAAAA", 5},
    };
    static const Shape none = {"", 0};
    if (which < GLU_TESS_BEGIN || which > GLU_TESS_COMBINE_DATA)
        return none;
    return shapes[which - GLU_TESS_BEGIN];
}

// Bytes of one element of a primitive Java array of a type code, and of the
// native block jnitoolsCreateNativeArray lays out for it.
size_t javaSize(int type)
{
    static const size_t sizes[] = {1, 1, 2, 2, 4, 8, 4, 8};
    return sizes[type - JNITOOLS_BOOLEAN_ARRAY];
}

size_t freshSize(int type)
{
    return type == JNITOOLS_BOOLEAN_ARRAY ? 4 : javaSize(type);
}

bool isArray(int type)
{
    return type >= JNITOOLS_BOOLEAN_ARRAY && type <= JNITOOLS_DOUBLE_ARRAY;
}

// The bytes that native data holds, SIZE_MAX where nothing is read (null data).
size_t capacity(const Arg &arg, int index)
{
    size_t bytes = 0;
    switch (arg.src) {
    case Src::Coords: return 3 * sizeof(GLdouble);
    case Src::Weights: return 4 * sizeof(GLfloat);
    case Src::Fresh: return SIZE_MAX;
    case Src::Four:
        if (!arg.four[index])
            return SIZE_MAX;
        return blockBytes(arg.four[index], &bytes) ? bytes : 0;
    default:
        if (!arg.data)
            return SIZE_MAX;
        return blockBytes(arg.data, &bytes) ? bytes : 0;
    }
}

// Whether count elements of type fit the native data an array is made from and copied back to.
bool fits(JNIEnv *env, const Arg &arg, int type, int count, const char *method, int argNumber)
{
    if (count < 0) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NEGATIVE, method, argNumber, count);
        return false;
    }
    int blocks = arg.src == Src::Four ? 4 : 1;
    size_t need = (size_t)(count / blocks) * javaSize(type);
    for (int i = 0; i < blocks; ++i) {
        size_t have = capacity(arg, i);
        if (need > have) {
            jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_TOO_LARGE, method, argNumber,
                                count / blocks, (int)javaSize(type), (int)have);
            return false;
        }
    }
    return true;
}

// The combine tests, in their order; false with the exception raised.
bool combineCountsFit(JNIEnv *env, const jint *n, const char *name)
{
    const char *what = nullptr;
    if (n[0] > 3)
        what = "First Array of %s cannot exceed 3 elements !";
    else if (n[1] % 4 != 0)
        what = "Secound Array of %s must be a multiple of 4 !";
    else if (n[2] > 4)
        what = "First Array of %s cannot exceed 4 elements !";
    if (what) {
        char format[96];
        snprintf(format, sizeof format, what, name);
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, "%s", format);
    }
    return what == nullptr;
}

// One callback: the common frame, the arrays, the call and the copy-back.
// For a combine, fresh receives the new vertex's block when Java filled it.
void dispatch(jint code, const Shape &shape, Arg *args, void **fresh = nullptr,
              const char *combine = nullptr)
{
    Frame *frame = currentFrame;
    JNIEnv *env = frame ? frame->env : GetCurrentJNIEnv();
    if (!env || (frame ? frame->failed : env->ExceptionCheck()))
        return;

    const int count = (int)strlen(shape.params);
    jarray arrays[5] = {};
    int types[5] = {};
    void *freshBlock = nullptr;
    jclass cls = nullptr;

    // A copy: another thread may replace or delete the registration meanwhile,
    // and so may the Java method itself.
    CallbackEntry copy;
    int found = tarvek::glu::copyRegistration(env, code, GetCurrentGLContext(), &copy);
    const CallbackEntry *entry = found == 1 ? &copy : nullptr;
    if (found < 0) {
        jnitoolsThrowByName(env, JNITOOLS_OUT_OF_MEMORY, "%s", "");
    } else if (!entry) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NO_ENTRY);
    } else {
        const char *method = entry->method;
        const char *signature = entry->signature;
        jmethodID id = nullptr;
        cls = entry->jobj ? env->GetObjectClass(entry->jobj) : nullptr;
        if (cls && method && signature)
            id = env->GetMethodID(cls, method, signature);
        if (!id) {
            jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NO_METHOD,
                                method ? method : "(null)", signature ? signature : "(null)");
        } else if (entry->argNumber < shape.least) {
            jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_TOO_FEW);
        } else if (!combine || combineCountsFit(env, entry->arrayElementNumber, combine)) {
            const int *counts = entry->arrayElementNumber;
            jvalue values[5];
            int k = 0; // arrays so far
            bool built = true;
            for (int i = 0; i < count && built; ++i) {
                const Arg &arg = args[i];
                if (arg.src == Src::Int) {
                    values[i].i = arg.value;
                    continue;
                }
                if (arg.src == Src::Bool) {
                    values[i].z = (jboolean)(arg.value & 0xff);
                    continue;
                }
                int n = counts[k];
                int type = jnitoolsGetJavaBasicType(env, signature, i, method);
                types[k] = type;
                built = !env->ExceptionCheck();
                if (built && isArray(type))
                    built = fits(env, arg, type, n, method, i + 1);
                if (built && isArray(type) && arg.src == Src::Fresh) {
                    freshBlock = newBlock((size_t)n * freshSize(type));
                    if (!freshBlock)
                        jnitoolsThrowByName(env, JNITOOLS_OUT_OF_MEMORY, "%s", "");
                    built = freshBlock != nullptr;
                }
                if (built) {
                    arrays[k] = arg.src == Src::Four
                                    ? jnitoolsNativePtrArray2JavaArray(env, type, arg.four, 4, n,
                                                                       method, i + 1)
                                    : jnitoolsNativeArray2JavaArray(
                                          env, type, arg.src == Src::Fresh ? freshBlock : arg.data,
                                          n, method, i + 1);
                    built = arrays[k] != nullptr;
                }
                values[i].l = arrays[k++];
            }
            if (built)
                env->CallVoidMethodA(entry->jobj, id, values);

            // Java's changes go back unless anything is pending.
            k = 0;
            for (int i = 0; built && i < count && !env->ExceptionCheck(); ++i) {
                const Arg &arg = args[i];
                if (arg.src == Src::Int || arg.src == Src::Bool)
                    continue;
                int n = counts[k];
                if (arg.src == Src::Four)
                    jnitoolsReleaseJavaArray2NativeArrayPtr(env, arrays[k], types[k], arg.four, 4,
                                                            n, method, i + 1);
                else if (arg.src == Src::Fresh || arg.data)
                    jnitoolsReleaseJavaArray2NativeArray(
                        env, arrays[k], types[k], arg.src == Src::Fresh ? freshBlock : arg.data, n,
                        method, i + 1);
                if (arg.src == Src::Fresh && !env->ExceptionCheck() && frame && frame->object) {
                    // GLU keeps the new vertex until the polygon is over; so does the tessellator.
                    frame->object->blocks.push_back(freshBlock);
                    *fresh = freshBlock;
                    freshBlock = nullptr;
                }
                ++k;
            }
        }
    }
    if (entry)
        tarvek::glu::releaseRegistrationCopy(&copy);
    freeBlock(freshBlock);
    for (jarray array : arrays)
        if (array)
            env->DeleteLocalRef(array);
    if (cls)
        env->DeleteLocalRef(cls);
    if (frame && env->ExceptionCheck())
        frame->failed = true;
}

Arg scalar(Src src, jint value)
{
    return {src, value, nullptr, nullptr};
}

Arg data(Src src, void *pointer)
{
    return {src, 0, pointer, nullptr};
}

void cbf_GLU_TESS_BEGIN(GLenum type)
{
    Arg args[] = {scalar(Src::Int, (jint)type)};
    dispatch(GLU_TESS_BEGIN, shapeOf(GLU_TESS_BEGIN), args);
}

void cbf_GLU_TESS_VERTEX(void *vertex)
{
    Arg args[] = {data(Src::Block, vertex)};
    dispatch(GLU_TESS_VERTEX, shapeOf(GLU_TESS_VERTEX), args);
}

void cbf_GLU_TESS_END()
{
    dispatch(GLU_TESS_END, shapeOf(GLU_TESS_END), nullptr);
}

void cbf_GLU_TESS_ERROR(GLenum error)
{
    Arg args[] = {scalar(Src::Int, (jint)error)};
    dispatch(GLU_TESS_ERROR, shapeOf(GLU_TESS_ERROR), args);
}

void cbf_GLU_TESS_EDGE_FLAG(GLboolean flag)
{
    Arg args[] = {scalar(Src::Bool, flag)};
    dispatch(GLU_TESS_EDGE_FLAG, shapeOf(GLU_TESS_EDGE_FLAG), args);
}

void cbf_GLU_TESS_COMBINE(GLdouble coords[3], void *vertices[4], GLfloat weights[4], void **out)
{
    Arg args[] = {data(Src::Coords, coords), {Src::Four, 0, nullptr, vertices},
                  data(Src::Weights, weights), data(Src::Fresh, nullptr)};
    dispatch(GLU_TESS_COMBINE, shapeOf(GLU_TESS_COMBINE), args, out, "GLU_TESS_COMBINE");
}

void cbf_GLU_TESS_BEGIN_DATA(GLenum type, void *polygon)
{
    Arg args[] = {scalar(Src::Int, (jint)type), data(Src::Block, polygon)};
    dispatch(GLU_TESS_BEGIN_DATA, shapeOf(GLU_TESS_BEGIN_DATA), args);
}

void cbf_GLU_TESS_VERTEX_DATA(void *vertex, void *polygon)
{
    Arg args[] = {data(Src::Block, vertex), data(Src::Block, polygon)};
    dispatch(GLU_TESS_VERTEX_DATA, shapeOf(GLU_TESS_VERTEX_DATA), args);
}

void cbf_GLU_TESS_END_DATA(void *polygon)
{
    Arg args[] = {data(Src::Block, polygon)};
    dispatch(GLU_TESS_END_DATA, shapeOf(GLU_TESS_END_DATA), args);
}

void cbf_GLU_TESS_ERROR_DATA(GLenum error, void *polygon)
{
    Arg args[] = {scalar(Src::Int, (jint)error), data(Src::Block, polygon)};
    dispatch(GLU_TESS_ERROR_DATA, shapeOf(GLU_TESS_ERROR_DATA), args);
}

void cbf_GLU_TESS_EDGE_FLAG_DATA(GLboolean flag, void *polygon)
{
    Arg args[] = {scalar(Src::Bool, flag), data(Src::Block, polygon)};
    dispatch(GLU_TESS_EDGE_FLAG_DATA, shapeOf(GLU_TESS_EDGE_FLAG_DATA), args);
}

void cbf_GLU_TESS_COMBINE_DATA(GLdouble coords[3], void *vertices[4], GLfloat weights[4],
                               void **out, void *polygon)
{
    Arg args[] = {data(Src::Coords, coords), {Src::Four, 0, nullptr, vertices},
                  data(Src::Weights, weights), data(Src::Fresh, nullptr),
                  data(Src::Block, polygon)};
    dispatch(GLU_TESS_COMBINE_DATA, shapeOf(GLU_TESS_COMBINE_DATA), args, out,
             "GLU_TESS_COMBINE_DATA");
}

void cbf_GLU_ERROR(GLenum error)
{
    Arg args[] = {scalar(Src::Int, (jint)error)};
    dispatch(GLU_ERROR, shapeOf(GLU_ERROR), args);
}

} // namespace

bool signatureFits(JNIEnv *env, jint which, const char *method, const char *signature,
                   const char *func)
{
    const Shape &shape = shapeOf(which);
    const int expected = (int)strlen(shape.params);
    int count = jnitoolsGetArgNumber(env, signature, method);
    if (env->ExceptionCheck())
        return true;
    if (count > expected) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_TOO_MANY, func, method, signature,
                            count, expected);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        char want = shape.params[i];
        int type = jnitoolsGetJavaBasicType(env, signature, i, method);
        if (want == 'A' && type == JNITOOLS_OBJECT_ARRAY) {
            // No GLU data can fill it: refused here, not at every callback.
            jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_REFERENCES, func, i + 1,
                                method, signature);
            return false;
        }
        if (want == 'A')
            continue; // a scalar: the dispatch says "Type is not an array"
        if (type != (want == 'I' ? JNITOOLS_INT : JNITOOLS_BOOLEAN)) {
            jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_SCALAR_KIND, func, i + 1,
                                method, signature, want == 'I' ? "int" : "boolean");
            return false;
        }
    }
    if (jnitoolsGetJavaBasicType(env, signature, count, method) != JNITOOLS_VOID) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NOT_VOID, func, method, signature);
        return false;
    }
    return true;
}

_GLUfuncptr tessCallbackFunction(jint which)
{
    switch (which) {
    case GLU_TESS_BEGIN: return (_GLUfuncptr)cbf_GLU_TESS_BEGIN;
    case GLU_TESS_VERTEX: return (_GLUfuncptr)cbf_GLU_TESS_VERTEX;
    case GLU_TESS_END: return (_GLUfuncptr)cbf_GLU_TESS_END;
    case GLU_TESS_ERROR: return (_GLUfuncptr)cbf_GLU_TESS_ERROR;
    case GLU_TESS_EDGE_FLAG: return (_GLUfuncptr)cbf_GLU_TESS_EDGE_FLAG;
    case GLU_TESS_COMBINE: return (_GLUfuncptr)cbf_GLU_TESS_COMBINE;
    case GLU_TESS_BEGIN_DATA: return (_GLUfuncptr)cbf_GLU_TESS_BEGIN_DATA;
    case GLU_TESS_VERTEX_DATA: return (_GLUfuncptr)cbf_GLU_TESS_VERTEX_DATA;
    case GLU_TESS_END_DATA: return (_GLUfuncptr)cbf_GLU_TESS_END_DATA;
    case GLU_TESS_ERROR_DATA: return (_GLUfuncptr)cbf_GLU_TESS_ERROR_DATA;
    case GLU_TESS_EDGE_FLAG_DATA: return (_GLUfuncptr)cbf_GLU_TESS_EDGE_FLAG_DATA;
    case GLU_TESS_COMBINE_DATA: return (_GLUfuncptr)cbf_GLU_TESS_COMBINE_DATA;
    }
    return nullptr;
}

_GLUfuncptr errorCallbackFunction()
{
    return (_GLUfuncptr)cbf_GLU_ERROR;
}

} // namespace tarvek::glu
