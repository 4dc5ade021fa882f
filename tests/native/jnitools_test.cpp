// The JNI helper toolkit of the context library against a real JNIEnv.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "tarvek_glj.h"

namespace {

// Drives the conversion helpers against a live VM: signatures become type codes and counts,
// messages become exceptions, Java strings become C bytes, and blocks of elements travel to Java
// arrays and back. The type codes tie this together, since one code picks the array's kind, its
// element size and the test bytes that fill it. The fixture supplies the JNIEnv and fails a test
// that ends with an exception pending, so a test that provokes one has to take it first. Refusals
// are checked by exact message, and the block allocator at the end is tested without a VM.
const char *const IAE = "java.lang.IllegalArgumentException";
// In order the arrays of boolean, byte, char, short, int, long, float and double, as the signature
// "([Z[B[C[S[I[J[F[D)V" yields them below.
const int arrayCodes[] = {12, 13, 14, 15, 16, 17, 18, 19};
// Values on both sides of the array range, among them the scalars 2 (boolean) and 9 (double), 10
// for an object and 20 for an array of references.
const int nonArrayCodes[] = {-1, 0, 1, 2, 9, 10, 11, 20, 21};

// A recognisable byte pattern for `count` elements; booleans stay 0 or 1.
std::vector<unsigned char> pattern(int typeCode, int count, unsigned seed)
{
    std::vector<unsigned char> bytes((size_t)count * javaElementBytes(typeCode));
    // Bytes differ along the block and between seeds, so shifted or swapped data shows up: seed 2
    // gives 63, 70, 77 and so on, wrapping at 256. Booleans alternate instead, and seeds of
    // different parity give opposite values.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = typeCode == JNITOOLS_BOOLEAN_ARRAY ? (unsigned char)((i + seed) & 1)
                                                      : (unsigned char)(seed * 31 + i * 7 + 1);
    return bytes;
}

// Each test gets a fresh fixture. The check in TearDown also takes the exception it finds, so one
// left over fails the test that caused it and does not spill into the next.
class Toolkit : public testing::Test {
protected:
    JNIEnv *env = testEnv();

    void TearDown() override { EXPECT_FALSE(takeException(env).any) << "exception left pending"; }

    // A Java array of the code's type holding the given bytes.
    jarray javaArray(int typeCode, const std::vector<unsigned char> &bytes)
    {
        // Built with the toolkit's own conversion, so a fault there shows up in the copy-back
        // tests too. The element count is derived from the bytes, which must therefore be a whole
        // number of elements; the caller deletes the returned local reference.
        jarray array = jnitoolsNativeArray2JavaArray(
            env, typeCode, (void *)bytes.data(), (int)(bytes.size() / javaElementBytes(typeCode)),
            "helper", 0);
        requireNoException(env, "building a test array");
        return array;
    }
};

// --- signature walk ----------------------------------------------------------

struct TypeCase {
    const char *signature;
    // Counts from 0. The position just after the last parameter stands for the return type.
    int index;
    int type;
};

TEST_F(Toolkit, ParameterTypesOfWellFormedAndOddSignatures)
{
    // In "(I[D)V" positions 0 to 2 give 6 (int), 19 (double array) and 1 (the void return), and
    // position 3 gives 0 for nothing there. An unknown letter takes up a position but leaves the
    // type found before it: "(IQ)V" answers 6 at position 1, "(Q)V" answers 0 at position 0.
    const TypeCase cases[] = {
        {"(I[D)V", 0, 6},
        {"(I[D)V", 1, 19},
        {"(I[D)V", 2, 1},
        {"(I[D)V", 3, 0},
        {"(Ljava/lang/String;[[F)V", 0, 10},
        // An array of arrays holds references: handing it a float[] would break Java's types.
        {"(Ljava/lang/String;[[F)V", 1, 20},
        {"([[[D[D)V", 0, 20},
        {"([[[D[D)V", 1, 19},
        {"(Ljava/lang/String;[[F)V", 2, 1},
        {"([Ljava/lang/Object;I)V", 0, 20},
        {"([Ljava/lang/Object;I)V", 1, 6},
        {"(ZBCSIJFD)V", 0, 2},
        {"(ZBCSIJFD)V", 3, 5},
        {"(ZBCSIJFD)V", 7, 9},
        {"(ZBCSIJFD)V", 8, 1},
        {"([Z[B[C[S[I[J[F[D)V", 0, 12},
        {"([Z[B[C[S[I[J[F[D)V", 2, 14},
        {"([Z[B[C[S[I[J[F[D)V", 5, 17},
        {"([Z[B[C[S[I[J[F[D)V", 7, 19},
        {"()V", 0, 1},
        {"()V", 1, 0},
        {nullptr, 0, 0},
        {"", 0, 0},
        {"(IQ)V", 1, 6},
        {"(IQ)V", 2, 1},
        {"(Q)V", 0, 0},
        {"(I)I", 1, 6},
        {"(I[V)V", 0, 6},  // the walk stops before the bad "[V"
        {"(I)V", -2, 0},
    };
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(std::string(c.signature ? c.signature : "null") + " #" + std::to_string(c.index));
        EXPECT_EQ(jnitoolsGetJavaBasicType(env, c.signature, c.index, "cb"), c.type);
        EXPECT_FALSE(takeException(env).any);
    }
}

TEST_F(Toolkit, ParameterCounts)
{
    // The return type is not counted, and a signature that breaks off before it, such as "(I" or
    // "(I)", counts as 0 without an exception. An unknown letter still counts, so "(IQ)V" has 2.
    const std::pair<const char *, int> cases[] = {
        {"(I[D)V", 2}, {"(Ljava/lang/String;[[F)V", 2}, {"()V", 0}, {nullptr, 0}, {"(I", 0},
        {"(IQ)V", 2},  {"(III)V", 3},                   {"([[[I)V", 1}, {"(I)", 0}, {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first ? c.first : "null");
        EXPECT_EQ(jnitoolsGetArgNumber(env, c.first, "cb"), c.second);
        EXPECT_FALSE(takeException(env).any);
    }
}

struct MalformedCase {
    const char *signature;
    int index;  // -1: counting
    // May be null; the message then begins with "(null)".
    const char *funcName;
    const char *message;
};

TEST_F(Toolkit, MalformedSignaturesThrowWithPosition)
{
    // The argument number is the index plus one, so counting, with its -1, reports #0. The
    // position is an offset from 0 into the signature: in "(I[V)V" the offending V is at 3, while
    // an unfinished object is reported where its L stands.
    const MalformedCase cases[] = {
        {"(Ljava/lang/String)V", 0, "vertex",
         "vertex(arg #1): invalid signature (inv. object) at 1 <(Ljava/lang/String)V>\n"},
        {"(Ljava/lang/String)V", -1, "vertex",
         "vertex(arg #0): invalid signature (inv. object) at 1 <(Ljava/lang/String)V>\n"},
        {"([V)V", 0, "begin", "begin(arg #1): invalid signature (void array) at 2 <([V)V>\n"},
        {"([V)V", -1, "begin", "begin(arg #0): invalid signature (void array) at 2 <([V)V>\n"},
        {"(I[V)V", 1, "m", "m(arg #2): invalid signature (void array) at 3 <(I[V)V>\n"},
        {"(IL", 1, "m", "m(arg #2): invalid signature (inv. object) at 2 <(IL>\n"},
        {"(L", 0, nullptr, "(null)(arg #1): invalid signature (inv. object) at 1 <(L>\n"},
    };
    for (const MalformedCase &c : cases) {
        SCOPED_TRACE(std::string(c.signature) + " #" + std::to_string(c.index));
        int result = c.index < 0 ? jnitoolsGetArgNumber(env, c.signature, c.funcName)
                                 : jnitoolsGetJavaBasicType(env, c.signature, c.index, c.funcName);
        // The result alone does not tell a bad signature from a position past the end, since both
        // give 0; the pending exception does.
        EXPECT_EQ(result, 0);
        Thrown thrown = takeException(env);
        EXPECT_EQ(thrown.className, IAE);
        EXPECT_EQ(thrown.message, c.message);
    }
}

// --- throwing by name ----------------------------------------------------------

TEST_F(Toolkit, ThrowsTheNamedClassWithTheFormattedMessage)
{
    // JNI looks classes up with slashes, while Java reports their names with dots, so each case
    // carries both spellings.
    const struct {
        const char *name;
        const char *javaName;
    } classes[] = {
        {"java/lang/IllegalArgumentException", "java.lang.IllegalArgumentException"},
        {"java/lang/Exception", "java.lang.Exception"},
        {"java/lang/OutOfMemoryError", "java.lang.OutOfMemoryError"},
    };
    for (const auto &c : classes) {
        jnitoolsThrowByName(env, c.name, "%s(arg #%d): %s", "tess", 3, "odd");
        Thrown thrown = takeException(env);
        EXPECT_EQ(thrown.className, c.javaName);
        EXPECT_EQ(thrown.message, "tess(arg #3): odd");
    }
    jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "%s", "");
    EXPECT_EQ(takeException(env).message, "");
}

TEST_F(Toolkit, MessagesAreCutAt1022Characters)
{
    // Lengths on both sides of the limit: 1021 and 1022 come through whole, 1023 and 5000 both
    // arrive as 1022 characters.
    for (size_t length : {1021u, 1022u, 1023u, 5000u}) {
        std::string text(length, 'x');
        jnitoolsThrowByName(env, "java/lang/Exception", "%s", text.c_str());
        EXPECT_EQ(takeException(env).message, std::string(length < 1022 ? length : 1022, 'x'));
    }
}

TEST_F(Toolkit, PendingExceptionGivesWayToTheThrownOne)
{
    // A failed method lookup leaves NoSuchMethodError pending, as in the dispatch.
    jobject object = newObject(env);
    jclass cls = env->GetObjectClass(object);
    // Returns null and leaves NoSuchMethodError pending. JNI allows few calls in that state, so
    // the helper has to deal with the old exception before it can look up and throw the new one.
    ASSERT_EQ(env->GetMethodID(cls, "noSuchMethod", "()V"), nullptr);
    ASSERT_TRUE(env->ExceptionCheck());
    jnitoolsThrowByName(env, "java/lang/IllegalArgumentException",
                        "could not find the java callback method: %s %s", "noSuchMethod", "()V");
    Thrown thrown = takeException(env);
    EXPECT_EQ(thrown.className, IAE);
    EXPECT_EQ(thrown.message, "could not find the java callback method: noSuchMethod ()V");
    // Local references are released when native code returns to Java, which a test running
    // natively does not do, so they are deleted by hand.
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(object);
}

TEST_F(Toolkit, UnknownClassLeavesTheLookupFailurePending)
{
    jnitoolsThrowByName(env, "tarvek/NoSuchExceptionClass", "%s", "lost");
    Thrown thrown = takeException(env);
    EXPECT_EQ(thrown.className, "java.lang.NoClassDefFoundError");
    // The wording of the message is the VM's own, so only the class name is looked for in it.
    EXPECT_NE(thrown.message.find("NoSuchExceptionClass"), std::string::npos);
}

// --- Java strings ------------------------------------------------------------

TEST_F(Toolkit, JavaStringsBecomeFreshTerminatedBytes)
{
    // A zero in the middle has to come out as a single zero byte, not as the two-byte form of
    // modified UTF-8. The expected result is four bytes, and comparing whole vectors looks past
    // the first zero, where a C string comparison would stop.
    const jchar embedded[] = {'a', 0, 'b'};
    const struct {
        std::vector<jchar> chars;
        std::vector<char> bytes;  // with the terminator
    } cases[] = {
        {{'v', 'e', 'r', 't', 'e', 'x'}, {'v', 'e', 'r', 't', 'e', 'x', 0}},
        {{}, {0}},
        {{embedded, embedded + 3}, {'a', 0, 'b', 0}},
    };
    for (const auto &c : cases) {
        jstring string = env->NewString(c.chars.data(), (jsize)c.chars.size());
        requireNoException(env, "NewString");
        char *bytes = jnitoolsGetJavaString(env, string);
        ASSERT_NE(bytes, nullptr);
        // The allocator may round a block up, so the usable size is a lower bound to check and not
        // an exact length.
        EXPECT_GE(malloc_usable_size(bytes), c.bytes.size());
        EXPECT_EQ(std::vector<char>(bytes, bytes + c.bytes.size()), c.bytes);
        // The bytes come from malloc and belong to the caller.
        free(bytes);
        env->DeleteLocalRef(string);
    }
}

TEST_F(Toolkit, NullJavaStringGivesNullAndNoException)
{
    EXPECT_EQ(jnitoolsGetJavaString(env, nullptr), nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(Toolkit, PendingExceptionStaysAndNoStringIsRead)
{
    // Made before the exception is thrown, because JNI does not allow NewStringUTF while one is
    // pending.
    jstring string = env->NewStringUTF("method");
    requireNoException(env, "NewStringUTF");
    jnitoolsThrowByName(env, "java/lang/Exception", "%s", "earlier");
    // The string itself is valid, so null here comes from the pending exception alone, which must
    // still be the earlier one afterwards.
    EXPECT_EQ(jnitoolsGetJavaString(env, string), nullptr);
    EXPECT_EQ(takeException(env).message, "earlier");
    env->DeleteLocalRef(string);
}

// --- native blocks to Java arrays ---------------------------------------------

TEST_F(Toolkit, BlocksBecomeJavaArraysOfEveryPrimitiveType)
{
    for (int code : arrayCodes) {
        SCOPED_TRACE(code);
        std::vector<unsigned char> block = pattern(code, 5, (unsigned)code);
        jarray filled = jnitoolsNativeArray2JavaArray(env, code, block.data(), 5, "f", 1);
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(env->GetArrayLength(filled), 5);
        EXPECT_EQ(arrayBytes(env, filled, code), block);

        // Without a source block the array keeps the zeros Java gives every new array.
        jarray zeros = jnitoolsNativeArray2JavaArray(env, code, nullptr, 5, "f", 1);
        ASSERT_NE(zeros, nullptr);
        EXPECT_EQ(arrayBytes(env, zeros, code), std::vector<unsigned char>(block.size(), 0));

        // A count of 0 yields an empty array, not null, so callers can keep null as the sign of
        // failure.
        jarray empty = jnitoolsNativeArray2JavaArray(env, code, block.data(), 0, "f", 1);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(env->GetArrayLength(empty), 0);
        env->DeleteLocalRef(empty);
        env->DeleteLocalRef(zeros);
        env->DeleteLocalRef(filled);
    }
}

TEST_F(Toolkit, ConversionsRefuseCodesThatAreNoPrimitiveArray)
{
    // Four null blocks and a count of 8 would be accepted with a proper code, so the type code is
    // the one thing left to refuse.
    void *blocks[4] = {};
    for (int code : nonArrayCodes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(jnitoolsNativeArray2JavaArray(env, code, nullptr, 5, "vertex", 2), nullptr);
        Thrown thrown = takeException(env);
        EXPECT_EQ(thrown.className, IAE);
        EXPECT_EQ(thrown.message, "vertex(arg #2): Type is not an array");

        EXPECT_EQ(jnitoolsNativePtrArray2JavaArray(env, code, blocks, 4, 8, "combine", 2), nullptr);
        thrown = takeException(env);
        EXPECT_EQ(thrown.className, IAE);
        EXPECT_EQ(thrown.message, "combine(arg #2): Type is not an array");
    }
}

TEST_F(Toolkit, NegativeCountIsTheVirtualMachinesFailure)
{
    int block[1] = {7};
    // The count is not refused by the toolkit: the VM's own exception comes through instead of the
    // IllegalArgumentException used for bad codes.
    EXPECT_EQ(jnitoolsNativeArray2JavaArray(env, JNITOOLS_INT_ARRAY, block, -1, "f", 1), nullptr);
    EXPECT_EQ(takeException(env).className, "java.lang.NegativeArraySizeException");
}

TEST_F(Toolkit, NoArrayIsMadeWhileAnExceptionIsPending)
{
    // The dispatch builds all arrays before it tests them; the first failure stands.
    EXPECT_EQ(jnitoolsNativeArray2JavaArray(env, JNITOOLS_DOUBLE, nullptr, 3, "cb", 1), nullptr);
    // The arguments of the next two calls are fine in themselves. They return null because the
    // first call left its exception pending, and its message, naming arg #1, is the one that
    // survives.
    int block[2] = {1, 2};
    void *blocks[4] = {block, block, block, block};
    EXPECT_EQ(jnitoolsNativeArray2JavaArray(env, JNITOOLS_INT_ARRAY, block, 2, "cb", 2), nullptr);
    EXPECT_EQ(jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_INT_ARRAY, blocks, 4, 8, "cb", 3),
              nullptr);
    EXPECT_EQ(takeException(env).message, "cb(arg #1): Type is not an array");
}

TEST_F(Toolkit, FourBlocksAreGatheredInTableOrder)
{
    for (int code : arrayCodes) {
        SCOPED_TRACE(code);
        std::vector<unsigned char> parts[4];
        void *blocks[4];
        std::vector<unsigned char> expected;
        // Each part is filled before its address is taken and not resized afterwards, so the
        // pointers in the table stay valid.
        for (int i = 0; i < 4; ++i) {
            parts[i] = pattern(code, 2, (unsigned)(10 * i + 3));
            blocks[i] = parts[i].data();
            expected.insert(expected.end(), parts[i].begin(), parts[i].end());
        }
        // The 8 is the total over all blocks, not the size of one: four blocks give two elements
        // each.
        jarray array = jnitoolsNativePtrArray2JavaArray(env, code, blocks, 4, 8, "combine", 2);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(arrayBytes(env, array, code), expected);
        env->DeleteLocalRef(array);
    }
}

TEST_F(Toolkit, NullBlocksGatherAsZeros)
{
    jint first[2] = {11, 12};
    jint last[2] = {41, 42};
    // Elements 2 to 5 belong to the two missing blocks and must read as zero, while the last block
    // keeps its place at 6 and 7 instead of moving up.
    void *blocks[4] = {first, nullptr, nullptr, last};
    jarray array = jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_INT_ARRAY, blocks, 4, 8, "c", 2);
    ASSERT_NE(array, nullptr);
    jint got[8];
    env->GetIntArrayRegion((jintArray)array, 0, 8, got);
    requireNoException(env, "GetIntArrayRegion");
    const jint expected[8] = {11, 12, 0, 0, 0, 0, 41, 42};
    EXPECT_EQ(memcmp(got, expected, sizeof got), 0);
    env->DeleteLocalRef(array);

    // A missing table counts as four missing blocks: 8 ints of 4 bytes give the 32 zero bytes
    // expected.
    array = jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_INT_ARRAY, nullptr, 4, 8, "c", 2);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(arrayBytes(env, array, JNITOOLS_INT_ARRAY), std::vector<unsigned char>(32, 0));
    env->DeleteLocalRef(array);
}

struct SplitCase {
    int blocks;
    int count;
};
// 7 over 4 and 8 over 3 leave a remainder, but the negative pairs do not: -8 over -4 is exactly 2,
// so a remainder test alone would let it pass. Zero blocks must be refused before anything is
// divided by them.
const SplitCase badSplits[] = {{0, 8}, {-1, 8}, {4, 7}, {3, 8}, {4, -4}, {-4, -8}};

TEST_F(Toolkit, GatheringRefusesCountsThatDoNotSplitIntoTheBlocks)
{
    jint block[8] = {};
    void *blocks[4] = {block, block, block, block};
    for (const SplitCase &c : badSplits) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.blocks));
        EXPECT_EQ(jnitoolsNativePtrArray2JavaArray(env, JNITOOLS_INT_ARRAY, blocks, c.blocks,
                                                   c.count, "combine", 2),
                  nullptr);
        Thrown thrown = takeException(env);
        EXPECT_EQ(thrown.className, IAE);
        EXPECT_EQ(thrown.message, "combine(arg #2): " + std::to_string(c.count) +
                                      " elements cannot be split into " +
                                      std::to_string(c.blocks) + " blocks");
    }
}

// --- Java arrays back to native memory -----------------------------------------

TEST_F(Toolkit, CopyBackWritesJavasChangesOfEveryType)
{
    for (int code : arrayCodes) {
        SCOPED_TRACE(code);
        // The destination starts out with the same bytes as the array, as in a real callback, and
        // the array then gets a different pattern. A copy-back that did nothing would leave the
        // old bytes and fail.
        std::vector<unsigned char> original = pattern(code, 4, 1);
        jarray array = javaArray(code, original);
        std::vector<unsigned char> changed = pattern(code, 4, 2);
        setArrayBytes(env, array, code, changed);

        // Guard bytes behind the block show that nothing beyond it is written.
        std::vector<unsigned char> dest(original);
        dest.resize(original.size() + 8, 0xee);
        jnitoolsReleaseJavaArray2NativeArray(env, array, code, dest.data(), 4, "vertex", 1);
        EXPECT_FALSE(takeException(env).any);
        std::vector<unsigned char> expected(changed);
        expected.resize(changed.size() + 8, 0xee);
        EXPECT_EQ(dest, expected);
        env->DeleteLocalRef(array);
    }
}

TEST_F(Toolkit, CopyBackScattersIntoFourBlocksInTableOrder)
{
    for (int code : arrayCodes) {
        SCOPED_TRACE(code);
        std::vector<unsigned char> changed = pattern(code, 8, 5);
        jarray array = javaArray(code, std::vector<unsigned char>(changed.size(), 0));
        setArrayBytes(env, array, code, changed);
        // The bytes of one block, two elements out of eight; for ints that is 8, so block 1
        // receives bytes 8 to 15 of the array.
        size_t share = 2 * javaElementBytes(code);
        std::vector<unsigned char> parts[4];
        void *blocks[4];
        for (int i = 0; i < 4; ++i) {
            // Four bytes more than the share act as a guard, so a block that runs over into the
            // space behind it is noticed.
            parts[i].assign(share + 4, 0xee);
            blocks[i] = parts[i].data();
        }
        jnitoolsReleaseJavaArray2NativeArrayPtr(env, array, code, blocks, 4, 8, "combine", 2);
        EXPECT_FALSE(takeException(env).any);
        for (int i = 0; i < 4; ++i) {
            std::vector<unsigned char> expected(changed.begin() + i * share,
                                                changed.begin() + (i + 1) * share);
            expected.resize(share + 4, 0xee);
            EXPECT_EQ(parts[i], expected) << "block " << i;
        }
        env->DeleteLocalRef(array);
    }
}

TEST_F(Toolkit, CopyBackSkipsNullDestinations)
{
    const jint values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char *raw = (const unsigned char *)values;
    jarray array = javaArray(JNITOOLS_INT_ARRAY, std::vector<unsigned char>(raw, raw + sizeof values));
    jnitoolsReleaseJavaArray2NativeArray(env, array, JNITOOLS_INT_ARRAY, nullptr, 8, "v", 1);
    EXPECT_FALSE(takeException(env).any);

    jint written[2] = {0, 0};
    // With two elements per block the third block stands for elements 4 and 5, so it receives 5
    // and 6. The null blocks before it are passed over but still use up their share.
    void *blocks[4] = {nullptr, nullptr, written, nullptr};
    jnitoolsReleaseJavaArray2NativeArrayPtr(env, array, JNITOOLS_INT_ARRAY, blocks, 4, 8, "c", 2);
    EXPECT_FALSE(takeException(env).any);
    EXPECT_EQ(written[0], 5);
    EXPECT_EQ(written[1], 6);
    jnitoolsReleaseJavaArray2NativeArrayPtr(env, array, JNITOOLS_INT_ARRAY, nullptr, 4, 8, "c", 2);
    EXPECT_FALSE(takeException(env).any);
    env->DeleteLocalRef(array);
}

TEST_F(Toolkit, NullJavaArrayCopiesNothing)
{
    jint dest[2] = {4, 4};
    // With no array there is no length to compare, so the call ends quietly instead of reporting a
    // mismatch.
    jnitoolsReleaseJavaArray2NativeArray(env, nullptr, JNITOOLS_INT_ARRAY, dest, 2, "v", 1);
    void *blocks[1] = {dest};
    jnitoolsReleaseJavaArray2NativeArrayPtr(env, nullptr, JNITOOLS_INT_ARRAY, blocks, 1, 2, "v", 1);
    EXPECT_FALSE(takeException(env).any);
    EXPECT_EQ(dest[0], 4);
}

// One refused call: the array as it really is, against the code, count and blocks the copy-back is
// told to expect.
struct RefusedCopyCase {
    const char *what;
    int arrayCode;  // type of the Java array
    int length;     // its length
    int typeCode;   // code handed to the copy-back
    int count;      // expected count
    int blocks;     // 0: single-block form
    std::string message;
};

TEST_F(Toolkit, RefusedCopyBacksThrowAndLeaveTheDestinationUntouched)
{
    // The message's input is the expected count, and its output is the array's real length. The
    // cases also fix the order of the checks: an array of 3 with an expected 4 and the scalar code
    // 9 is refused for its length, not its type.
    const RefusedCopyCase cases[] = {
        {"shorter", 16, 3, 16, 4, 0,
         "vertex(arg #1): Array-Length differs of Java-Callback input(4) vs output(3)"},
        {"longer", 19, 5, 19, 4, 0,
         "vertex(arg #1): Array-Length differs of Java-Callback input(4) vs output(5)"},
        {"length before type", 16, 3, 9, 4, 0,
         "vertex(arg #1): Array-Length differs of Java-Callback input(4) vs output(3)"},
        {"scalar code", 16, 4, 6, 4, 0, "vertex(arg #1): Type is not an array"},
        {"object code", 16, 4, 10, 4, 0, "vertex(arg #1): Type is not an array"},
        {"int[] as double[]", 16, 4, 19, 4, 0,
         "vertex(arg #1): Java array does not match the type code 19"},
        {"byte[] as long[]", 13, 4, 17, 4, 0,
         "vertex(arg #1): Java array does not match the type code 17"},
        {"float[] as int[]", 18, 4, 16, 4, 0,
         "vertex(arg #1): Java array does not match the type code 16"},
        {"blocks: length", 16, 6, 16, 8, 4,
         "vertex(arg #1): Array-Length differs of Java-Callback input(8) vs output(6)"},
        {"blocks: uneven", 16, 7, 16, 7, 4, "vertex(arg #1): 7 elements cannot be split into 4 blocks"},
        {"blocks: none", 16, 8, 16, 8, -1, "vertex(arg #1): 8 elements cannot be split into -1 blocks"},
        {"blocks: type", 16, 8, 18, 8, 4, "vertex(arg #1): Java array does not match the type code 18"},
    };
    for (const RefusedCopyCase &c : cases) {
        SCOPED_TRACE(c.what);
        jarray array = javaArray(c.arrayCode, pattern(c.arrayCode, c.length, 9));
        std::vector<unsigned char> parts[4];
        void *dests[4];
        for (int i = 0; i < 4; ++i) {
            // Larger than any data in the cases, the biggest being 5 doubles or 40 bytes, so a
            // copy made by mistake lands inside the buffer and is seen.
            parts[i].assign(128, 0xee);
            dests[i] = parts[i].data();
        }
        // Since 0 selects the single-block form, the case without usable blocks has to use -1.
        if (c.blocks == 0)
            jnitoolsReleaseJavaArray2NativeArray(env, array, c.typeCode, dests[0], c.count,
                                                 "vertex", 1);
        else
            jnitoolsReleaseJavaArray2NativeArrayPtr(env, array, c.typeCode, dests, c.blocks,
                                                    c.count, "vertex", 1);
        Thrown thrown = takeException(env);
        EXPECT_EQ(thrown.className, IAE);
        EXPECT_EQ(thrown.message, c.message);
        for (const auto &part : parts)
            EXPECT_EQ(part, std::vector<unsigned char>(128, 0xee));
        env->DeleteLocalRef(array);
    }
}

TEST_F(Toolkit, CopyBackAfterAThrowingCallbackCopiesAndKeepsItsException)
{
    jarray array = javaArray(JNITOOLS_FLOAT_ARRAY, pattern(JNITOOLS_FLOAT_ARRAY, 3, 0));
    jfloat values[3] = {1.5f, 2.5f, 3.5f};
    env->SetFloatArrayRegion((jfloatArray)array, 0, 3, values);
    requireNoException(env, "SetFloatArrayRegion");

    // The class is looked up before anything is thrown, since FindClass may not be called with an
    // exception pending.
    jclass runtime = env->FindClass("java/lang/RuntimeException");
    requireNoException(env, "FindClass RuntimeException");
    env->ThrowNew(runtime, "from the callback");
    // This hands out a reference and leaves the exception pending, so the copy-back below runs in
    // the state a throwing callback leaves behind.
    jthrowable thrown = env->ExceptionOccurred();

    jfloat dest[3] = {};
    jnitoolsReleaseJavaArray2NativeArray(env, array, JNITOOLS_FLOAT_ARRAY, dest, 3, "vertex", 1);
    // The elements arrive although an exception is pending: what the callback wrote before it
    // threw is not lost.
    EXPECT_EQ(memcmp(dest, values, sizeof dest), 0);
    jthrowable after = env->ExceptionOccurred();
    // Each ExceptionOccurred call returns its own local reference, so the objects are compared
    // through JNI and not by pointer.
    EXPECT_TRUE(env->IsSameObject(after, thrown));

    // Even a refused copy-back leaves the callback's exception the pending one.
    jnitoolsReleaseJavaArray2NativeArray(env, array, JNITOOLS_FLOAT_ARRAY, dest, 4, "vertex", 1);
    jthrowable last = env->ExceptionOccurred();
    EXPECT_TRUE(env->IsSameObject(last, thrown));
    EXPECT_EQ(takeException(env).message, "from the callback");
    env->DeleteLocalRef(last);
    env->DeleteLocalRef(after);
    env->DeleteLocalRef(thrown);
    env->DeleteLocalRef(runtime);
    env->DeleteLocalRef(array);
}

// --- zero-filled native blocks --------------------------------------------------

TEST(NativeBlocks, ZeroFilledWithTheBlockElementSizes)
{
    // Pairs of type code and bytes per element. A boolean takes 4 bytes in these blocks, although
    // a jboolean takes 1, so the sizes of Java elements cannot be used here.
    const std::pair<int, size_t> sizes[] = {{12, 4}, {13, 1}, {14, 2}, {15, 2},
                                            {16, 4}, {17, 8}, {18, 4}, {19, 8}};
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.first);
        unsigned char *block = (unsigned char *)jnitoolsCreateNativeArray(c.first, 3);
        ASSERT_NE(block, nullptr);
        // Asserted before the bytes are read, so a block that is too short ends the test instead
        // of being read past its end.
        ASSERT_GE(malloc_usable_size(block), 3 * c.second);
        EXPECT_EQ(std::vector<unsigned char>(block, block + 3 * c.second),
                  std::vector<unsigned char>(3 * c.second, 0));
        free(block);
    }
}

TEST(NativeBlocks, OtherCodesAndNegativeCountsGiveNull)
{
    // The allocator is given no JNIEnv and so cannot throw; null is its one sign of refusal, and
    // callers have to check for it.
    for (int code : nonArrayCodes)
        EXPECT_EQ(jnitoolsCreateNativeArray(code, 3), nullptr) << code;
    EXPECT_EQ(jnitoolsCreateNativeArray(JNITOOLS_INT_ARRAY, -1), nullptr);
}

} // namespace
