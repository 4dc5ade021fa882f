// A pin that fails inside a GL wrapper: what was pinned before is given back,
// the GL is not called, and the VM's exception is what the caller sees. The
// pins fail through a JNI function table of the test's own (set with JVMTI);
// the GL is the stand-in that records calls (LD_LIBRARY_PATH).
#include <gtest/gtest.h>
#include <jvmti.h>

#include <GL/gl.h>

#include <dlfcn.h>

#include <string>

#include "jvm_support.h"

extern "C" {
jboolean Java_tarvek_GLFuncKoxJNI_glAreTexturesResident(JNIEnv *, jobject, jint, jintArray,
                                                        jbooleanArray);
void Java_tarvek_GLFuncKoxJNI_glGetSeparableFilter__III_3F_3F_3F(JNIEnv *, jobject, jint, jint,
                                                                jint, jfloatArray, jfloatArray,
                                                                jfloatArray);
void Java_tarvek_GLFuncKoxJNI_glRectfv(JNIEnv *, jobject, jfloatArray, jfloatArray);
}

namespace {

jniNativeInterface *original = nullptr;
int pinsBeforeFailure = 0;  // the pin that fails, counting from 1; 0 none
int pins = 0;
int releases = 0;

bool threw = false;

// Counts a pin and answers whether it is the one to fail, with OOM pending,
// except inside a critical region, where the test itself may call no JNI.
bool failThisPin(JNIEnv *env, bool critical)
{
    if (++pins != pinsBeforeFailure)
        return false;
    threw = !critical || pins - 1 == releases;
    if (threw)
        env->ThrowNew(env->FindClass("java/lang/OutOfMemoryError"), "pin refused by the test");
    return true;
}

#define FAILING_PIN(T, J, JA)                                                            \
    J *JNICALL Get##T##ArrayElements(JNIEnv *env, JA array, jboolean *isCopy)            \
    {                                                                                    \
        return failThisPin(env, false) ? nullptr : original->Get##T##ArrayElements(env, array, isCopy); \
    }                                                                                    \
    void JNICALL Release##T##ArrayElements(JNIEnv *env, JA array, J *elements, jint mode) \
    {                                                                                    \
        ++releases;                                                                      \
        original->Release##T##ArrayElements(env, array, elements, mode);                 \
    }
FAILING_PIN(Boolean, jboolean, jbooleanArray)
FAILING_PIN(Int, jint, jintArray)
FAILING_PIN(Float, jfloat, jfloatArray)
#undef FAILING_PIN

void *JNICALL GetPrimitiveArrayCritical(JNIEnv *env, jarray array, jboolean *isCopy)
{
    return failThisPin(env, true) ? nullptr : original->GetPrimitiveArrayCritical(env, array, isCopy);
}

void JNICALL ReleasePrimitiveArrayCritical(JNIEnv *env, jarray array, void *elements, jint mode)
{
    ++releases;
    original->ReleasePrimitiveArrayCritical(env, array, elements, mode);
}

jvmtiEnv *jvmti()
{
    static jvmtiEnv *ti = nullptr;
    if (ti == nullptr && testVm()->GetEnv((void **)&ti, JVMTI_VERSION_1_2) != JNI_OK)
        ti = nullptr;
    return ti;
}

// The recorded call of the stand-in GL, "" when none came.
std::string takeRecord(JNIEnv *env)
{
    using Take = jstring (*)(JNIEnv *, jclass);
    auto take = reinterpret_cast<Take>(dlsym(RTLD_DEFAULT, "Java_tarvek_StandInGL_take"));
    if (take == nullptr)
        return "no stand-in GL";
    jstring line = take(env, nullptr);
    const char *text = env->GetStringUTFChars(line, nullptr);
    std::string out = text;
    env->ReleaseStringUTFChars(line, text);
    env->DeleteLocalRef(line);
    return out;
}

// The test thread never returns to Java, so the local references of its
// arrays and exceptions would pile up past the capacity -Xcheck:jni allows:
// each call gets a frame of its own.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv *env) : env_(env) { env_->PushLocalFrame(16); }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }

private:
    JNIEnv *env_;
};

class PinFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = testEnv();
        ASSERT_NE(jvmti(), nullptr);
        ASSERT_EQ(jvmti()->GetJNIFunctionTable(&original), JVMTI_ERROR_NONE);
        jniNativeInterface table = *original;
        table.GetBooleanArrayElements = GetBooleanArrayElements;
        table.ReleaseBooleanArrayElements = ReleaseBooleanArrayElements;
        table.GetIntArrayElements = GetIntArrayElements;
        table.ReleaseIntArrayElements = ReleaseIntArrayElements;
        table.GetFloatArrayElements = GetFloatArrayElements;
        table.ReleaseFloatArrayElements = ReleaseFloatArrayElements;
        table.GetPrimitiveArrayCritical = GetPrimitiveArrayCritical;
        table.ReleasePrimitiveArrayCritical = ReleasePrimitiveArrayCritical;
        ASSERT_EQ(jvmti()->SetJNIFunctionTable(&table), JVMTI_ERROR_NONE);
        pins = releases = 0;
        takeRecord(env);
    }

    void TearDown() override
    {
        jvmti()->SetJNIFunctionTable(original);
        jvmti()->Deallocate(reinterpret_cast<unsigned char *>(original));
        pinsBeforeFailure = 0;
    }

    JNIEnv *env = nullptr;
};

// Each wrapper with each of its pins failing in turn, then none.
TEST_F(PinFailure, WhatWasPinnedIsGivenBackAndTheGLIsNotCalled)
{
    struct Case {
        const char *name;
        int arrays;
        void (*call)(JNIEnv *);
    };
    const Case cases[] = {
        {"glAreTexturesResident", 2,
         [](JNIEnv *e) {
             Java_tarvek_GLFuncKoxJNI_glAreTexturesResident(e, nullptr, 1, e->NewIntArray(1),
                                                            e->NewBooleanArray(1));
         }},
        {"glGetSeparableFilter", 3,
         [](JNIEnv *e) {
             Java_tarvek_GLFuncKoxJNI_glGetSeparableFilter__III_3F_3F_3F(
                 e, nullptr, 0, GL_RGBA, GL_FLOAT, e->NewFloatArray(4), e->NewFloatArray(4),
                 e->NewFloatArray(4));
         }},
        {"glRectfv", 2,
         [](JNIEnv *e) {
             Java_tarvek_GLFuncKoxJNI_glRectfv(e, nullptr, e->NewFloatArray(2), e->NewFloatArray(2));
         }},
    };
    // This thread never returns to Java: each run frees the arrays and the
    // exception it made, or the references pile up past the VM's capacity.
    auto run = [this](const Case &c) {
        if (env->PushLocalFrame(16) != JNI_OK) {
            ADD_FAILURE() << "no local frame";
            return takeException(env);
        }
        c.call(env);
        Thrown thrown = takeException(env);
        env->PopLocalFrame(nullptr);
        return thrown;
    };
    for (const Case &c : cases) {
        for (int failing = 1; failing <= c.arrays; failing++) {
            SCOPED_TRACE(std::string(c.name) + ", pin " + std::to_string(failing) + " fails");
            LocalFrame frame(env);
            pins = releases = 0;
            threw = false;
            pinsBeforeFailure = failing;
            Thrown thrown = run(c);
            EXPECT_EQ(thrown.any, threw);
            if (threw) {
                EXPECT_EQ(thrown.className, "java.lang.OutOfMemoryError");
            }
            EXPECT_EQ(pins, failing);
            EXPECT_EQ(releases, failing - 1);
            // A pixel transfer asks the GL's state before its pins, never the call itself.
            EXPECT_NE(takeRecord(env).rfind(c.name, 0), 0u);
        }
        SCOPED_TRACE(std::string(c.name) + ", no pin fails");
        LocalFrame frame(env);
        pins = releases = 0;
        pinsBeforeFailure = 0;
        EXPECT_FALSE(run(c).any);
        EXPECT_EQ(pins, c.arrays);
        EXPECT_EQ(releases, c.arrays);
        EXPECT_EQ(takeRecord(env).rfind(c.name, 0), 0u);
    }
}

} // namespace
