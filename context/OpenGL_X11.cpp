// X11 and GLX side of the context library: handle checks, visual search,
// context creation and the context operations.
#include <cstdio>

#include <X11/Xlib.h>

#include "glj_internal.h"

// Holds what the library really stores in the Java int fields.
jboolean testX11Java(void)
{
    jboolean ok = JNI_TRUE;
    if (sizeof(GljHandle) > sizeof(jint)) {
        fputs("Tarvek: (Display *) fits not in jint\n", stderr);
        fputs("Tarvek: GLXContext fits not in jint\n", stderr);
        ok = JNI_FALSE;
    }
    if (GLJ_MAX_XID > (unsigned long)0x7fffffff) {
        fputs("Tarvek: Window fits not in jint\n", stderr);
        ok = JNI_FALSE;
    }
    return ok;
}
