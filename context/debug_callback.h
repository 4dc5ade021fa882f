/* The context library's side of the GL's debug messages (tarvek_debug.h). */
#ifndef TARVEK_DEBUG_CALLBACK_H
#define TARVEK_DEBUG_CALLBACK_H

#include <GL/glx.h>

/* Releases the listener of a context that goes now and forgets its state. */
void gljForgetDebugOutput(GLXContext context);

#endif
