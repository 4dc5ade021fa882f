// A JVM started in the test process (with -Xcheck:jni) and small helpers for
// the tests of the context library's toolkit and registry.
#ifndef TARVEK_TESTS_JVM_SUPPORT_H
#define TARVEK_TESTS_JVM_SUPPORT_H

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

// The virtual machine of the test process.
JavaVM *testVm();

// The calling thread's environment; the thread must be attached.
JNIEnv *testEnv();

// The exception a call left pending, taken and cleared.
struct Thrown {
    bool any = false;
    std::string className;
    std::string message;
};
Thrown takeException(JNIEnv *env);

// Stops the test process when a helper's own JNI call failed.
void requireNoException(JNIEnv *env, const char *what);

// A new java.lang.Object (local reference).
jobject newObject(JNIEnv *env);

// Runs System.gc() until the weakly referenced object is gone; false if it stays.
bool collected(JNIEnv *env, jweak weak);

// Everything a function writes on file descriptor 1 while it runs.
std::string captureStdout(const std::function<void()> &body);

// The raw bytes of a Java primitive array of a toolkit type code.
std::vector<unsigned char> arrayBytes(JNIEnv *env, jarray array, int typeCode);

// Overwrites a Java primitive array of a toolkit type code with raw bytes.
void setArrayBytes(JNIEnv *env, jarray array, int typeCode, const std::vector<unsigned char> &bytes);

// Bytes of one element of a Java array of a toolkit type code.
size_t javaElementBytes(int typeCode);

#endif
