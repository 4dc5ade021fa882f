/*
 * Guards the callback registry with one mutex and hands its entries out as private copies. Adding,
 * removing and looking up each hold the lock, so a caller can keep using its copy after another
 * thread removes the registration. A filled copy goes back through releaseRegistrationCopy.
 */
#include "registrations.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tarvek::glu {

namespace {

std::mutex &registryUse()
{
    static std::mutex m;
    return m;
}

// A NUL-terminated copy of a text, or null for a null text; failed tells a failed allocation.
char *copyText(const char *text, bool *failed)
{
    if (!text)
        return nullptr;
    size_t length = strlen(text);
    // The extra zeroed byte is the terminator: a text of 4 characters gets 5 bytes and memcpy
    // fills 4.
    char *copy = static_cast<char *>(calloc(length + 1, 1));
    if (!copy) {
        *failed = true;
        return nullptr;
    }
    memcpy(copy, text, length);
    return copy;
}

} // namespace

void addRegistration(JNIEnv *env, jobject obj, const char *method, const char *signature,
                     const jint (&counts)[5], jint gluObj, jint which, jlong glx)
{
    std::lock_guard<std::mutex> lock(registryUse());
    AddCallbackNode(env, obj, method, signature, counts[0], counts[1], counts[2], counts[3],
                    counts[4], gluObj, which, glx);
}

void removeRegistrations(jint gluObj)
{
    std::lock_guard<std::mutex> lock(registryUse());
    RemoveCallbackNodes(gluObj);
}

// Gives 1 for a filled copy, 0 for no entry, -1 when memory runs out; the last two leave the copy
// zeroed.
int copyRegistration(JNIEnv *env, jint which, jlong glx, CallbackEntry *copy)
{
    memset(copy, 0, sizeof *copy);
    std::lock_guard<std::mutex> lock(registryUse());
    const CallbackEntry *entry = FindCallbackEntry(which, glx);
    if (!entry)
        return 0;
    bool failed = false;
    char *method = copyText(entry->method, &failed);
    char *signature = copyText(entry->signature, &failed);
    if (failed) {
        free(method);
        free(signature);
        return -1;
    }
    *copy = *entry;
    // The local reference made below belongs to this thread's env, which the release needs.
    copy->env = env;
    // Replaces the registry's own pointers, which the release must not free.
    copy->method = method;
    copy->signature = signature;
    // The global reference may go as soon as the lock is released.
    copy->jobj = entry->jobj ? env->NewLocalRef(entry->jobj) : nullptr;
    return 1;
}

void releaseRegistrationCopy(CallbackEntry *copy)
{
    if (copy->jobj)
        copy->env->DeleteLocalRef(copy->jobj);
    free(copy->method);
    free(copy->signature);
    // Zeroing makes a second release do nothing.
    memset(copy, 0, sizeof *copy);
}

} // namespace tarvek::glu
