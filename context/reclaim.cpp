// The native behind the reclaiming of GLContexts that became unreachable
// while open. The Java object is gone by then, so the handles come as ints.
#include "glj_internal.h"

// Destroys the context the handles name; the result is GljDestroyed's
// ordinal, which ContextReclaimer reads. Quiet: no call of the program failed.
extern "C" JNIEXPORT jint JNICALL Java_tarvek_ContextReclaimer_destroyNative(JNIEnv *, jclass,
                                                                            jint displayHandle,
                                                                            jint contextHandle)
{
    const char *reason = nullptr;
    return (jint)gljDestroyHandles(displayHandle, contextHandle, &reason);
}
