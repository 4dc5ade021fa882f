/* The calling thread's last failure of the context natives, kept in words a
 * user acts on so that the Java layer can say why a call failed. */
#ifndef TARVEK_DIAGNOSTICS_H
#define TARVEK_DIAGNOSTICS_H

#include <X11/Xlib.h>

/* Writes the native's failure line on standard error, flushed, and keeps
 * the reason (a printf format) as the calling thread's last diagnostic. */
void gljFail(const char *line, const char *reasonFormat, ...)
    __attribute__((format(printf, 2, 3)));

/* Adds the calling thread's first trapped X error since XErrorTrap::forgetFirst,
 * if any, to the kept reason, as "; X error: <what XErrorTrap::firstError says>". */
void gljAppendXError();

/* Finds out why the visual search of an open found nothing and keeps it as
 * the last diagnostic. */
void gljExplainFailedSearch(Display *display, Window requested, bool offscreen, int width,
                            int height, bool shareKnown);

#endif
