// Callback registry of the context library: the Java methods registered for
// GLU callbacks, keyed by callback code and the GL context current at the time.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <GL/glx.h>

#include "glj_internal.h"

// Head of the doubly linked list; null while the registry is empty.
static CallbackNode *pCallbackNodeRoot = nullptr;

// Guards the list and every entry in it: GLU objects live on many threads,
// each registering, calling back and deleting under its own GL context.
// Nothing runs Java while it is held.
static std::mutex registryMutex;

// The process's virtual machine, kept from the first registering environment.
// A JNIEnv serves only its own thread, so JNI calls take the calling thread's from it.
static std::atomic<JavaVM *> javaVM{nullptr};

// A NUL-terminated copy of a text, or null for a null text; `failed` tells a failed allocation.
static char *copyText(const char *text, bool *failed)
{
    if (!text)
        return nullptr;
    size_t length = strlen(text);
    char *copy = (char *)calloc(length + 1, 1);
    if (!copy) {
        *failed = true;
        return nullptr;
    }
    memcpy(copy, text, length);
    return copy;
}

// Releases what an entry owns: the global reference and both texts.
static void emptyEntry(JNIEnv *env, CallbackEntry *entry)
{
    if (entry->jobj && env)
        env->DeleteGlobalRef(entry->jobj);
    free(entry->method);
    free(entry->signature);
    memset(entry, 0, sizeof *entry);
}

// The walks of the list, for callers that hold the registry's mutex.
static CallbackNode *lastNode()
{
    CallbackNode *node = pCallbackNodeRoot;
    while (node && node->next)
        node = node->next;
    return node;
}

static CallbackNode *nodeOfKey(jint which, jlong glx)
{
    for (CallbackNode *node = pCallbackNodeRoot; node; node = node->next) {
        if (node->entry->which == which && node->entry->glx == glx)
            return node;
    }
    return nullptr;
}

static CallbackNode *firstNodeOf(jint gluObj)
{
    for (CallbackNode *node = pCallbackNodeRoot; node; node = node->next) {
        if (node->entry->gluObj == gluObj)
            return node;
    }
    return nullptr;
}

extern "C" {

// The calling thread's JNIEnv from the kept virtual machine; null before any
// registration or on a thread the virtual machine does not know.
TARVEK_EXPORT JNIEnv *GetCurrentJNIEnv(void)
{
    JavaVM *vm = javaVM.load();
    JNIEnv *env = nullptr;
    if (!vm || vm->GetEnv((void **)&env, JNI_VERSION_1_2) != JNI_OK)
        return nullptr;
    return env;
}

// The calling thread's current GLX context as the registry key, sign-extended; 0 for none.
TARVEK_EXPORT jlong GetCurrentGLContext(void)
{
    return (jlong)(intptr_t)glXGetCurrentContext();
}

// The lookups below hand out pointers into the list, which another thread's
// registration or deletion may free: the GLU library copies what it finds
// under a lock of its own that its registrations and deletions also take.

// The last node of the list, or null for an empty registry.
TARVEK_EXPORT CallbackNode *LastCallbackNode(void)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return lastNode();
}

// The node of the entry with this key, compared on all 64 bits of the context.
TARVEK_EXPORT CallbackNode *FindCallbackNode(jint which, jlong glx)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return nodeOfKey(which, glx);
}

// The entry with this key, or null.
TARVEK_EXPORT CallbackEntry *FindCallbackEntry(jint which, jlong glx)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    CallbackNode *node = nodeOfKey(which, glx);
    return node ? node->entry : nullptr;
}

// The first node, from the head, whose entry records this GLU object.
TARVEK_EXPORT CallbackNode *FindNextCallbackNodeOfCbObj(jint gluObj)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return firstNodeOf(gluObj);
}

// Records a Java method for a callback code under a GL context; a later
// registration of the same key takes over its entry in place. All that a
// registration needs is allocated first, so a failed allocation leaves the
// registry as it was.
TARVEK_EXPORT void AddCallbackNode(JNIEnv *env, jobject obj, const char *method,
                                   const char *signature, jint arrayElementNumber1,
                                   jint arrayElementNumber2, jint arrayElementNumber3,
                                   jint arrayElementNumber4, jint arrayElementNumber5,
                                   jint gluObj, jint which, jlong glx)
{
    // A caller's pending exception (a string whose bytes failed) must not
    // forbid the JNI calls of the registration; it stays the pending one.
    jthrowable held = jnitoolsHoldException(env);
    JavaVM *vm = nullptr;
    if (!javaVM.load() && env->GetJavaVM(&vm) == JNI_OK)
        javaVM.store(vm);

    // The walk may throw; its exception is raised once the JNI calls below are made.
    jint argNumber = jnitoolsGetArgNumber(env, signature, method);
    jthrowable unreadable = jnitoolsHoldException(env);

    bool failed = false;
    char *methodCopy = copyText(method, &failed);
    char *signatureCopy = copyText(signature, &failed);
    CallbackEntry *fresh = nullptr;
    CallbackNode *freshNode = nullptr;
    // What a replaced registration held, released once the mutex is free.
    CallbackEntry replaced = {};
    if (!failed) {
        std::lock_guard<std::mutex> lock(registryMutex);
        CallbackNode *node = nodeOfKey(which, glx);
        if (!node) {
            fresh = (CallbackEntry *)calloc(1, sizeof *fresh);
            freshNode = fresh ? (CallbackNode *)calloc(1, sizeof *freshNode) : nullptr;
            failed = !freshNode;
        }
        if (!failed) {
            CallbackEntry *entry = node ? node->entry : fresh;
            replaced = *entry;
            entry->env = env;
            entry->jobj = obj ? env->NewGlobalRef(obj) : nullptr;
            entry->method = methodCopy;
            entry->signature = signatureCopy;
            entry->argNumber = argNumber;
            entry->arrayElementNumber[0] = arrayElementNumber1;
            entry->arrayElementNumber[1] = arrayElementNumber2;
            entry->arrayElementNumber[2] = arrayElementNumber3;
            entry->arrayElementNumber[3] = arrayElementNumber4;
            entry->arrayElementNumber[4] = arrayElementNumber5;
            entry->gluObj = gluObj;
            entry->which = which;
            entry->glx = glx;
            if (!node) {
                freshNode->entry = entry;
                CallbackNode *last = lastNode();
                freshNode->prev = last;
                if (last)
                    last->next = freshNode;
                else
                    pCallbackNodeRoot = freshNode;
            }
        }
    }
    if (failed) {
        free(methodCopy);
        free(signatureCopy);
        free(fresh);
        free(freshNode);
        if (unreadable)
            env->DeleteLocalRef(unreadable);
        jnitoolsThrowByName(env, JNITOOLS_OUT_OF_MEMORY, "%s", "");
    } else {
        emptyEntry(env, &replaced);
        jnitoolsRestoreException(env, unreadable);
    }
    jnitoolsRestoreException(env, held);
}

// Drops every entry that records this GLU object, in whatever GL context it
// was registered. Global references go through the calling thread's
// environment; a thread unknown to the virtual machine is attached for it.
TARVEK_EXPORT void RemoveCallbackNodes(jint gluObj)
{
    // Unlinked under the mutex, released after it.
    CallbackNode *removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        while (CallbackNode *node = firstNodeOf(gluObj)) {
            if (node->prev)
                node->prev->next = node->next;
            else
                pCallbackNodeRoot = node->next;
            if (node->next)
                node->next->prev = node->prev;
            node->prev = nullptr;
            node->next = removed;
            removed = node;
        }
    }
    JNIEnv *env = nullptr;
    bool attached = false;
    bool looked = false;
    while (CallbackNode *node = removed) {
        removed = node->next;
        if (node->entry->jobj && !looked) {
            looked = true;
            env = GetCurrentJNIEnv();
            JavaVM *vm = javaVM.load();
            if (!env && vm && vm->AttachCurrentThread((void **)&env, nullptr) == JNI_OK)
                attached = true;
        }
        emptyEntry(env, node->entry);
        free(node->entry);
        free(node);
    }
    if (attached)
        javaVM.load()->DetachCurrentThread();
}

// Writes an entry on standard output, for diagnosis.
TARVEK_EXPORT void PrintCallbackEntry(const char *prefix, CallbackEntry *entry)
{
    const char *shownPrefix = prefix ? prefix : "(null)";
    if (!entry) {
        printf("%s> NULL cbe/cbn entry\n", shownPrefix);
        return;
    }
    printf("%s> cbe entry 4 glu-obj=%ld, glx:=%ld (env=%ld, jobj=%ld)\n", shownPrefix,
           (long)entry->gluObj, (long)(int32_t)(uint32_t)(uint64_t)entry->glx,
           (long)(intptr_t)entry->env, (long)(intptr_t)entry->jobj);
    printf(" which, method, argNumber, signature\n");
    printf(" %d %s %d: %s\n", (int)entry->which, entry->method ? entry->method : "(null)",
           (int)entry->argNumber, entry->signature ? entry->signature : "(null)");
    printf(" array element number\n");
    printf(" %d %d %d %d %d\n", (int)entry->arrayElementNumber[0],
           (int)entry->arrayElementNumber[1], (int)entry->arrayElementNumber[2],
           (int)entry->arrayElementNumber[3], (int)entry->arrayElementNumber[4]);
    fflush(nullptr);
}

// Writes a node's entry on standard output, for diagnosis.
TARVEK_EXPORT void PrintCallbackNode(const char *prefix, CallbackNode *node)
{
    PrintCallbackEntry(prefix, node ? node->entry : nullptr);
}

} // extern "C"
