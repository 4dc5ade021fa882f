// libFuzzer harness for the toolkit's signature walk. The walk needs a JNIEnv
// only to look up java.lang.String once and to throw; a fake function table
// implements just those calls and holds them to the JNI rules that
// -Xcheck:jni enforces (no lookup or throw with an exception pending, every
// local reference deleted). Any other JNI call reaches a null slot and crashes.
//
// Input: byte 0 is the wanted parameter index (signed, so -1 counts), byte 1
// chooses the environment's state, the rest is the signature.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tarvek_glj.h"

namespace {

struct FakeState {
    bool pending = false;
    bool classesMissing = false;
    int liveLocals = 0;
    int throws = 0;
    std::string thrownClass;
    std::string message;
};

FakeState state;
char classTokens[8];
char throwableToken;
char methodToken;

[[noreturn]] void violation(const char *what)
{
    fprintf(stderr, "JNI rule broken: %s\n", what);
    abort();
}

std::string classOf(jclass cls)
{
    static const char *const names[] = {"java/lang/String", "java/lang/IllegalArgumentException",
                                        "java/lang/Exception", "java/lang/OutOfMemoryError"};
    ptrdiff_t i = (char *)cls - classTokens;
    return i >= 0 && i < 4 ? names[i] : "?";
}

jclass JNICALL fakeFindClass(JNIEnv *, const char *name)
{
    if (state.pending)
        violation("FindClass with an exception pending");
    static const char *const known[] = {"java/lang/String", "java/lang/IllegalArgumentException",
                                        "java/lang/Exception", "java/lang/OutOfMemoryError"};
    for (int i = 0; i < 4; ++i) {
        if (strcmp(name, known[i]) == 0 && !(state.classesMissing && i > 0)) {
            ++state.liveLocals;
            return (jclass)&classTokens[i];
        }
    }
    state.pending = true;  // NoClassDefFoundError
    return nullptr;
}

jmethodID JNICALL fakeGetMethodID(JNIEnv *, jclass cls, const char *, const char *)
{
    if (state.pending)
        violation("GetMethodID with an exception pending");
    if (classOf(cls) != "java/lang/String")
        violation("GetMethodID on another class than String");
    return (jmethodID)&methodToken;
}

jint JNICALL fakeThrowNew(JNIEnv *, jclass cls, const char *message)
{
    if (state.pending)
        violation("ThrowNew with an exception pending");
    if (!cls || !message)
        violation("ThrowNew with a null class or message");
    size_t length = strlen(message);
    if (length > 1022)
        violation("message longer than 1022 characters");
    state.pending = true;
    ++state.throws;
    state.thrownClass = classOf(cls);
    state.message.assign(message, length);
    return 0;
}

jboolean JNICALL fakeExceptionCheck(JNIEnv *)
{
    return state.pending ? JNI_TRUE : JNI_FALSE;
}

jthrowable JNICALL fakeExceptionOccurred(JNIEnv *)
{
    if (!state.pending)
        return nullptr;
    ++state.liveLocals;
    return (jthrowable)&throwableToken;
}

void JNICALL fakeExceptionClear(JNIEnv *)
{
    state.pending = false;
}

void JNICALL fakeDeleteLocalRef(JNIEnv *, jobject ref)
{
    if (ref && --state.liveLocals < 0)
        violation("local reference deleted twice");
}

JNIEnv *fakeEnv()
{
    static JNINativeInterface_ table;
    static JNIEnv env;
    table.FindClass = fakeFindClass;
    table.GetMethodID = fakeGetMethodID;
    table.ThrowNew = fakeThrowNew;
    table.ExceptionCheck = fakeExceptionCheck;
    table.ExceptionOccurred = fakeExceptionOccurred;
    table.ExceptionClear = fakeExceptionClear;
    table.DeleteLocalRef = fakeDeleteLocalRef;
    env.functions = &table;
    return &env;
}

bool isTypeCode(int code)
{
    return code >= 0 && code <= 20 && code != 11;
}

// Calls one walk and holds its outcome to what the walk promises.
void check(int result, size_t length, bool counting)
{
    if (!isTypeCode(result) && !counting)
        violation("result is not a type code");
    if (counting && (result < 0 || (size_t)result > length))
        violation("count outside the signature");
    if (state.liveLocals != 0)
        violation("local reference left behind");
    if (state.throws > 1)
        violation("more than one exception thrown");
    if (state.throws == 1) {
        if (result != 0)
            violation("a throwing walk must give 0");
        if (state.thrownClass != "java/lang/IllegalArgumentException")
            violation("wrong exception class");
        if (state.message.compare(0, 7, "fuzzed(") != 0)
            violation("message does not name the function");
    }
}

void reset(uint8_t mode)
{
    state.pending = (mode & 1) != 0;
    state.classesMissing = (mode & 2) != 0;
    state.liveLocals = 0;
    state.throws = 0;
    state.thrownClass.clear();
    state.message.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    JNIEnv *env = fakeEnv();
    int index = (int8_t)data[0];
    uint8_t mode = data[1];
    std::string signature((const char *)data + 2, size - 2);
    size_t length = strlen(signature.c_str());

    reset(mode);
    int type = jnitoolsGetJavaBasicType(env, signature.c_str(), index, "fuzzed");
    check(type, length, false);

    reset(mode);
    int count = jnitoolsGetArgNumber(env, signature.c_str(), "fuzzed");
    check(count, length, true);
    bool countFailed = state.pending;

    // A signature that counts cleanly has every parameter up to the result readable.
    if (!countFailed) {
        for (int i = 0; i <= count && i < 64; ++i) {
            reset(0);
            check(jnitoolsGetJavaBasicType(env, signature.c_str(), i, "fuzzed"), length, false);
            if (state.pending)
                violation("a parameter before the counted end threw");
        }
    }
    return 0;
}
