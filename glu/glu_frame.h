// What the natives of the GLU binding library share: the handle table of GLU
// objects, the frame of a GLU call that may call back into Java, the data
// blocks the tessellator keeps, and the hand-written natives that the
// generated ones forward to.
#ifndef TARVEK_GLU_FRAME_H
#define TARVEK_GLU_FRAME_H

#include <jni.h>

#include <GL/glu.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "tarvek_debug.h"
#include "tarvek_glj.h"
#include "tarvek_handle_table.h"
#include "tarvek_lend.h"

#define GLU_ILLEGAL_STATE "java/lang/IllegalStateException"

namespace tarvek::glu {

enum class Kind { Tess, Quadric, Nurbs };

template <typename G>
constexpr Kind kindOf();
template <>
constexpr Kind kindOf<GLUtesselator>() { return Kind::Tess; }
template <>
constexpr Kind kindOf<GLUquadric>() { return Kind::Quadric; }
template <>
constexpr Kind kindOf<GLUnurbs>() { return Kind::Nurbs; }

// One GLU object behind a handle.
struct Object {
    Kind kind;
    void *glu;
    // Tessellator: the data blocks GLU holds pointers to for the current polygon.
    std::vector<void *> blocks;

    Object(Kind k, void *g) : kind(k), glu(g) {}
    ~Object();

    // Why a call may not use the object now.
    enum class Refusal { None, Deleted, CallingBack, OtherThread };
    // Takes the object for the calling thread, as one step with the check that
    // it still lives: GLU objects are not reentrant nor shared between calls.
    // A take that deletes refuses every later one from the same step on.
    Refusal take(bool deleting)
    {
        std::lock_guard<std::mutex> lock(state_);
        if (deleted_)
            return Refusal::Deleted;
        if (inUse_)
            return user_ == std::this_thread::get_id() ? Refusal::CallingBack
                                                       : Refusal::OtherThread;
        inUse_ = true;
        deleted_ = deleting;
        user_ = std::this_thread::get_id();
        return Refusal::None;
    }
    void give()
    {
        std::lock_guard<std::mutex> lock(state_);
        inUse_ = false;
    }

private:
    std::mutex state_;
    bool inUse_ = false;
    bool deleted_ = false;
    std::thread::id user_;
};

HandleTable<Object, Kind> &objects();

// The GLU call of this thread that callbacks run inside. Once an exception is
// pending, later callbacks of the same call return without touching JNI.
struct Frame {
    JNIEnv *env = nullptr;
    Object *object = nullptr;
    bool failed = false;
    Frame *outer = nullptr;
};
inline thread_local Frame *currentFrame = nullptr;

// Throws the IllegalStateException of a refused take.
void refuse(JNIEnv *env, Object::Refusal why, const char *func);

// A live GLU object of kind G, taken for one native call; a frame for the
// callbacks of that call. Unknown and other-kind handles give an empty Use
// and the native does nothing; an object that is deleted meanwhile, in a
// call on this thread that is calling back, or in use on another thread
// gives an empty Use with an IllegalStateException pending. A Use that
// deletes marks the object deleted as it takes it.
// The frame is unlinked again by the destructor, before it goes out of scope.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
template <typename G>
class Use {
public:
    Use(JNIEnv *env, jint handle, const char *func, bool deleting = false)
        : ref_(objects().find(handle, kindOf<G>()))
    {
        if (!ref_)
            return;
        if (Object::Refusal why = ref_->take(deleting); why != Object::Refusal::None) {
            ref_.reset();
            refuse(env, why, func);
            return;
        }
        frame_.env = env;
        frame_.object = ref_.get();
        frame_.outer = currentFrame;
        currentFrame = &frame_;
    }
    ~Use()
    {
        if (!ref_)
            return;
        currentFrame = frame_.outer;
        ref_->give();
    }
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

    explicit operator bool() const { return ref_ != nullptr; }
    G *get() const { return static_cast<G *>(ref_->glu); }
    Object &object() const { return *ref_; }

private:
    std::shared_ptr<Object> ref_;
    Frame frame_;
};
#pragma GCC diagnostic pop

// Zero-filled native block of known size; null when memory is exhausted.
void *newBlock(size_t bytes);
// The size of a block from newBlock; false for any other pointer.
bool blockBytes(const void *block, size_t *bytes);
void freeBlock(void *block);

// GLU's text as a Java string, or "GLU-String not avaiable !" for null.
jstring gluText(JNIEnv *env, const GLubyte *text);

// A copy of a Java array in a new block (null for a null array); false, with
// an exception pending, when it could not be made.
template <typename J>
bool copyToBlock(JNIEnv *env, typename ArrayKind<J>::Array array, void **block)
{
    *block = nullptr;
    if (!array)
        return true;
    size_t bytes = (size_t)env->GetArrayLength(array) * sizeof(J);
    In<J> lent;
    if (!lent.pin(env, array))
        return false;
    *block = newBlock(bytes);
    if (*block)
        memcpy(*block, lent.get(), bytes);
    lent.release(env);
    if (!*block)
        jnitoolsThrowByName(env, JNITOOLS_OUT_OF_MEMORY, "%s", "");
    return *block != nullptr;
}

// Elements GLU reads or writes of a NURBS control point array, and bytes of
// an image (pack: written by GLU); 0 where GLU refuses the arguments first.
jlong curvePoints(jint knotCount, jint stride, jint order, jint type);
jlong surfacePoints(jint sKnotCount, jint tKnotCount, jint sStride, jint tStride, jint sOrder,
                    jint tOrder, jint type);
jlong pwlPoints(jint count, jint stride, jint type);
jlong imageBytes(jint format, jint type, jint width, jint height, bool pack);
// Whether GLU's int arithmetic holds an image of these arguments: the bytes
// of the caller's data under the pixel store, and of GLU's working images
// (of the power-of-two sizes too, for mipmaps). False with an
// IllegalArgumentException pending when it does not.
bool imageFitsGLU(JNIEnv *env, const char *func, jint format, jint type, jint width, jint height,
                  bool pack, bool mipmaps);
// Elements of elementSize bytes that hold bytes.
jlong elementsOf(size_t elementSize, jlong bytes);

// Objects.
jint gluNewTess(JNIEnv *env);
jint gluNewQuadric(JNIEnv *env);
jint gluNewNurbsRenderer(JNIEnv *env);
void gluDeleteTess(JNIEnv *env, jint tess);
void gluDeleteQuadric(JNIEnv *env, jint quad);
void gluDeleteNurbsRenderer(JNIEnv *env, jint nurb);

// Registrations.
void gluTessCallback(JNIEnv *env, jint tess, jint which, jobject object, jstring method,
                     jstring signature, jint n1, jint n2, jint n3, jint n4, jint n5);
void gluQuadricCallback(JNIEnv *env, jint quad, jint which, jobject object, jstring method,
                        jstring signature);
void gluNurbsCallback(JNIEnv *env, jint nurb, jint which, jobject object, jstring method,
                      jstring signature);

// Polygons: the blocks of a polygon live until it ends.
void gluBeginPolygon(JNIEnv *env, jint tess);
void gluEndPolygon(JNIEnv *env, jint tess);
void gluTessEndPolygon(JNIEnv *env, jint tess);
void tessBeginPolygon(JNIEnv *env, jint tess, void *data);
void tessVertex(JNIEnv *env, jint tess, jdoubleArray location, void *data);

template <typename J>
void gluTessBeginPolygon(JNIEnv *env, jint tess, typename ArrayKind<J>::Array data)
{
    void *block;
    if (copyToBlock<J>(env, data, &block))
        tessBeginPolygon(env, tess, block);
}

template <typename J>
void gluTessVertex(JNIEnv *env, jint tess, jdoubleArray location,
                   typename ArrayKind<J>::Array data)
{
    void *block;
    if (copyToBlock<J>(env, data, &block))
        tessVertex(env, tess, location, block);
}

// Whether a method's signature takes what the callback of this code passes;
// false, with an exception pending, for too many parameters, a scalar of
// another kind or a result other than void. An unreadable signature passes:
// the registry reports it.
bool signatureFits(JNIEnv *env, jint which, const char *method, const char *signature,
                   const char *func);

// The native callbacks, by the GLU code they are installed for.
_GLUfuncptr tessCallbackFunction(jint which);
_GLUfuncptr errorCallbackFunction();

} // namespace tarvek::glu

#endif
