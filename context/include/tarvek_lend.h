// Lending Java primitive arrays to one native call (a GL or GLU function).
//
// Compiled into both binding libraries; neither links the other. The JNI 1.1
// variants pin with Get/Release<Type>ArrayElements, the JNI 1.2 variants with
// the critical calls, unless a call can call back into Java (GLU's
// tessellator and NURBS): those lend with Access::Typed in either variant.
//
// Protocol: pins run in parameter order, then the one native call, then the
// releases in the same (not reverse) order. An input array is released with
// JNI_ABORT; an output array with mode 0 whether or not a copy was reported,
// since a checked VM may hand out a guarded copy while reporting none.
#ifndef TARVEK_LEND_H
#define TARVEK_LEND_H

#include <jni.h>

#include <cinttypes>
#include <cstdio>

#ifndef TARVEK_JNI12
#error "TARVEK_JNI12 must be 0 or 1"
#endif

namespace tarvek {

// Typed JNI calls of one element type.
template <typename J>
struct ArrayKind;

#define TARVEK_ARRAY_KIND(J, JA, NAME)                                              \
    template <>                                                                     \
    struct ArrayKind<J> {                                                           \
        using Array = JA;                                                           \
        static J *get(JNIEnv *env, JA a, jboolean *isCopy)                          \
        {                                                                           \
            return env->Get##NAME##ArrayElements(a, isCopy);                        \
        }                                                                           \
        static void release(JNIEnv *env, JA a, J *elements, jint mode)              \
        {                                                                           \
            env->Release##NAME##ArrayElements(a, elements, mode);                   \
        }                                                                           \
    };
TARVEK_ARRAY_KIND(jbyte, jbyteArray, Byte)
TARVEK_ARRAY_KIND(jshort, jshortArray, Short)
TARVEK_ARRAY_KIND(jint, jintArray, Int)
TARVEK_ARRAY_KIND(jfloat, jfloatArray, Float)
TARVEK_ARRAY_KIND(jdouble, jdoubleArray, Double)
TARVEK_ARRAY_KIND(jboolean, jbooleanArray, Boolean)
TARVEK_ARRAY_KIND(jlong, jlongArray, Long)
#undef TARVEK_ARRAY_KIND

enum class Access { Typed, Critical };
constexpr Access kVariantAccess = TARVEK_JNI12 ? Access::Critical : Access::Typed;

// One Java array lent for one call. Output: the callee writes it. Pins,
// releases and length checks are inlined: they are the whole cost of a
// wrapper beyond JNI's own.
template <typename J, bool Output, Access A = kVariantAccess>
class Lent {
public:
    using Array = typename ArrayKind<J>::Array;

    // A null array lends a null pointer. False when the pin failed: the VM's
    // exception is pending and nothing is held.
    [[gnu::always_inline]] bool pin(JNIEnv *env, Array array)
    {
        array_ = array;
        if (array == nullptr)
            return true;
        if (A == Access::Critical)
            elements_ = static_cast<J *>(env->GetPrimitiveArrayCritical(array, nullptr));
        else
            elements_ = ArrayKind<J>::get(env, array, nullptr);
        if (elements_ == nullptr) {
            array_ = nullptr;
            return false;
        }
        return true;
    }

    J *get() const { return elements_; }

    // Gives the array back; a second call does nothing.
    [[gnu::always_inline]] void release(JNIEnv *env)
    {
        if (array_ == nullptr || elements_ == nullptr)
            return;
        const jint mode = Output ? 0 : JNI_ABORT;
        if (A == Access::Critical)
            env->ReleasePrimitiveArrayCritical(array_, elements_, mode);
        else
            ArrayKind<J>::release(env, array_, elements_, mode);
        elements_ = nullptr;
        array_ = nullptr;
    }

private:
    Array array_ = nullptr;
    J *elements_ = nullptr;
};

template <typename J, Access A = kVariantAccess>
using In = Lent<J, false, A>;
template <typename J, Access A = kVariantAccess>
using Out = Lent<J, true, A>;

// Throws a new exception of the class named, with the text.
inline void throwText(JNIEnv *env, const char *className, const char *text)
{
    jclass c = env->FindClass(className);
    if (c != nullptr)
        env->ThrowNew(c, text);
}

// Throws ArrayIndexOutOfBoundsException "FUNC: PARAM has N elements, M needed".
[[gnu::noinline, gnu::cold]] inline void throwShortArray(JNIEnv *env, const char *func,
                                                         const char *param, jlong have,
                                                         jlong need)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s: %s has %" PRId64 " elements, %" PRId64 " needed",
                  func, param, static_cast<int64_t>(have), static_cast<int64_t>(need));
    throwText(env, "java/lang/ArrayIndexOutOfBoundsException", text);
}

// True when array (non-null) holds at least need elements; else throws and
// answers false. A null array passes: what null means is the callee's affair.
[[gnu::always_inline]] inline bool hasLength(JNIEnv *env, jarray array, jlong need,
                                             const char *func, const char *param)
{
    if (array == nullptr)
        return true;
    jlong have = env->GetArrayLength(array);
    if (__builtin_expect(have >= need, 1))
        return true;
    throwShortArray(env, func, param, have, need);
    return false;
}

// Throws NullPointerException "FUNC: PARAM is null, M elements needed".
[[gnu::noinline, gnu::cold]] inline void throwNullArray(JNIEnv *env, const char *func,
                                                        const char *param, jlong need)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s: %s is null, %" PRId64 " elements needed", func, param,
                  static_cast<int64_t>(need));
    throwText(env, "java/lang/NullPointerException", text);
}

// As hasLength, but null stands for no elements: refused when need > 0, for
// a callee that would read or write through it.
[[gnu::always_inline]] inline bool hasElements(JNIEnv *env, jarray array, jlong need,
                                               const char *func, const char *param)
{
    if (array != nullptr)
        return hasLength(env, array, need, func, param);
    if (__builtin_expect(need <= 0, 1))
        return true;
    throwNullArray(env, func, param, need);
    return false;
}

} // namespace tarvek

#endif
