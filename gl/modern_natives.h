// What the generated natives of GLModernKoxJNI share beyond the lending of
// arrays: GLsync handles, buffers that arrive as an address or as a heap
// array with a byte offset, string arrays rebuilt from one packed byte[], and
// the check that a byte offset has a buffer to point into.
#ifndef TARVEK_MODERN_NATIVES_H
#define TARVEK_MODERN_NATIVES_H

#include <jni.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>
#include <new>

#include "lazy_binding.h"
#include "tarvek_lend.h"

namespace tarvek {
namespace modern {

// GLsync objects as long handles of the library's table, never addresses: a
// handle the table did not give out, or one deleted, names nothing, and the
// GL never sees a pointer made up by Java. Handles are not given out again.
namespace sync {
// A fresh handle for a sync the GL made; 0 for none.
jlong add(GLsync sync);
// The sync of a handle; nullptr for 0. False, with IllegalArgumentException
// thrown, for a handle the table does not hold.
bool find(JNIEnv *env, jlong handle, GLsync *sync, const char *func, const char *param);
// Forgets a handle (glDeleteSync); its sync, as find answers it.
bool remove(JNIEnv *env, jlong handle, GLsync *sync, const char *func, const char *param);
// Handles held, for the tests.
size_t size();
} // namespace sync

// Throws IllegalStateException unless a buffer is bound at binding (the
// *_BUFFER_BINDING query of the target an offset points into); the GL would
// take the offset for an address of client memory.
bool offsetHasBuffer(JNIEnv *env, GLenum binding, const char *func, const char *param);

// One java.nio buffer lent for one call: with no array, where is the address
// of the buffer's element at its position (a direct buffer: no JNI call);
// with one, the heap buffer's array, pinned, and where the byte offset of
// that element in it. letter is the array's element type.
template <bool Output>
class LentBuffer {
public:
    [[gnu::always_inline]] bool pin(JNIEnv *env, jobject array, jlong where, char letter)
    {
        if (array == nullptr) {
            pointer_ = reinterpret_cast<char *>(static_cast<intptr_t>(where));
            return true;
        }
        return pinArray(env, static_cast<jarray>(array), where, letter);
    }
    void *get() const { return pointer_; }
    [[gnu::always_inline]] void release(JNIEnv *env)
    {
        if (array_ != nullptr)
            releaseArray(env);
    }

private:
    bool pinArray(JNIEnv *env, jarray array, jlong where, char letter);
    void releaseArray(JNIEnv *env);

    jarray array_ = nullptr;
    void *elements_ = nullptr;
    char letter_ = 0;
    char *pointer_ = nullptr;
};

// A string array for one call, rebuilt from the packed UTF-8 byte[] and the
// offset of each string: the pointers are made before the pin (no other JNI
// call between a critical pin and its release), then aimed into the pinned bytes.
class LentStrings {
public:
    // False with an exception thrown when memory is short or a pin failed.
    bool pin(JNIEnv *env, jbyteArray bytes, jintArray offsets, jint count);
    const GLchar *const *get() const { return pointers_.get(); }
    void release(JNIEnv *env);

private:
    In<jbyte> bytes_;
    In<jint> offsets_;
    std::unique_ptr<const GLchar *[]> pointers_;
};

} // namespace modern
} // namespace tarvek

#endif
