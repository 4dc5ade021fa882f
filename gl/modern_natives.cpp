/*
 * Supports natives that hand Java data to the GL. GLsync pointers stay in a mutex-guarded table
 * and are known by jlong handles: add issues one, find reads it, remove reads and forgets it.
 * Array contents are lent for the length of a call: a pin must succeed before its pointer is used,
 * and a release must follow it. Failures in the handle lookup, the buffer check and the string
 * table's allocation leave a Java exception pending and return false, so the caller has to return
 * without calling the GL.
 */
#include "modern_natives.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace tarvek {
namespace modern {

namespace sync {

namespace {

std::mutex mutex;
std::map<jlong, GLsync> syncs;
// Counts up and is never reused: after handles 1 and 2, removing 1 makes the next one 3, so a
// stale 1 is refused instead of naming a newer sync. Starting at 1 leaves 0 for the null sync.
jlong next = 1;

// Runs while lookUp holds the mutex, which is not recursive, so nothing here may take it again.
[[gnu::cold]] void unknown(JNIEnv *env, jlong handle, const char *func, const char *param)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s: %s %lld is no sync of this library", func, param, (long long)handle);
    throwText(env, "java/lang/IllegalArgumentException", text);
}

} // namespace

jlong add(GLsync s)
{
    if (s == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(mutex);
    jlong handle = next++;
    syncs[handle] = s;
    return handle;
}

namespace {

// The sync of a handle, forgotten when take; false with the exception for an unknown one.
bool lookUp(JNIEnv *env, jlong handle, GLsync *s, bool take, const char *func, const char *param)
{
    *s = nullptr;
    // The counterpart of add's 0 for a null sync: succeeds with *s null, and no exception is
    // thrown.
    if (handle == 0)
        return true;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = syncs.find(handle);
    if (it == syncs.end()) {
        unknown(env, handle, func, param);
        return false;
    }
    *s = it->second;
    // Erased under the same lock as the lookup, so of two threads removing one handle only one
    // gets the sync.
    if (take)
        syncs.erase(it);
    return true;
}

} // namespace

bool find(JNIEnv *env, jlong handle, GLsync *s, const char *func, const char *param)
{
    return lookUp(env, handle, s, false, func, param);
}

bool remove(JNIEnv *env, jlong handle, GLsync *s, const char *func, const char *param)
{
    return lookUp(env, handle, s, true, func, param);
}

size_t size()
{
    std::lock_guard<std::mutex> lock(mutex);
    return syncs.size();
}

} // namespace sync

bool offsetHasBuffer(JNIEnv *env, GLenum binding, const char *func, const char *param)
{
    typedef void(APIENTRY * GetIntegerv)(GLenum, GLint *);
    static std::atomic<GetIntegerv> cache{nullptr};
    GetIntegerv get = boundEntry(cache, "glGetIntegerv");
    GLint bound = 0;
    // Without the entry point bound stays 0, and the offset is refused as if no buffer were bound.
    if (get != nullptr)
        get(binding, &bound);
    if (bound != 0)
        return true;
    char text[200];
    std::snprintf(text, sizeof text, "%s: %s is a byte offset, and no buffer is bound to take it", func, param);
    throwText(env, "java/lang/IllegalStateException", text);
    return false;
}

template <bool Output>
bool LentBuffer<Output>::pinArray(JNIEnv *env, jarray array, jlong where, char letter)
{
    letter_ = letter;
    // Between a critical get and its release the thread may make no other JNI calls except further
    // critical ones, and must not block.
    if (TARVEK_JNI12) {
        elements_ = env->GetPrimitiveArrayCritical(array, nullptr);
    } else {
        switch (letter) {
        case 'B': elements_ = env->GetByteArrayElements(static_cast<jbyteArray>(array), nullptr); break;
        case 'S': elements_ = env->GetShortArrayElements(static_cast<jshortArray>(array), nullptr); break;
        case 'C': elements_ = env->GetCharArrayElements(static_cast<jcharArray>(array), nullptr); break;
        case 'I': elements_ = env->GetIntArrayElements(static_cast<jintArray>(array), nullptr); break;
        case 'F': elements_ = env->GetFloatArrayElements(static_cast<jfloatArray>(array), nullptr); break;
        case 'J': elements_ = env->GetLongArrayElements(static_cast<jlongArray>(array), nullptr); break;
        case 'D': elements_ = env->GetDoubleArrayElements(static_cast<jdoubleArray>(array), nullptr); break;
        default: elements_ = nullptr; break;
        }
    }
    if (elements_ == nullptr)
        return false;
    array_ = array;
    // where counts bytes, not elements: element 3 of an int array is where 12.
    pointer_ = static_cast<char *>(elements_) + where;
    return true;
}

template <bool Output>
void LentBuffer<Output>::releaseArray(JNIEnv *env)
{
    // Mode 0 copies the elements back and frees any copy; JNI_ABORT frees it without copying, as
    // input was only read.
    const jint mode = Output ? 0 : JNI_ABORT;
    if (TARVEK_JNI12) {
        env->ReleasePrimitiveArrayCritical(array_, elements_, mode);
    } else {
        switch (letter_) {
        case 'B': env->ReleaseByteArrayElements(static_cast<jbyteArray>(array_), static_cast<jbyte *>(elements_), mode); break;
        case 'S': env->ReleaseShortArrayElements(static_cast<jshortArray>(array_), static_cast<jshort *>(elements_), mode); break;
        case 'C': env->ReleaseCharArrayElements(static_cast<jcharArray>(array_), static_cast<jchar *>(elements_), mode); break;
        case 'I': env->ReleaseIntArrayElements(static_cast<jintArray>(array_), static_cast<jint *>(elements_), mode); break;
        case 'F': env->ReleaseFloatArrayElements(static_cast<jfloatArray>(array_), static_cast<jfloat *>(elements_), mode); break;
        case 'J': env->ReleaseLongArrayElements(static_cast<jlongArray>(array_), static_cast<jlong *>(elements_), mode); break;
        case 'D': env->ReleaseDoubleArrayElements(static_cast<jdoubleArray>(array_), static_cast<jdouble *>(elements_), mode); break;
        default: break;
        }
    }
    array_ = nullptr;
    elements_ = nullptr;
}

// The member templates are defined in this source file, so other files link against these two
// instantiations.
template class LentBuffer<false>;
template class LentBuffer<true>;

bool LentStrings::pin(JNIEnv *env, jbyteArray bytes, jintArray offsets, jint count)
{
    // Allocated before anything is pinned, so this failure can throw with nothing to release. At
    // least one slot is requested, even for a count of 0.
    pointers_.reset(new (std::nothrow) const GLchar *[count > 0 ? count : 1]);
    if (!pointers_) {
        throwText(env, "java/lang/OutOfMemoryError", "no memory for a string array");
        return false;
    }
    if (!bytes_.pin(env, bytes))
        return false;
    if (!offsets_.pin(env, offsets)) {
        // A false return leaves nothing pinned, so the caller releases only after success.
        bytes_.release(env);
        return false;
    }
    const char *base = reinterpret_cast<const char *>(bytes_.get());
    // Offsets 0 and 4 give base and base + 4. The pointers lead into the pinned bytes and are
    // valid only until release; offsets must hold at least count elements.
    for (jint i = 0; i < count; i++)
        pointers_[i] = base + offsets_.get()[i];
    return true;
}

void LentStrings::release(JNIEnv *env)
{
    bytes_.release(env);
    offsets_.release(env);
}

} // namespace modern
} // namespace tarvek

extern "C" {

// Where the address of a direct buffer cannot be read in Java.
JNIEXPORT jlong JNICALL Java_tarvek_BufferAddress_nativeAddress(JNIEnv *env, jclass, jobject buffer)
{
    // JNI answers null for a buffer that is not direct, which arrives in Java as 0.
    return static_cast<jlong>(reinterpret_cast<intptr_t>(env->GetDirectBufferAddress(buffer)));
}

} // extern "C"
