/*
 * The client-array state of each GLX context (the arrays the GL reads at a
 * draw, the client attribute stack, the feedback and selection buffers), as
 * the context library holds it for every GL binding library: the classic and
 * the modern natives reach the one state of a context through these
 * functions, never a copy of it.
 *
 * The GL never keeps a Java array's elements: a pointer call hands it memory
 * of the library's (a binding of the Java array), and a draw first copies
 * into that memory what it reads. The GL's own state stays the truth: after
 * a call that may change it, the caller names what the call could change and
 * the state reads just that back, preset with sentinels, so that a call the
 * GL refused changes nothing kept.
 *
 * A state is held locked between tarvekKeptHold (or tarvekKeptFind, or
 * tarvekKeptFindForDraw) and tarvekKeptLetGo, by one native call at a time.
 */
#ifndef TARVEK_KEPT_H
#define TARVEK_KEPT_H

#include <jni.h>
#include <stdint.h>

#include "tarvek_glj.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TarvekKeptState TarvekKeptState;

/* The client arrays, as a call names them. */
enum {
    TARVEK_KEPT_VERTEX,
    TARVEK_KEPT_NORMAL,
    TARVEK_KEPT_COLOR,
    TARVEK_KEPT_INDEX,
    TARVEK_KEPT_EDGE_FLAG,
    TARVEK_KEPT_FOG_COORD,
    TARVEK_KEPT_SECONDARY_COLOR,
    TARVEK_KEPT_TEXTURE_COORD, /* of the client-active texture unit */
    TARVEK_KEPT_ATTRIB         /* plus the index: a generic vertex attribute */
};

/* What a call may have changed, for tarvekKeptFollow. */
enum {
    TARVEK_KEPT_EVERYTHING,  /* every array, the stack, the buffers (interleaved
                                arrays, push and pop, lists, vertex array objects) */
    TARVEK_KEPT_POINTER,     /* one array's pointer, format and buffer */
    TARVEK_KEPT_ENABLE,      /* whether one array is enabled */
    TARVEK_KEPT_ACTIVE_UNIT  /* the client-active texture unit */
};

/* The state of the context current on the calling thread, locked; made on
 * first use. Null when no GLX context is current, or with OutOfMemoryError
 * pending when it cannot be made. */
TARVEK_EXPORT TarvekKeptState *tarvekKeptHold(JNIEnv *env);
/* The same, never made: null also when nothing was kept for the context yet. */
TARVEK_EXPORT TarvekKeptState *tarvekKeptFind(void);
/* For a draw: null, without taking the lock, when no enabled array needs the
 * library (none of a Java array's, none the GL would read through null). */
TARVEK_EXPORT TarvekKeptState *tarvekKeptFindForDraw(void);
TARVEK_EXPORT void tarvekKeptLetGo(TarvekKeptState *state);

/* The memory the GL is to keep in place of array (null: none) for a pointer
 * call of which (TARVEK_KEPT_*); func and param name the call and its
 * parameter in what is thrown. 0, with an exception pending, when a buffer is
 * bound to GL_ARRAY_BUFFER (IllegalStateException: the GL would take the
 * memory for an offset) or no memory can be had. */
TARVEK_EXPORT int tarvekKeptPoint(JNIEnv *env, TarvekKeptState *state, const char *func,
                                  const char *param, jarray array, char letter,
                                  const void **memory);
/* A direct buffer's memory at address, which the GL reads in place; the
 * buffer is held while the GL can reach it. Refused as above. */
TARVEK_EXPORT int tarvekKeptPointBuffer(JNIEnv *env, TarvekKeptState *state, const char *func,
                                        const char *param, jobject buffer, jlong address);
/* 0, with IllegalStateException (nothing bound to target, binding its
 * query) or IllegalArgumentException (a negative offset) pending, when an
 * offset into the buffer bound there cannot be given. */
TARVEK_EXPORT int tarvekKeptOffset(JNIEnv *env, const char *func, const char *param,
                                   jlong offset, unsigned target, unsigned binding);
/* The buffer bound to a target (binding: its query, such as
 * GL_PIXEL_UNPACK_BUFFER_BINDING), 0 for none or where the GL of the current
 * context has no such target. */
TARVEK_EXPORT jint tarvekKeptBoundBuffer(JNIEnv *env, unsigned binding);
/* 0, with IllegalStateException pending, when array is a Java array and a
 * buffer is bound to target (binding its query): the GL would take the
 * array's address for an offset into that buffer. */
TARVEK_EXPORT int tarvekKeptRefuseBound(JNIEnv *env, const char *func, const char *param,
                                        jobject array, unsigned target, unsigned binding);

/* The format a pointer call gave: components (or GL_BGRA), type, stride;
 * -1 for what the call has no argument of. */
typedef struct TarvekKeptFormat {
    int32_t size, type, stride;
} TarvekKeptFormat;
/* After a pointer call of array which that gave format and the library's
 * memory given (null for none): where the mirror holds that memory with that
 * format already, nothing changed whether the GL took the call or not, and
 * nothing is asked; where the GL now holds memory it had not before, it took
 * the call and its format; else the array is read back. */
TARVEK_EXPORT void tarvekKeptFollowPointer(JNIEnv *env, TarvekKeptState *state, int which,
                                           const TarvekKeptFormat *format, const void *given);

/* Reads back what the call could change (TARVEK_KEPT_POINTER or _ENABLE of
 * array which, or the others whole), then lets go of what the GL can no
 * longer reach. */
TARVEK_EXPORT void tarvekKeptFollow(JNIEnv *env, TarvekKeptState *state, int change, int which);

/* After glDeleteVertexArrays of n names: lets go of what the vertex array
 * objects the GL deleted kept (a name of no object, and 0, the GL ignores;
 * a call it refused deletes nothing). */
TARVEK_EXPORT void tarvekKeptForgetVertexArrays(JNIEnv *env, TarvekKeptState *state,
                                                const int32_t *names, int32_t n);

/* Brings over, into the memory of each enabled array of the library's, the
 * vertices first to last (array indices: base vertex applied) and, of arrays
 * read by instance, the instances' elements. 0, with the exception pending,
 * when a Java array falls short or an enabled array has none; the GL must
 * not be called then. */
TARVEK_EXPORT int tarvekKeptBringOver(JNIEnv *env, TarvekKeptState *state, const char *func,
                                      int64_t first, int64_t last, int64_t instances,
                                      int64_t baseInstance);

/* The indices of an element draw: count indices of type from a Java array
 * (array, letter, from byte offset on: a heap buffer's position), from a
 * direct buffer's memory, or from the buffer bound
 * to GL_ELEMENT_ARRAY_BUFFER at offset (array and memory null); the vertices they name, plus baseVertex, and the
 * instances are brought over. */
typedef struct TarvekKeptElements {
    int32_t count;
    uint32_t type;
    jarray array;
    char letter;
    int64_t offset;
    const void *memory; /* a direct buffer's indices, where array is null and this is not */
    int32_t baseVertex;
    int64_t instances;
    int64_t baseInstance;
} TarvekKeptElements;
/* What to hand the GL for the indices (the library's copy, or the offset),
 * or 0 with the exception pending. The copy lives until the next call. */
TARVEK_EXPORT int tarvekKeptElementsBroughtOver(JNIEnv *env, TarvekKeptState *state,
                                                const char *func, const TarvekKeptElements *e,
                                                const void **indices);

/* Feedback (which 0, GL_FLOAT words) and selection (1, GL_UNSIGNED_INT)
 * buffers: call(closure, memory) hands the GL library memory of size words,
 * kept with array while the GL writes it. 0 with an exception pending. */
typedef void (*TarvekKeptBufferCall)(void *closure, void *memory);
TARVEK_EXPORT int tarvekKeptKeepBuffer(JNIEnv *env, TarvekKeptState *state, int which,
                                       const char *func, jarray array, jint size,
                                       TarvekKeptBufferCall call, void *closure);
/* glRenderMode through call; what the GL wrote goes into the Java array of
 * the mode it leaves. */
typedef jint (*TarvekKeptRenderModeCall)(void *closure);
TARVEK_EXPORT jint tarvekKeptRenderMode(JNIEnv *env, TarvekKeptState *state,
                                        TarvekKeptRenderModeCall call, void *closure);
/* The Java array (or held buffer object) whose memory pointer is, of the
 * element letter; null for none. */
TARVEK_EXPORT jobject tarvekKeptArrayAt(TarvekKeptState *state, const void *pointer, char letter);

/* Draws on this thread that brought anything over since it started. */
TARVEK_EXPORT uint64_t tarvekKeptDrawsBroughtOver(void);

#ifdef __cplusplus
} /* extern "C" */

namespace tarvek::kept {

/* A held state for the length of a native call. */
class Held {
public:
    Held() = default;
    explicit Held(TarvekKeptState *state) : state_(state) {}
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held()
    {
        if (state_)
            tarvekKeptLetGo(state_);
    }
    TarvekKeptState *get() const { return state_; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    TarvekKeptState *state_ = nullptr;
};

/* Hands the GL call f to the C interface's function-pointer form. */
template <typename F>
void bufferCall(void *closure, void *memory)
{
    (*static_cast<F *>(closure))(memory);
}
template <typename F>
jint renderModeCall(void *closure)
{
    return (*static_cast<F *>(closure))();
}

} // namespace tarvek::kept
#endif

#endif
