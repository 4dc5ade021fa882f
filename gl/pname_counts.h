// Counts the plain wrappers take from GL state, and the library's block for a
// value that an open pnames table does not count: the GL writes into (or
// reads from) memory of ours of a known size, and the Java array takes (or
// gives) its own length's worth. Only the generated wrappers use these.
#ifndef TARVEK_GL_PNAME_COUNTS_H
#define TARVEK_GL_PNAME_COUNTS_H

#include <jni.h>

#include <GL/gl.h>

#include <memory>

namespace tarvek {

// The integer GL state named (GL_PIXEL_MAP_I_TO_I_SIZE, ...); 0 for state 0,
// and when the GL refuses the query.
jlong stateValue(GLenum state);

// Values glGetMap{d,f,i}v writes for target and query: GL_ORDER and GL_DOMAIN
// from the map's kind, GL_COEFF by its order; 0 where the GL refuses.
jlong mapValues(GLenum target, GLenum query);

namespace block {

// Elements of the block, or -1 with an exception thrown: the value is refused,
// the array is null.
jlong size(JNIEnv *env, jarray array, jlong count, GLenum state, jlong fallback, jint value,
           const char *func, const char *param);
void throwNoMemory(JNIEnv *env, const char *func, jlong elements);

inline void read(JNIEnv *env, jbyteArray a, jsize n, jbyte *b) { env->GetByteArrayRegion(a, 0, n, b); }
inline void read(JNIEnv *env, jshortArray a, jsize n, jshort *b) { env->GetShortArrayRegion(a, 0, n, b); }
inline void read(JNIEnv *env, jintArray a, jsize n, jint *b) { env->GetIntArrayRegion(a, 0, n, b); }
inline void read(JNIEnv *env, jlongArray a, jsize n, jlong *b) { env->GetLongArrayRegion(a, 0, n, b); }
inline void read(JNIEnv *env, jfloatArray a, jsize n, jfloat *b) { env->GetFloatArrayRegion(a, 0, n, b); }
inline void read(JNIEnv *env, jdoubleArray a, jsize n, jdouble *b) { env->GetDoubleArrayRegion(a, 0, n, b); }
inline void read(JNIEnv *env, jbooleanArray a, jsize n, jboolean *b) { env->GetBooleanArrayRegion(a, 0, n, b); }
inline void write(JNIEnv *env, jbyteArray a, jsize n, const jbyte *b) { env->SetByteArrayRegion(a, 0, n, b); }
inline void write(JNIEnv *env, jshortArray a, jsize n, const jshort *b) { env->SetShortArrayRegion(a, 0, n, b); }
inline void write(JNIEnv *env, jintArray a, jsize n, const jint *b) { env->SetIntArrayRegion(a, 0, n, b); }
inline void write(JNIEnv *env, jlongArray a, jsize n, const jlong *b) { env->SetLongArrayRegion(a, 0, n, b); }
inline void write(JNIEnv *env, jfloatArray a, jsize n, const jfloat *b) { env->SetFloatArrayRegion(a, 0, n, b); }
inline void write(JNIEnv *env, jdoubleArray a, jsize n, const jdouble *b) { env->SetDoubleArrayRegion(a, 0, n, b); }
inline void write(JNIEnv *env, jbooleanArray a, jsize n, const jboolean *b) { env->SetBooleanArrayRegion(a, 0, n, b); }

} // namespace block

// The library's block for one call, of elements J.
template <typename J>
class Block {
public:
    // Sizes the block (the state's answer, else fallback elements) and fills
    // it from the array, zeros past its end: what the GL does not write stays
    // as the array held it. False with an exception thrown when the value is
    // refused, the array null or memory short.
    template <typename Array>
    [[gnu::cold]] bool take(JNIEnv *env, Array array, bool input, jlong count, GLenum state,
                            jlong fallback, jint value, const char *func, const char *param)
    {
        size_ = block::size(env, array, count, state, fallback, value, func, param);
        if (size_ < 0)
            return false;
        elements_.reset(new (std::nothrow) J[size_ > 0 ? size_ : 1]());
        if (!elements_) {
            block::throwNoMemory(env, func, size_);
            return false;
        }
        output_ = !input;
        block::read(env, array, shared(env, array), elements_.get());
        return true;
    }

    J *get() const { return elements_.get(); }

    // An output's first elements, as many as the array holds, go into it.
    template <typename Array>
    void give(JNIEnv *env, Array array)
    {
        if (output_)
            block::write(env, array, shared(env, array), elements_.get());
    }

private:
    jsize shared(JNIEnv *env, jarray array) const
    {
        jlong length = env->GetArrayLength(array);
        return (jsize)(length < size_ ? length : size_);
    }

    std::unique_ptr<J[]> elements_;
    jlong size_ = 0;
    bool output_ = false;
};

} // namespace tarvek

#endif
