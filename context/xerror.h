/* Turns X protocol errors on one connection into values the caller checks,
 * instead of Xlib's default handler, which ends the process. */
#ifndef TARVEK_XERROR_H
#define TARVEK_XERROR_H

#include <X11/Xlib.h>

/* Records the errors of one display while it is alive on the calling thread.
 * Traps nest and may run on several threads at once; the process-wide
 * handler is installed by the first and the previous one restored by the
 * last. Errors of other displays go to the previous handler. */
class XErrorTrap {
public:
    explicit XErrorTrap(Display *display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    /* Waits until the server has answered every request so far; returns the
     * first error code recorded since the last call (0 for none). */
    int sync();

    /* The calling thread's first X error that a trap took since the last
     * forgetFirst, in words: its text, the request and the resource, as in
     * "BadWindow (invalid Window parameter) of request X_MapWindow (8.0) on
     * resource 0x1fffff01"; empty when there is none. */
    static const char *firstError();

    /* Starts a new firstError for the calling thread. */
    static void forgetFirst();

private:
    friend int xerrorTrapHandler(Display *, XErrorEvent *);
    Display *display_;
    XErrorTrap *outer_;
    int code_ = 0;
    unsigned long syncedAt_ = 0; /* Xlib's next request number after the last sync */
};

#endif
