/* The context library's side of the GL's debug messages (tarvek_debug.h). */
#ifndef TARVEK_DEBUG_CALLBACK_H
#define TARVEK_DEBUG_CALLBACK_H

#include <GL/glx.h>

/* Makes the library's callback keep the errors of the current context (of
 * ours) for a checking layer; false when its GL has no debug output. */
bool gljDebugCheck();

/* Releases the listener of a context that goes now and forgets its state. */
void gljForgetDebugOutput(GLXContext context);

#endif
