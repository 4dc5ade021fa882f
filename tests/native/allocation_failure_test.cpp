// Registrations whose allocations fail, one after the other, through a calloc
// of the test program that fails on request (not built with the sanitizers,
// whose allocator it would bypass).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "jvm_support.h"
#include "tarvek_glj.h"

// The C library's own calloc under a second name. The replacement below must go through it, as
// calling calloc there would call itself.
extern "C" void *__libc_calloc(size_t count, size_t size);

// Calls of calloc on this thread until one fails; 0 fails none.
static thread_local int callocsBeforeFailure = 0;

// Replaces calloc for the whole program. With the counter at 2, the first call lowers it to 1 and
// succeeds, the second lowers it to 0 and fails, and later calls succeed again. The counter is per
// thread, so the virtual machine's other threads are not disturbed.
extern "C" void *calloc(size_t count, size_t size)
{
    if (callocsBeforeFailure > 0 && --callocsBeforeFailure == 0)
        return nullptr;
    return __libc_calloc(count, size);
}

namespace {

const jint TESS_BEGIN = 100100;
const jlong P = 0x1000;

// Registers with the n-th calloc failing; true when the registration went through.
bool addFailingAt(JNIEnv *env, jobject obj, const char *method, jint gluObj, int n, Thrown *thrown)
{
    callocsBeforeFailure = n;
    AddCallbackNode(env, obj, method, "(I)V", 1, 2, 3, 4, 5, gluObj, TESS_BEGIN, P);
    // Must be read before the reset below. 0 means the failure was reached; anything left means
    // the call made fewer than n allocations. With four allocations, n = 5 leaves 1.
    bool allUsed = callocsBeforeFailure == 0;
    // Disarmed before the exception is fetched, so that allocations made for that can't fail.
    callocsBeforeFailure = 0;
    *thrown = takeException(env);
    return !allUsed;
}

// Counts from the tail along prev, the only end LastCallbackNode gives.
size_t length()
{
    size_t n = 0;
    for (CallbackNode *node = LastCallbackNode(); node; node = node->prev)
        ++n;
    return n;
}

TEST(AllocationFailure, NewRegistrationStoresNothingAndThrows)
{
    JNIEnv *env = testEnv();
    jobject obj = newObject(env);
    // Puts an unrelated entry in the list first, so that a failed registration has a tail whose
    // link it could leave dangling.
    AddCallbackNode(env, obj, "other", "()V", 0, 0, 0, 0, 0, 50, 100102, P);
    int failures = 0;
    Thrown thrown;
    // Fails the first allocation, then the second and so on, until a registration gets through all
    // of them.
    for (int n = 1; !addFailingAt(env, obj, "begin", 51, n, &thrown); ++n) {
        SCOPED_TRACE(n);
        ++failures;
        EXPECT_EQ(thrown.className, "java.lang.OutOfMemoryError");
        EXPECT_EQ(FindCallbackEntry(TESS_BEGIN, P), nullptr);
        EXPECT_EQ(length(), 1u);
        EXPECT_EQ(LastCallbackNode()->next, nullptr);
    }
    EXPECT_EQ(failures, 4) << "two texts, an entry and a node";
    EXPECT_FALSE(thrown.any);
    ASSERT_NE(FindCallbackEntry(TESS_BEGIN, P), nullptr);
    EXPECT_EQ(length(), 2u);
    RemoveCallbackNodes(50);
    RemoveCallbackNodes(51);
    env->DeleteLocalRef(obj);
}

TEST(AllocationFailure, ReplacementKeepsTheEarlierRegistration)
{
    JNIEnv *env = testEnv();
    jobject obj = newObject(env);
    AddCallbackNode(env, obj, "first", "()V", 9, 9, 9, 9, 9, 52, TESS_BEGIN, P);
    // The same entry must still be in place after every failure, and after the success too, so
    // this pointer is used to the end.
    CallbackEntry *entry = FindCallbackEntry(TESS_BEGIN, P);
    int failures = 0;
    Thrown thrown;
    for (int n = 1; !addFailingAt(env, obj, "second", 53, n, &thrown); ++n) {
        SCOPED_TRACE(n);
        ++failures;
        EXPECT_EQ(thrown.className, "java.lang.OutOfMemoryError");
        EXPECT_EQ(FindCallbackEntry(TESS_BEGIN, P), entry);
        EXPECT_STREQ(entry->method, "first");
        EXPECT_STREQ(entry->signature, "()V");
        EXPECT_EQ(entry->gluObj, 52);
        EXPECT_TRUE(env->IsSameObject(entry->jobj, obj));
    }
    // Two fewer than for a new key, because the entry and its node are reused.
    EXPECT_EQ(failures, 2) << "two texts";
    EXPECT_STREQ(entry->method, "second");
    EXPECT_EQ(length(), 1u);
    // The successful replacement moved the entry from 52 to 53, so removing 53 alone empties the
    // registry.
    RemoveCallbackNodes(53);
    EXPECT_EQ(LastCallbackNode(), nullptr);
    env->DeleteLocalRef(obj);
}

TEST(AllocationFailure, GatheringBlocksThrowsOutOfMemory)
{
    JNIEnv *env = testEnv();
    jint block[2] = {1, 2};
    void *blocks[4] = {block, block, block, block};
    // Fails the very next calloc on this thread.
    callocsBeforeFailure = 1;
    jarray array = jnitoolsNativePtrArray2JavaArray(env, 16, blocks, 4, 8, "combine", 2);
    callocsBeforeFailure = 0;
    EXPECT_EQ(array, nullptr);
    Thrown thrown = takeException(env);
    // Unlike a registration, this helper reports exhausted memory as a plain Exception whose
    // message names the method and the argument.
    EXPECT_EQ(thrown.className, "java.lang.Exception");
    EXPECT_EQ(thrown.message, "combine(arg #2): Out of memory");
}

} // namespace
