/* Which commands the GL of a context of ours offers, as the registry's
 * features and extensions tell. */
#ifndef TARVEK_FUNCTION_AVAILABILITY_H
#define TARVEK_FUNCTION_AVAILABILITY_H

#include <GL/glx.h>

/* Whether the GL of the context current on the calling thread offers the
 * named command; false when no context of ours is current. */
bool gljFunctionAvailable(const char *name);

/* Forgets what was read of a context that goes now. */
void gljForgetFunctionAvailability(GLXContext context);

#endif
