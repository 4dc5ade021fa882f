// Starts the JVM of the test process with -Xcheck:jni and runs the tests on
// an attached thread of its own (the JVM does not want the primordial one).
#include "jvm_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tarvek_glj.h"

// Gives native tests one shared JVM and the helpers they use to inspect it. The runner thread in
// main fills this pointer before RUN_ALL_TESTS, so testVm and testEnv are usable only from within
// tests. A helper whose own JNI call raises an exception ends the process through
// requireNoException, whereas takeException collects an exception that the code under test left
// pending. The array helpers move whole Java arrays as raw bytes, with javaElementBytes as the one
// source of element sizes.
static JavaVM *vm = nullptr;

#if defined(__SANITIZE_ADDRESS__)
// The JVM's own leaks cannot be told from ours by library (it unloads Mesa's
// driver and allocates from generated code), so a program hosting one skips
// the leak check; the environment may still turn it on.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_options()
{
    return "detect_leaks=0";
}
#endif

JavaVM *testVm()
{
    return vm;
}

// A JNIEnv belongs to one thread, so it is looked up again on each call instead of being stored. A
// thread that was never attached ends the process here and never gets a null environment.
JNIEnv *testEnv()
{
    JNIEnv *env = nullptr;
    if (vm->GetEnv((void **)&env, JNI_VERSION_1_8) != JNI_OK) {
        fprintf(stderr, "test thread is not attached to the JVM\n");
        abort();
    }
    return env;
}

void requireNoException(JNIEnv *env, const char *what)
{
    if (env->ExceptionCheck()) {
        // Prints the Java stack trace to stderr before the abort, as nothing after it could still
        // report the cause.
        env->ExceptionDescribe();
        fprintf(stderr, "unexpected Java exception in %s\n", what);
        abort();
    }
}

// A Java string as UTF-8, or "<null>".
static std::string utf(JNIEnv *env, jstring string)
{
    if (!string)
        return "<null>";
    const char *chars = env->GetStringUTFChars(string, nullptr);
    requireNoException(env, "GetStringUTFChars");
    // The copy has to be made before the release below, which invalidates chars.
    std::string text(chars);
    env->ReleaseStringUTFChars(string, chars);
    return text;
}

// With nothing pending it returns a Thrown whose any is false and whose strings are empty. An
// exception without a message yields "<null>" instead, so the two cases can be told apart.
Thrown takeException(JNIEnv *env)
{
    Thrown thrown;
    jthrowable exception = env->ExceptionOccurred();
    if (!exception)
        return thrown;
    // Must come before the lookups below: JNI allows only a few calls while an exception is
    // pending. The local reference in exception keeps the object alive after the clear.
    env->ExceptionClear();
    thrown.any = true;

    jclass cls = env->GetObjectClass(exception);
    jclass classClass = env->FindClass("java/lang/Class");
    requireNoException(env, "FindClass Class");
    jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    requireNoException(env, "GetMethodID getName");
    // Class.getName gives the dotted form, such as java.lang.RuntimeException, not the slashed
    // form that FindClass takes.
    jstring name = (jstring)env->CallObjectMethod(cls, getName);
    requireNoException(env, "Class.getName");
    thrown.className = utf(env, name);

    jclass throwable = env->FindClass("java/lang/Throwable");
    requireNoException(env, "FindClass Throwable");
    jmethodID getMessage = env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
    requireNoException(env, "GetMethodID getMessage");
    jstring message = (jstring)env->CallObjectMethod(exception, getMessage);
    requireNoException(env, "Throwable.getMessage");
    thrown.message = utf(env, message);

    // The test thread does not return to Java between tests, so local references would pile up
    // until it detaches if they were not deleted here.
    env->DeleteLocalRef(message);
    env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(exception);
    return thrown;
}

// The returned local reference belongs to the caller, who must delete it before expecting
// collected to report the object gone.
jobject newObject(JNIEnv *env)
{
    jclass cls = env->FindClass("java/lang/Object");
    requireNoException(env, "FindClass Object");
    jmethodID ctor = env->GetMethodID(cls, "<init>", "()V");
    requireNoException(env, "GetMethodID Object.<init>");
    jobject object = env->NewObject(cls, ctor);
    requireNoException(env, "NewObject");
    env->DeleteLocalRef(cls);
    return object;
}

bool collected(JNIEnv *env, jweak weak)
{
    jclass system = env->FindClass("java/lang/System");
    requireNoException(env, "FindClass System");
    jmethodID gc = env->GetStaticMethodID(system, "gc", "()V");
    requireNoException(env, "GetStaticMethodID gc");
    bool gone = false;
    // One System.gc() is only a request, so up to ten are made with 20 ms after each miss, about
    // 200 ms of waiting at worst. An object that is still strongly referenced costs that full
    // time.
    for (int i = 0; i < 10 && !gone; ++i) {
        env->CallStaticVoidMethod(system, gc);
        requireNoException(env, "System.gc");
        // Comparing a weak reference with null is the JNI way to ask whether its object has been
        // collected.
        gone = env->IsSameObject(weak, nullptr) == JNI_TRUE;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    env->DeleteLocalRef(system);
    return gone;
}

std::string captureStdout(const std::function<void()> &body)
{
    // Text buffered earlier must reach the real stdout now, or it would be flushed into the sink
    // later.
    fflush(nullptr);
    FILE *sink = tmpfile();
    int saved = dup(1);
    // Redirecting the descriptor, not the stdio stream, also catches writes that bypass this
    // program's stdout buffer, such as those from Java.
    dup2(fileno(sink), 1);
    body();
    // Pushes out what body left in the stdio buffers while descriptor 1 still leads to the sink.
    fflush(nullptr);
    dup2(saved, 1);
    close(saved);
    std::string text;
    // The duplicated descriptor shares its file offset with sink, so reading would otherwise start
    // at the end of the text.
    rewind(sink);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, sink)) > 0)
        text.append(buffer, n);
    fclose(sink);
    return text;
}

size_t javaElementBytes(int typeCode)
{
    // Indexed by distance from the boolean code, so the type codes must run consecutively in the
    // order boolean, byte, char, short, int, long, float, double. Long is index 5, giving 8.
    static const size_t sizes[8] = {1, 1, 2, 2, 4, 8, 4, 8};
    return sizes[typeCode - JNITOOLS_BOOLEAN_ARRAY];
}

std::vector<unsigned char> arrayBytes(JNIEnv *env, jarray array, int typeCode)
{
    jsize length = env->GetArrayLength(array);
    // Three ints, for example, give 12 bytes, in the machine's own byte order.
    std::vector<unsigned char> bytes((size_t)length * javaElementBytes(typeCode));
    void *data = bytes.data();
    switch (typeCode) {
    case JNITOOLS_BOOLEAN_ARRAY: env->GetBooleanArrayRegion((jbooleanArray)array, 0, length, (jboolean *)data); break;
    case JNITOOLS_BYTE_ARRAY: env->GetByteArrayRegion((jbyteArray)array, 0, length, (jbyte *)data); break;
    case JNITOOLS_CHAR_ARRAY: env->GetCharArrayRegion((jcharArray)array, 0, length, (jchar *)data); break;
    case JNITOOLS_SHORT_ARRAY: env->GetShortArrayRegion((jshortArray)array, 0, length, (jshort *)data); break;
    case JNITOOLS_INT_ARRAY: env->GetIntArrayRegion((jintArray)array, 0, length, (jint *)data); break;
    case JNITOOLS_LONG_ARRAY: env->GetLongArrayRegion((jlongArray)array, 0, length, (jlong *)data); break;
    case JNITOOLS_FLOAT_ARRAY: env->GetFloatArrayRegion((jfloatArray)array, 0, length, (jfloat *)data); break;
    case JNITOOLS_DOUBLE_ARRAY: env->GetDoubleArrayRegion((jdoubleArray)array, 0, length, (jdouble *)data); break;
    }
    requireNoException(env, "Get<Type>ArrayRegion");
    return bytes;
}

void setArrayBytes(JNIEnv *env, jarray array, int typeCode, const std::vector<unsigned char> &bytes)
{
    // The length comes from the bytes, not from the array. Twelve bytes set three ints; a shorter
    // vector leaves the array's tail unchanged, and a longer one raises an out-of-bounds exception
    // that ends the process below.
    jsize length = (jsize)(bytes.size() / javaElementBytes(typeCode));
    const void *data = bytes.data();
    switch (typeCode) {
    case JNITOOLS_BOOLEAN_ARRAY: env->SetBooleanArrayRegion((jbooleanArray)array, 0, length, (const jboolean *)data); break;
    case JNITOOLS_BYTE_ARRAY: env->SetByteArrayRegion((jbyteArray)array, 0, length, (const jbyte *)data); break;
    case JNITOOLS_CHAR_ARRAY: env->SetCharArrayRegion((jcharArray)array, 0, length, (const jchar *)data); break;
    case JNITOOLS_SHORT_ARRAY: env->SetShortArrayRegion((jshortArray)array, 0, length, (const jshort *)data); break;
    case JNITOOLS_INT_ARRAY: env->SetIntArrayRegion((jintArray)array, 0, length, (const jint *)data); break;
    case JNITOOLS_LONG_ARRAY: env->SetLongArrayRegion((jlongArray)array, 0, length, (const jlong *)data); break;
    case JNITOOLS_FLOAT_ARRAY: env->SetFloatArrayRegion((jfloatArray)array, 0, length, (const jfloat *)data); break;
    case JNITOOLS_DOUBLE_ARRAY: env->SetDoubleArrayRegion((jdoubleArray)array, 0, length, (const jdouble *)data); break;
    }
    requireNoException(env, "Set<Type>ArrayRegion");
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Stays 1 if the JVM cannot start, so the process reports failure although no test ran.
    int result = 1;
    std::thread runner([&result] {
        JavaVMOption options[] = {{(char *)"-Xcheck:jni", nullptr},
                                  {(char *)"-Xmx256m", nullptr}};
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = (jint)(sizeof options / sizeof options[0]);
        args.options = options;
        // An option the JVM does not know makes its creation fail instead of being dropped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv *env = nullptr;
        if (JNI_CreateJavaVM(&vm, (void **)&env, &args) != JNI_OK) {
            fprintf(stderr, "cannot start the JVM\n");
            return;
        }
        result = RUN_ALL_TESTS();
        fflush(nullptr);
    });
    // The lambda writes result by reference, so it may be read only after this join.
    runner.join();
    // The JVM is left to the process exit; destroying it would wait for its threads.
    return result;
}
