// Counts the plain wrappers take from GL state, and the library's block for a
// value that an open pnames table does not count: the GL writes into (or
// reads from) memory of ours of a known size, and the Java array or buffer
// takes (or gives) its own length's worth. The generated natives of
// GLFuncKoxJNI and of GLModernKoxJNI use these, each library its own copy of
// the one source.
#ifndef TARVEK_GL_PNAME_COUNTS_H
#define TARVEK_GL_PNAME_COUNTS_H

#include <jni.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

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

// An array's elements from start on, by the element type.
#define TARVEK_BLOCK_REGION(J, Type)                                                             \
    inline void read(JNIEnv *env, jarray a, jsize start, jsize n, J *b)                       \
    {                                                                                          \
        env->Get##Type##ArrayRegion(static_cast<J##Array>(a), start, n, b);                   \
    }                                                                                          \
    inline void write(JNIEnv *env, jarray a, jsize start, jsize n, const J *b)                \
    {                                                                                          \
        env->Set##Type##ArrayRegion(static_cast<J##Array>(a), start, n, b);                   \
    }
TARVEK_BLOCK_REGION(jbyte, Byte)
TARVEK_BLOCK_REGION(jshort, Short)
TARVEK_BLOCK_REGION(jint, Int)
TARVEK_BLOCK_REGION(jlong, Long)
TARVEK_BLOCK_REGION(jfloat, Float)
TARVEK_BLOCK_REGION(jdouble, Double)
TARVEK_BLOCK_REGION(jboolean, Boolean)
#undef TARVEK_BLOCK_REGION

// What a block shares with Java: a Java array's elements from start on, or,
// with no array, a direct buffer's memory; length elements either way.
template <typename J>
struct JavaElements {
    jarray array = nullptr;
    J *memory = nullptr;
    jsize start = 0;
    jsize length = 0;

    // The whole of an array; none of a null one.
    static JavaElements of(JNIEnv *env, jarray array)
    {
        JavaElements e;
        e.array = array;
        e.length = array != nullptr ? env->GetArrayLength(array) : 0;
        return e;
    }
    // A java.nio buffer as GLModernKoxJNI's natives take it: a heap buffer's
    // array with the byte offset of its position, or a direct buffer's
    // address at its position (array null); remaining elements from there,
    // no more than the array holds.
    static JavaElements of(JNIEnv *env, jobject array, jlong where, jint remaining)
    {
        JavaElements e;
        e.length = remaining > 0 ? remaining : 0;
        if (array == nullptr) {
            e.memory = reinterpret_cast<J *>(static_cast<intptr_t>(where));
            return e;
        }
        e.array = static_cast<jarray>(array);
        const jlong held = env->GetArrayLength(e.array);
        const jlong start = where / (jlong)sizeof(J);
        e.start = (jsize)(start < 0 ? 0 : start > held ? held : start);
        if (e.length > held - e.start)
            e.length = (jsize)(held - e.start);
        return e;
    }
};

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
        const jlong elements = block::size(env, array, count, state, fallback, value, func, param);
        return elements >= 0 && take(env, block::JavaElements<J>::of(env, array), input, elements, func);
    }

    // Sizes the block to elements and fills it from java's elements as
    // above. False with OutOfMemoryError thrown when memory is short.
    [[gnu::cold]] bool take(JNIEnv *env, const block::JavaElements<J> &java, bool input, jlong elements,
                            const char *func)
    {
        size_ = elements > 0 ? elements : 0;
        elements_.reset(new (std::nothrow) J[size_ > 0 ? size_ : 1]());
        if (!elements_) {
            block::throwNoMemory(env, func, size_);
            return false;
        }
        output_ = !input;
        const jsize n = shared(java);
        if (java.array != nullptr && n > 0)
            block::read(env, java.array, java.start, n, elements_.get());
        else if (n > 0)
            std::memcpy(elements_.get(), java.memory, (size_t)n * sizeof(J));
        return true;
    }

    J *get() const { return elements_.get(); }

    // An output's first elements, as many as the array holds, go into it.
    template <typename Array>
    void give(JNIEnv *env, Array array)
    {
        give(env, block::JavaElements<J>::of(env, array));
    }

    void give(JNIEnv *env, const block::JavaElements<J> &java)
    {
        if (!output_)
            return;
        const jsize n = shared(java);
        if (java.array != nullptr && n > 0)
            block::write(env, java.array, java.start, n, elements_.get());
        else if (n > 0)
            std::memcpy(java.memory, elements_.get(), (size_t)n * sizeof(J));
    }

private:
    jsize shared(const block::JavaElements<J> &java) const
    {
        return (jsize)(java.length < size_ ? java.length : size_);
    }

    std::unique_ptr<J[]> elements_;
    jlong size_ = 0;
    bool output_ = false;
};

} // namespace tarvek

#endif
