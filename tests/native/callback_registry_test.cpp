// The callback registry of the context library against a real JNIEnv.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "jvm_support.h"
#include "tarvek_glj.h"

namespace {

const jint TESS_BEGIN = 100100;
const jint TESS_VERTEX = 100101;
const jint ERROR_CB = 100103;  // GLU_TESS_ERROR and GLU_ERROR alike
// Context keys that differ only in their low 32 bits, leaving the high half free for the tests
// that set it.
const jlong P = 0x1000;
const jlong Q = 0x2000;

// The registry outlives each fixture, so every test must leave it empty. The fixture holds the
// test thread's environment and the local references it handed out, and offers the tests shorthand
// for registering and for checking the list's links.
class Registry : public testing::Test {
protected:
    JNIEnv *env = testEnv();
    // Local references made by object(), deleted in TearDown.
    std::vector<jobject> locals;

    // Every GLU object handle the tests use lies in 1..99.
    void TearDown() override
    {
        // Runs even when an assertion ended the test early, so a failed test doesn't leave its
        // entries to the next one.
        for (jint gluObj = 1; gluObj < 100; ++gluObj)
            RemoveCallbackNodes(gluObj);
        EXPECT_EQ(LastCallbackNode(), nullptr) << "registry not empty after the test";
        EXPECT_FALSE(takeException(env).any) << "exception left pending";
        for (jobject local : locals)
            env->DeleteLocalRef(local);
    }

    // The fixture owns the returned reference. Tests that wait for an object to be collected call
    // newObject and delete the reference themselves, since one kept here would hold the object
    // alive.
    jobject object()
    {
        locals.push_back(newObject(env));
        return locals.back();
    }

    // The five numbers come last here so that they can default to 0; AddCallbackNode takes them
    // before gluObj.
    void add(jobject obj, const char *method, const char *signature, jint gluObj, jint which,
             jlong glx, jint n1 = 0, jint n2 = 0, jint n3 = 0, jint n4 = 0, jint n5 = 0)
    {
        AddCallbackNode(env, obj, method, signature, n1, n2, n3, n4, n5, gluObj, which, glx);
    }

    // The entries from head to tail, with the links held against each other.
    std::vector<CallbackEntry *> entries()
    {
        std::vector<CallbackEntry *> all;
        CallbackNode *prev = nullptr;
        for (CallbackNode *node = LastCallbackNode() ? head() : nullptr; node; node = node->next) {
            // Each back link must name the node just passed, so a removal that mended only one
            // direction is caught here.
            EXPECT_EQ(node->prev, prev);
            EXPECT_NE(node->entry, nullptr);
            all.push_back(node->entry);
            prev = node;
        }
        // The walk must end at the published tail; for an empty list both sides are null.
        EXPECT_EQ(prev, LastCallbackNode());
        return all;
    }

    // Only the tail is reachable from outside, so the head is found by following prev until it is
    // null. Returns null for an empty registry.
    static CallbackNode *head()
    {
        CallbackNode *node = LastCallbackNode();
        while (node && node->prev)
            node = node->prev;
        return node;
    }
};

TEST_F(Registry, EmptyRegistryFindsNothing)
{
    EXPECT_EQ(FindCallbackEntry(TESS_BEGIN, 0), nullptr);
    EXPECT_EQ(FindCallbackNode(TESS_BEGIN, P), nullptr);
    EXPECT_EQ(FindNextCallbackNodeOfCbObj(1), nullptr);
    EXPECT_EQ(LastCallbackNode(), nullptr);
    // Removing from an empty registry must simply do nothing.
    RemoveCallbackNodes(1);
}

TEST_F(Registry, AnEntryHoldsCopiesAndTheCountOfItsSignature)
{
    jobject obj = object();
    std::string method = "vertexData";
    std::string signature = "([D[I)V";
    add(obj, method.c_str(), signature.c_str(), 7, 100107, P, 3, 2, 0, 0, 9);
    // Overwrites the caller's texts after registering: the checks below pass only if the registry
    // made its own copies.
    method = "overwritten";
    signature = "()V";

    CallbackEntry *entry = FindCallbackEntry(100107, P);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->env, env);
    EXPECT_TRUE(env->IsSameObject(entry->jobj, obj));
    // A local reference would end with the native call that registered it, so the entry needs a
    // global one.
    EXPECT_EQ(env->GetObjectRefType(entry->jobj), JNIGlobalRefType);
    EXPECT_STREQ(entry->method, "vertexData");
    EXPECT_STREQ(entry->signature, "([D[I)V");
    // The signature has two parameters, [D and [I, hence 2. The five numbers are stored as given,
    // even the 9, which has no parameter to go with it.
    EXPECT_EQ(entry->argNumber, 2);
    const jint numbers[5] = {3, 2, 0, 0, 9};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(entry->arrayElementNumber[i], numbers[i]);
    EXPECT_EQ(entry->gluObj, 7);
    EXPECT_EQ(entry->which, 100107);
    EXPECT_EQ(entry->glx, P);
    // The lookup by key and the lookup by object handle must lead to the same entry.
    EXPECT_EQ(FindCallbackNode(100107, P)->entry, entry);
    EXPECT_EQ(FindNextCallbackNodeOfCbObj(7)->entry, entry);
}

TEST_F(Registry, NullTextsAreStoredAsNull)
{
    add(object(), nullptr, nullptr, 3, TESS_BEGIN, P);
    CallbackEntry *entry = FindCallbackEntry(TESS_BEGIN, P);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->method, nullptr);
    EXPECT_EQ(entry->signature, nullptr);
    EXPECT_EQ(entry->argNumber, 0);
}

TEST_F(Registry, MalformedSignatureThrowsAndIsStoredWithCountZero)
{
    // The class name lacks its closing semicolon. The message gives position 1, where the L stands
    // after the opening parenthesis.
    add(object(), "combine", "(Ljava/lang/String)V", 4, 100105, P);
    Thrown thrown = takeException(env);
    EXPECT_EQ(thrown.className, "java.lang.IllegalArgumentException");
    EXPECT_EQ(thrown.message,
              "combine(arg #0): invalid signature (inv. object) at 1 <(Ljava/lang/String)V>\n");
    // The registration is kept despite the exception, with an argument count of 0.
    CallbackEntry *entry = FindCallbackEntry(100105, P);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->argNumber, 0);
    EXPECT_STREQ(entry->signature, "(Ljava/lang/String)V");
}

TEST_F(Registry, SameKeyReplacesTheEntryInPlaceAndReleasesTheFirstObject)
{
    // Neighbours on both sides put the entry under test in the middle of the list, so a
    // replacement that moved it to the end would show.
    add(object(), "before", "()V", 1, TESS_VERTEX, P);
    jobject first = newObject(env);
    // A weak reference tells whether the object is still alive without keeping it alive.
    jweak firstWeak = env->NewWeakGlobalRef(first);
    add(first, "a", "(I)V", 2, TESS_BEGIN, P, 1, 2, 3, 4, 5);
    // From here on the registry's global reference is the only strong one, so the object's
    // survival depends on it alone.
    env->DeleteLocalRef(first);
    add(object(), "after", "()V", 3, TESS_VERTEX, Q);
    CallbackNode *node = FindCallbackNode(TESS_BEGIN, P);
    CallbackEntry *entry = node->entry;
    ASSERT_FALSE(collected(env, firstWeak)) << "the registry must hold its object";

    jobject second = object();
    add(second, "b", "([F)V", 4, TESS_BEGIN, P, 3, 0, 0, 0, 0);
    std::vector<CallbackEntry *> all = entries();
    ASSERT_EQ(all.size(), 3u);
    // Node and entry keep their addresses and their place; only the contents change.
    EXPECT_EQ(FindCallbackNode(TESS_BEGIN, P), node);
    EXPECT_EQ(all[1], entry);
    EXPECT_STREQ(entry->method, "b");
    EXPECT_STREQ(entry->signature, "([F)V");
    EXPECT_EQ(entry->argNumber, 1);
    EXPECT_EQ(entry->arrayElementNumber[0], 3);
    // Was 5 before: the replacement overwrites all five numbers, zeros included.
    EXPECT_EQ(entry->arrayElementNumber[4], 0);
    EXPECT_EQ(entry->gluObj, 4);
    EXPECT_TRUE(env->IsSameObject(entry->jobj, second));
    EXPECT_TRUE(collected(env, firstWeak)) << "the replaced object's global reference stays";
    env->DeleteWeakGlobalRef(firstWeak);
}

TEST_F(Registry, KeysAreTheCodeAndAll64BitsOfTheContext)
{
    // Bit 32 alone, which is lost if a key is cut to 32 bits. P | high is then 0x1000 again and
    // would collide with P.
    const jlong high = (jlong)0x100000000LL;
    const struct {
        jint which;
        jlong glx;
        const char *method;
    } registrations[] = {
        {TESS_BEGIN, P, "p"},      {TESS_BEGIN, Q, "q"},      {TESS_BEGIN, P | high, "ph"},
        {TESS_VERTEX, P, "vp"},    {TESS_BEGIN, 0, "none"},   {TESS_BEGIN, -1, "minus"},
        {TESS_BEGIN, 0xffffffffLL, "low"},
    };
    // Runs from 10 to 16, one handle per registration, within the range that TearDown clears.
    jint gluObj = 10;
    for (const auto &r : registrations)
        add(object(), r.method, "(I)V", gluObj++, r.which, r.glx);
    // -1 and 0xffffffff share their low 32 bits, so seven entries also prove that this pair was
    // kept apart.
    EXPECT_EQ(entries().size(), 7u);
    for (const auto &r : registrations) {
        CallbackEntry *entry = FindCallbackEntry(r.which, r.glx);
        ASSERT_NE(entry, nullptr) << r.method;
        EXPECT_STREQ(entry->method, r.method);
    }
    // Cut to 32 bits, this key would find "q", and the next one, being 0, would find "none".
    EXPECT_EQ(FindCallbackEntry(TESS_BEGIN, Q | high), nullptr);
    EXPECT_EQ(FindCallbackEntry(TESS_BEGIN, high), nullptr);
    // Both the code and the context are registered, but not together.
    EXPECT_EQ(FindCallbackEntry(TESS_VERTEX, Q), nullptr);
}

TEST_F(Registry, RemovingAnObjectDropsAllItsEntriesAndOnlyThose)
{
    // Handles in list order are 7, 8, 7, 7, 8, so removing 7 takes out the head and then two
    // neighbours in the middle.
    add(object(), "a1", "()V", 7, TESS_BEGIN, P);
    add(object(), "b1", "()V", 8, TESS_BEGIN, Q);
    add(object(), "a2", "()V", 7, TESS_VERTEX, P);
    add(object(), "a3", "()V", 7, TESS_BEGIN, Q | (jlong)0x100000000LL);
    add(object(), "b2", "()V", 8, TESS_VERTEX, Q);
    // A handle without entries must leave the list as it is.
    RemoveCallbackNodes(99);
    EXPECT_EQ(entries().size(), 5u);

    RemoveCallbackNodes(7);
    // Goes through entries() so that the links around the removed nodes are checked as well.
    std::vector<CallbackEntry *> left = entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_STREQ(left[0]->method, "b1");
    EXPECT_STREQ(left[1]->method, "b2");
    EXPECT_EQ(FindNextCallbackNodeOfCbObj(7), nullptr);

    RemoveCallbackNodes(8);
    EXPECT_EQ(LastCallbackNode(), nullptr);
}

TEST_F(Registry, ErrorCallbacksOfTessellatorAndQuadricShareOneEntry)
{
    const jint tess = 20, quadric = 21;
    // Both objects register under the same code and context. The second call therefore takes over
    // the entry, and gluObj with it.
    add(object(), "tessError", "(I)V", tess, ERROR_CB, P);
    add(object(), "quadricError", "(I)V", quadric, ERROR_CB, P);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_STREQ(FindCallbackEntry(ERROR_CB, P)->method, "quadricError");

    // Deleting the object whose registration was taken over leaves the entry.
    RemoveCallbackNodes(tess);
    ASSERT_NE(FindCallbackEntry(ERROR_CB, P), nullptr);
    RemoveCallbackNodes(quadric);
    EXPECT_EQ(FindCallbackEntry(ERROR_CB, P), nullptr);
}

TEST_F(Registry, RegistrationWithAPendingExceptionStillRecordsAndKeepsIt)
{
    jobject obj = object();
    // Leaves an exception pending. JNI allows only a few calls in that state, and making a global
    // reference is not among them, yet the entry must still get one.
    jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "%s", "");
    add(obj, nullptr, "(I)V", 5, TESS_BEGIN, P);
    Thrown thrown = takeException(env);
    // The earlier exception must still be the pending one after the registration.
    EXPECT_EQ(thrown.className, "java.lang.OutOfMemoryError");
    CallbackEntry *entry = FindCallbackEntry(TESS_BEGIN, P);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->jobj, nullptr);
    EXPECT_EQ(entry->argNumber, 1);
}

TEST_F(Registry, PrintFormats)
{
    // The context is printed as a 32-bit signed number: the low half of 0x180000002 is 0x80000002,
    // which reads as -2147483646.
    add(object(), "begin", "(I)V", 42, TESS_BEGIN, (jlong)0x180000002LL, 1, 2, 3, 4, 5);
    CallbackNode *node = FindCallbackNode(TESS_BEGIN, (jlong)0x180000002LL);
    CallbackEntry *entry = node->entry;
    char first[256];
    // The environment and the object reference differ from run to run, so this line is built from
    // the entry itself.
    snprintf(first, sizeof first,
             "pre> cbe entry 4 glu-obj=42, glx:=-2147483646 (env=%ld, jobj=%ld)\n",
             (long)entry->env, (long)entry->jobj);
    std::string expected = std::string(first) +
                           " which, method, argNumber, signature\n"
                           " 100100 begin 1: (I)V\n"
                           " array element number\n"
                           " 1 2 3 4 5\n";
    EXPECT_EQ(captureStdout([&] { PrintCallbackEntry("pre", entry); }), expected);
    EXPECT_EQ(captureStdout([&] { PrintCallbackNode("pre", node); }), expected);
    EXPECT_EQ(captureStdout([] { PrintCallbackEntry("x", nullptr); }), "x> NULL cbe/cbn entry\n");
    EXPECT_EQ(captureStdout([] { PrintCallbackNode("y", nullptr); }), "y> NULL cbe/cbn entry\n");

    add(object(), nullptr, nullptr, 43, TESS_VERTEX, 5);
    std::string printed =
        captureStdout([] { PrintCallbackEntry("n", FindCallbackEntry(TESS_VERTEX, 5)); });
    // Drops the first line, whose pointer values change between runs, and compares the rest
    // exactly.
    EXPECT_EQ(printed.substr(printed.find('\n') + 1),
              " which, method, argNumber, signature\n"
              " 100101 (null) 0: (null)\n"
              " array element number\n"
              " 0 0 0 0 0\n");
}

// --- threads ------------------------------------------------------------------------

TEST_F(Registry, RemovalOnAnotherAttachedThreadUsesThatThreadsEnvironment)
{
    // Not made with object(), so that no local reference keeps the object alive once the registry
    // has let go of it.
    jobject obj = newObject(env);
    jweak weak = env->NewWeakGlobalRef(obj);
    add(obj, "begin", "(I)V", 30, TESS_BEGIN, P);
    env->DeleteLocalRef(obj);

    JNIEnv *seen = nullptr;
    JNIEnv *own = nullptr;
    std::thread other([&] {
        // An environment is valid only on its own thread, so the new thread gets one by attaching
        // and must detach before it ends.
        testVm()->AttachCurrentThread((void **)&own, nullptr);
        seen = GetCurrentJNIEnv();
        // Under -Xcheck:jni the registering thread's env would be a fatal error here.
        RemoveCallbackNodes(30);
        testVm()->DetachCurrentThread();
    });
    // The captured variables may be read only after the join, which orders the thread's writes
    // before the checks.
    other.join();
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(seen, own);
    EXPECT_NE(seen, env);
    EXPECT_EQ(FindCallbackEntry(TESS_BEGIN, P), nullptr);
    // Collection proves that the other thread really released the global reference and not just
    // the list node.
    EXPECT_TRUE(collected(env, weak));
    env->DeleteWeakGlobalRef(weak);
}

TEST_F(Registry, RemovalOnAThreadUnknownToTheVirtualMachineStillReleases)
{
    jobject obj = newObject(env);
    jweak weak = env->NewWeakGlobalRef(obj);
    add(obj, "begin", "(I)V", 31, TESS_BEGIN, P);
    env->DeleteLocalRef(obj);

    // Start out non-null, so a null afterwards can only have come from the thread's own calls.
    JNIEnv *before = env, *after = env;
    std::thread other([&] {
        before = GetCurrentJNIEnv();
        // This thread has no environment, yet releasing a global reference takes one. The null
        // read after this call shows that no attachment is left behind.
        RemoveCallbackNodes(31);
        after = GetCurrentJNIEnv();
    });
    other.join();
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(after, nullptr) << "the thread must be detached again";
    EXPECT_EQ(FindCallbackEntry(TESS_BEGIN, P), nullptr);
    EXPECT_TRUE(collected(env, weak));
    env->DeleteWeakGlobalRef(weak);
}

TEST_F(Registry, CurrentJNIEnvOnTheRegisteringThreadIsItsOwn)
{
    add(object(), "begin", "(I)V", 32, TESS_BEGIN, P);
    EXPECT_EQ(GetCurrentJNIEnv(), env);
}

// --- the GL context key ---------------------------------------------------------------

TEST_F(Registry, ContextKeyIsTheCurrentGLXContext)
{
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "these tests need an X server with GLX (DISPLAY)";
    int attributes[] = {GLX_RGBA, None};
    XVisualInfo *visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    ASSERT_NE(visual, nullptr);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    ASSERT_NE(context, nullptr);
    // A pixmap gives the context something to draw to without a window. Its depth must be that of
    // the visual, or the GLX pixmap can't be made from it.
    Pixmap pixmap = XCreatePixmap(display, RootWindow(display, visual->screen), 4, 4, visual->depth);
    GLXPixmap glxPixmap = glXCreateGLXPixmap(display, visual, pixmap);

    EXPECT_EQ(GetCurrentGLContext(), 0);
    // With no context current the key is 0, which is an ordinary key to register under.
    add(object(), "none", "(I)V", 40, TESS_BEGIN, GetCurrentGLContext());
    ASSERT_TRUE(glXMakeCurrent(display, glxPixmap, context));
    jlong key = GetCurrentGLContext();
    // The key is the context pointer itself, widened to 64 bits.
    EXPECT_EQ(key, (jlong)(intptr_t)context);
    EXPECT_NE(key, 0);
    // Same handle and code as the registration above, so the key alone keeps the two entries
    // apart.
    add(object(), "current", "(I)V", 40, TESS_BEGIN, GetCurrentGLContext());
    EXPECT_STREQ(FindCallbackEntry(TESS_BEGIN, GetCurrentGLContext())->method, "current");

    // Releases the context, after which the lookup must find the entry made under key 0 again.
    glXMakeCurrent(display, None, nullptr);
    EXPECT_EQ(GetCurrentGLContext(), 0);
    EXPECT_STREQ(FindCallbackEntry(TESS_BEGIN, GetCurrentGLContext())->method, "none");

    // Resources go in reverse order of creation, with the GLX pixmap before the X pixmap it was
    // made from.
    glXDestroyContext(display, context);
    glXDestroyGLXPixmap(display, glxPixmap);
    XFreePixmap(display, pixmap);
    XFree(visual);
    XCloseDisplay(display);
}

} // namespace
