// JNI helper toolkit of the context library: exceptions by class name, Java
// strings as bytes, the signature walk, native blocks to and from Java arrays.
// One source for both variants; only the copy-backs reach the Java array by
// the variant's own means (TARVEK_JNI12).
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glj_internal.h"

#ifndef TARVEK_JNI12
#error "TARVEK_JNI12 must be defined as 0 or 1"
#endif

// The toolkit's messages, kept as literals so that the compiler checks their arguments.
#define MSG_INVALID_OBJECT "%s(arg #%d): invalid signature (inv. object) at %d <%s>\n"
#define MSG_VOID_ARRAY "%s(arg #%d): invalid signature (void array) at %d <%s>\n"
#define MSG_NOT_AN_ARRAY "%s(arg #%d): Type is not an array"
#define MSG_LENGTH_DIFFERS "%s(arg #%d): Array-Length differs of Java-Callback input(%d) vs output(%d)"
#define MSG_OUT_OF_MEMORY "%s(arg #%d): Out of memory"
#define MSG_BAD_SPLIT "%s(arg #%d): %d elements cannot be split into %d blocks"
#define MSG_TYPE_MISMATCH "%s(arg #%d): Java array does not match the type code %d"

// Lazily filled; concurrent first calls store the same values.
static std::atomic<int> isinit{0};
static std::atomic<jclass> classString{nullptr};
static std::atomic<jmethodID> String_getBytes_ID{nullptr};
static std::atomic<jmethodID> String_init_ID{nullptr};

// Global references of the eight primitive array classes, filled at first need.
static std::atomic<jclass> arrayClasses[8];

// Element sizes of the primitive array codes 12 to 19: in a Java array, and in
// a block from jnitoolsCreateNativeArray (booleans take 4 bytes there).
static const size_t javaElementSize[8] = {1, 1, 2, 2, 4, 8, 4, 8};
static const size_t blockElementSize[8] = {4, 1, 2, 2, 4, 8, 4, 8};
static const char *const arrayDescriptors[8] = {"[Z", "[B", "[C", "[S", "[I", "[J", "[F", "[D"};

// Whether a type code names one of the primitive arrays.
static bool isPrimitiveArray(int typeCode)
{
    return typeCode >= JNITOOLS_BOOLEAN_ARRAY && typeCode <= JNITOOLS_DOUBLE_ARRAY;
}

// A null text in a message reads as glibc would print it, without relying on it.
static const char *shown(const char *text)
{
    return text ? text : "(null)";
}

// Looks up what the toolkit needs of java.lang.String; false at the first failed lookup.
static bool init(JNIEnv *env)
{
    jclass cls = env->FindClass("java/lang/String");
    classString.store(cls);
    if (!cls)
        return false;
    jmethodID getBytes = env->GetMethodID(cls, "getBytes", "()[B");
    String_getBytes_ID.store(getBytes);
    jmethodID ctor = getBytes ? env->GetMethodID(cls, "<init>", "([B)V") : nullptr;
    String_init_ID.store(ctor);
    classString.store(nullptr);
    env->DeleteLocalRef(cls);
    return getBytes && ctor;
}

// Runs the lazy initialisation while it has not succeeded. JNI allows no
// lookups with an exception pending, so it waits for a call without one.
// False when an exception is pending afterwards.
static bool ensureInit(JNIEnv *env)
{
    if (env->ExceptionCheck())
        return false;
    if (!isinit.load(std::memory_order_acquire) && init(env))
        isinit.store(1, std::memory_order_release);
    return !env->ExceptionCheck();
}

// Takes a pending exception aside so that the caller may make JNI calls.
jthrowable jnitoolsHoldException(JNIEnv *env)
{
    if (!env->ExceptionCheck())
        return nullptr;
    jthrowable pending = env->ExceptionOccurred();
    env->ExceptionClear();
    return pending;
}

// Makes a held exception the pending one again.
void jnitoolsRestoreException(JNIEnv *env, jthrowable held)
{
    if (!held)
        return;
    // The earlier failure is the cause of anything raised meanwhile.
    if (env->ExceptionCheck())
        env->ExceptionClear();
    env->Throw(held);
    env->DeleteLocalRef(held);
}

extern "C" {

// Raises a Java exception of the named class with a formatted message of at most 1022 characters.
TARVEK_EXPORT void jnitoolsThrowByName(JNIEnv *env, const char *name, const char *fmt, ...)
{
    // FindClass and ThrowNew are not allowed with an exception pending; a
    // caller that throws after a failed lookup means its own message.
    if (env->ExceptionCheck())
        env->ExceptionClear();
    if (!ensureInit(env))
        env->ExceptionClear();

    char message[1024];
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, 1023, fmt, args);
    va_end(args);
    message[1023] = '\0';

    jclass cls = env->FindClass(name);
    if (cls)
        env->ThrowNew(cls, message);
    env->DeleteLocalRef(cls);
}

// The bytes of a Java string in the default encoding, NUL-terminated, for the caller to free.
TARVEK_EXPORT char *jnitoolsGetJavaString(JNIEnv *env, jstring string)
{
    // A null string has no bytes; the callers store a null text for it.
    if (!string)
        return nullptr;
    if (!ensureInit(env) || !isinit.load(std::memory_order_acquire))
        return nullptr;

    jbyteArray bytes = (jbyteArray)env->CallObjectMethod(string, String_getBytes_ID.load());
    jthrowable thrown = env->ExceptionOccurred();
    if (thrown) {
        env->DeleteLocalRef(thrown);
        env->DeleteLocalRef(bytes);
        return nullptr;
    }
    if (!bytes)
        return nullptr;

    jsize n = env->GetArrayLength(bytes);
    char *block = (char *)malloc((size_t)n + 1);
    if (!block) {
        jnitoolsThrowByName(env, JNITOOLS_OUT_OF_MEMORY, "%s", "");
        env->DeleteLocalRef(bytes);
        return nullptr;
    }
    env->GetByteArrayRegion(bytes, 0, n, (jbyte *)block);
    block[n] = '\0';
    env->DeleteLocalRef(bytes);
    if (env->ExceptionCheck()) {
        free(block);
        return nullptr;
    }
    return block;
}

} // extern "C"

// Walks a JNI signature: the type code of parameter `wanted` (the result
// counts as the parameter after the last), or with -1 the parameter count.
static int _jnitoolsGetJavaBasicTypeAndArgLen(JNIEnv *env, const char *signature, int wanted,
                                              const char *funcName, int *argLen)
{
    static const char letters[] = "ZBCSIJFD";
    *argLen = 0;
    if (!signature)
        return 0;

    int type = JNITOOLS_NONE;
    // Array depth: an array of arrays holds references, not primitives.
    int depth = 0;
    bool result = false;
    long long k = 0;
    size_t length = strlen(signature);
    for (size_t p = 0; p < length; ++p) {
        char c = signature[p];
        if (c == '(')
            continue;
        if (c == ')') {
            result = true;
            continue;
        }
        if (c == '[') {
            if (depth < 2)
                ++depth;
            continue;
        }
        if (const char *letter = strchr(letters, c)) {
            int scalar = JNITOOLS_BOOLEAN + (int)(letter - letters);
            type = depth == 0   ? scalar
                   : depth == 1 ? scalar + (JNITOOLS_BOOLEAN_ARRAY - JNITOOLS_BOOLEAN)
                                : JNITOOLS_OBJECT_ARRAY;
            depth = 0;
        } else if (c == 'L') {
            const char *end = strchr(signature + p, ';');
            if (!end) {
                jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_INVALID_OBJECT,
                                    shown(funcName), wanted + 1, (int)p, signature);
                return 0;
            }
            type = depth ? JNITOOLS_OBJECT_ARRAY : JNITOOLS_OBJECT;
            depth = 0;
            p = (size_t)(end - signature);
        } else if (c == 'V') {
            if (depth) {
                jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_VOID_ARRAY,
                                    shown(funcName), wanted + 1, (int)p, signature);
                return 0;
            }
            type = JNITOOLS_VOID;
        }
        // Any other character repeats the type before it as one more parameter.
        if ((wanted >= 0 && k == wanted) || (wanted == -1 && result)) {
            *argLen = (int)k;
            return type;
        }
        ++k;
    }
    return 0;
}

// Number of bytes a copy of `count` elements of a primitive array code takes.
static size_t javaBytes(int typeCode, size_t count)
{
    return count * javaElementSize[typeCode - JNITOOLS_BOOLEAN_ARRAY];
}

// A new Java primitive array of the code's type, or null with an exception pending.
static jarray newJavaArray(JNIEnv *env, int typeCode, jsize count)
{
    switch (typeCode) {
    case JNITOOLS_BOOLEAN_ARRAY: return env->NewBooleanArray(count);
    case JNITOOLS_BYTE_ARRAY: return env->NewByteArray(count);
    case JNITOOLS_CHAR_ARRAY: return env->NewCharArray(count);
    case JNITOOLS_SHORT_ARRAY: return env->NewShortArray(count);
    case JNITOOLS_INT_ARRAY: return env->NewIntArray(count);
    case JNITOOLS_LONG_ARRAY: return env->NewLongArray(count);
    case JNITOOLS_FLOAT_ARRAY: return env->NewFloatArray(count);
    case JNITOOLS_DOUBLE_ARRAY: return env->NewDoubleArray(count);
    }
    return nullptr;
}

// Fills a new Java array from a native block of the same element type.
static void setJavaArray(JNIEnv *env, jarray array, int typeCode, jsize count, const void *data)
{
    switch (typeCode) {
    case JNITOOLS_BOOLEAN_ARRAY:
        env->SetBooleanArrayRegion((jbooleanArray)array, 0, count, (const jboolean *)data);
        break;
    case JNITOOLS_BYTE_ARRAY:
        env->SetByteArrayRegion((jbyteArray)array, 0, count, (const jbyte *)data);
        break;
    case JNITOOLS_CHAR_ARRAY:
        env->SetCharArrayRegion((jcharArray)array, 0, count, (const jchar *)data);
        break;
    case JNITOOLS_SHORT_ARRAY:
        env->SetShortArrayRegion((jshortArray)array, 0, count, (const jshort *)data);
        break;
    case JNITOOLS_INT_ARRAY:
        env->SetIntArrayRegion((jintArray)array, 0, count, (const jint *)data);
        break;
    case JNITOOLS_LONG_ARRAY:
        env->SetLongArrayRegion((jlongArray)array, 0, count, (const jlong *)data);
        break;
    case JNITOOLS_FLOAT_ARRAY:
        env->SetFloatArrayRegion((jfloatArray)array, 0, count, (const jfloat *)data);
        break;
    case JNITOOLS_DOUBLE_ARRAY:
        env->SetDoubleArrayRegion((jdoubleArray)array, 0, count, (const jdouble *)data);
        break;
    }
}

// Whether a Java array really is of the code's element type, so that the
// element size used for copying is the array's own.
static bool arrayMatches(JNIEnv *env, jarray array, int typeCode)
{
    std::atomic<jclass> &slot = arrayClasses[typeCode - JNITOOLS_BOOLEAN_ARRAY];
    jclass cls = slot.load(std::memory_order_acquire);
    if (!cls) {
        jclass local = env->FindClass(arrayDescriptors[typeCode - JNITOOLS_BOOLEAN_ARRAY]);
        if (env->ExceptionCheck() || !local)
            return false;
        jclass global = (jclass)env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
        if (!global)
            return false;
        jclass expected = nullptr;
        if (slot.compare_exchange_strong(expected, global)) {
            cls = global;
        } else {
            env->DeleteGlobalRef(global);
            cls = expected;
        }
    }
    return env->IsInstanceOf(array, cls) == JNI_TRUE;
}

// Copies `bytes` bytes from consecutive slots of the elements to each destination; null ones are skipped.
static void scatter(const void *elements, void **dests, int blocks, size_t bytes)
{
    for (int i = 0; i < blocks; ++i) {
        if (dests[i])
            memcpy(dests[i], (const unsigned char *)elements + (size_t)i * bytes, bytes);
    }
}

#if TARVEK_JNI12
// Holds the array critically only around the copy; every test has been made before.
static void copyElements(JNIEnv *env, jarray array, int, void **dests, int blocks, size_t bytes)
{
    void *elements = env->GetPrimitiveArrayCritical(array, nullptr);
    if (!elements)
        return;
    scatter(elements, dests, blocks, bytes);
    env->ReleasePrimitiveArrayCritical(array, elements, JNI_ABORT);
}
#else
// Reaches the elements with the typed calls of the code's element type.
static void copyElements(JNIEnv *env, jarray array, int typeCode, void **dests, int blocks,
                         size_t bytes)
{
#define TARVEK_COPY_TYPED(Type, jtype)                                                           \
    {                                                                                          \
        jtype *elements = env->Get##Type##ArrayElements((jtype##Array)array, nullptr);         \
        if (!elements)                                                                         \
            return;                                                                            \
        scatter(elements, dests, blocks, bytes);                                               \
        env->Release##Type##ArrayElements((jtype##Array)array, elements, JNI_ABORT);           \
        return;                                                                                \
    }
    switch (typeCode) {
    case JNITOOLS_BOOLEAN_ARRAY: TARVEK_COPY_TYPED(Boolean, jboolean)
    case JNITOOLS_BYTE_ARRAY: TARVEK_COPY_TYPED(Byte, jbyte)
    case JNITOOLS_CHAR_ARRAY: TARVEK_COPY_TYPED(Char, jchar)
    case JNITOOLS_SHORT_ARRAY: TARVEK_COPY_TYPED(Short, jshort)
    case JNITOOLS_INT_ARRAY: TARVEK_COPY_TYPED(Int, jint)
    case JNITOOLS_LONG_ARRAY: TARVEK_COPY_TYPED(Long, jlong)
    case JNITOOLS_FLOAT_ARRAY: TARVEK_COPY_TYPED(Float, jfloat)
    case JNITOOLS_DOUBLE_ARRAY: TARVEK_COPY_TYPED(Double, jdouble)
    }
#undef TARVEK_COPY_TYPED
}
#endif

// Whether `count` elements split evenly into `blocks` blocks.
static bool splits(int count, int blocks)
{
    return blocks >= 1 && count >= 0 && count % blocks == 0;
}

// Both copy-backs: the tests first, then the copy. Runs also after a Java
// callback has thrown; that exception is set aside meanwhile and stays the pending one.
static void copyBack(JNIEnv *env, jarray array, int typeCode, void **dests, int blocks,
                     int count, const char *funcName, int argNumber)
{
    // No array, nothing Java could have changed.
    if (!array)
        return;
    jthrowable held = jnitoolsHoldException(env);
    jsize length = env->GetArrayLength(array);
    ensureInit(env);
    if (length != count)
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_LENGTH_DIFFERS, shown(funcName),
                            argNumber, count, (int)length);
    else if (!isPrimitiveArray(typeCode))
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NOT_AN_ARRAY, shown(funcName),
                            argNumber);
    else if (!splits(count, blocks))
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_BAD_SPLIT, shown(funcName), argNumber,
                            count, blocks);
    else if (!arrayMatches(env, array, typeCode)) {
        if (!env->ExceptionCheck())
            jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_TYPE_MISMATCH, shown(funcName),
                                argNumber, typeCode);
    } else if (dests)
        copyElements(env, array, typeCode, dests, blocks, javaBytes(typeCode, count / blocks));
    jnitoolsRestoreException(env, held);
}

extern "C" {

// Type code of parameter `index` (0-based) of a JNI signature; the result type follows the last parameter.
TARVEK_EXPORT int jnitoolsGetJavaBasicType(JNIEnv *env, const char *signature, int index,
                                           const char *funcName)
{
    ensureInit(env);
    int argLen = 0;
    return _jnitoolsGetJavaBasicTypeAndArgLen(env, signature, index, funcName, &argLen);
}

// Number of parameters of a JNI signature; 0 for a null or unreadable one.
TARVEK_EXPORT int jnitoolsGetArgNumber(JNIEnv *env, const char *signature, const char *funcName)
{
    ensureInit(env);
    int argLen = 0;
    _jnitoolsGetJavaBasicTypeAndArgLen(env, signature, -1, funcName, &argLen);
    return argLen;
}

// A new Java primitive array of `count` elements, filled from a native block unless it is null.
TARVEK_EXPORT jarray jnitoolsNativeArray2JavaArray(JNIEnv *env, int typeCode, void *data,
                                                   int count, const char *funcName, int argNumber)
{
    // With an exception pending JNI allows no array to be made; the first failure stands.
    if (!ensureInit(env))
        return nullptr;
    if (!isPrimitiveArray(typeCode)) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NOT_AN_ARRAY, shown(funcName),
                            argNumber);
        return nullptr;
    }
    jarray array = newJavaArray(env, typeCode, count);
    if (env->ExceptionCheck() || !array)
        return nullptr;
    if (data) {
        setJavaArray(env, array, typeCode, count, data);
        if (env->ExceptionCheck()) {
            env->DeleteLocalRef(array);
            return nullptr;
        }
    }
    return array;
}

// One Java array gathered from `blocks` native blocks of count / blocks elements each, in table order.
TARVEK_EXPORT jarray jnitoolsNativePtrArray2JavaArray(JNIEnv *env, int typeCode, void **blocks,
                                                      int blockNumber, int count,
                                                      const char *funcName, int argNumber)
{
    if (!ensureInit(env))
        return nullptr;
    if (!isPrimitiveArray(typeCode)) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NOT_AN_ARRAY, shown(funcName),
                            argNumber);
        return nullptr;
    }
    // Anything else would read past a block or divide by zero.
    if (!splits(count, blockNumber)) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_BAD_SPLIT, shown(funcName),
                            argNumber, count, blockNumber);
        return nullptr;
    }
    size_t blockBytes = javaBytes(typeCode, (size_t)(count / blockNumber));
    size_t total = blockBytes * (size_t)blockNumber;
    unsigned char *gathered = (unsigned char *)calloc(total ? total : 1, 1);
    if (!gathered) {
        jnitoolsThrowByName(env, JNITOOLS_EXCEPTION, MSG_OUT_OF_MEMORY, shown(funcName), argNumber);
        return nullptr;
    }
    // A null block, or a null table, contributes zeros.
    for (int i = 0; blocks && i < blockNumber; ++i) {
        if (blocks[i])
            memcpy(gathered + (size_t)i * blockBytes, blocks[i], blockBytes);
    }
    jarray array = jnitoolsNativeArray2JavaArray(env, typeCode, gathered, count, funcName,
                                                 argNumber);
    free(gathered);
    return array;
}

// Copies a Java array that Java code may have changed back into the native block it was made from.
TARVEK_EXPORT void jnitoolsReleaseJavaArray2NativeArray(JNIEnv *env, jarray array, int typeCode,
                                                        void *dest, int count,
                                                        const char *funcName, int argNumber)
{
    void *dests[1] = {dest};
    copyBack(env, array, typeCode, dests, 1, count, funcName, argNumber);
}

// Copies a Java array back into `blockNumber` native blocks of count / blockNumber elements each.
TARVEK_EXPORT void jnitoolsReleaseJavaArray2NativeArrayPtr(JNIEnv *env, jarray array,
                                                           int typeCode, void **blocks,
                                                           int blockNumber, int count,
                                                           const char *funcName, int argNumber)
{
    copyBack(env, array, typeCode, blocks, blockNumber, count, funcName, argNumber);
}

// A zero-filled native block of `count` elements of a primitive array code, for the caller to free.
TARVEK_EXPORT void *jnitoolsCreateNativeArray(int typeCode, int count)
{
    if (!isPrimitiveArray(typeCode) || count < 0)
        return nullptr;
    return calloc((size_t)count, blockElementSize[typeCode - JNITOOLS_BOOLEAN_ARRAY]);
}

} // extern "C"
