/* Which commands the GL of a context of ours offers, as the registry's
 * features and extensions tell. */
#ifndef TARVEK_FUNCTION_AVAILABILITY_H
#define TARVEK_FUNCTION_AVAILABILITY_H

#include <cstddef>

#include <GL/glx.h>

/* Whether the GL of the context current on the calling thread offers the
 * named command; false when no context of ours is current. */
bool gljFunctionAvailable(const char *name);

/* What a checking layer learns before a call of the named command: a
 * refusal (negative), or flags. */
enum {
    kCallNoContext = -1,    /* no GL context is current on the thread */
    kCallNotOffered = -2,   /* the context's GL lacks it */
    kCallCoreRemoved = -3,  /* the context's core profile removed it */
    kCallCore = 1,          /* a core profile (or forward-compatible): no client arrays */
    kCallDebugChecked = 2,  /* a debug context whose errors the checking layer takes */
};
int gljCheckCall(const char *name);

/* "OpenGL 4.5 core profile": the current context's GL, for messages. */
void gljDescribeCurrentGL(char *text, size_t size);

/* Forgets what was read of a context that goes now. */
void gljForgetFunctionAvailability(GLXContext context);

#endif
