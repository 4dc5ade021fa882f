// The one X-error trap of the context library.
#include "xerror.h"

#include <atomic>
#include <cstdio>
#include <mutex>

// The display's list of extensions names a request of an extension.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

// Whether Xlib sent requests whose answers have not been read yet. GLX may
// send requests past Xlib's count, so only the start of a trap relies on it.
bool outstanding(Display *display)
{
    return display && LastKnownRequestProcessed(display) != NextRequest(display) - 1;
}

// Traps of the calling thread, innermost first: Xlib runs the handler on the
// thread that reads the error, which is the thread using that connection.
thread_local XErrorTrap *innermost = nullptr;

// Never destroyed, so that traps in threads ending after main stay safe.
std::mutex &installMutex()
{
    static std::mutex *mutex = new std::mutex;
    return *mutex;
}
int installCount = 0;
std::atomic<XErrorHandler> previousHandler{nullptr};

// Plain storage, so that a thread's exit runs no destructor of ours.
thread_local char firstText[256];

// The name Xlib's error database gives a request: "X_MapWindow" for a core
// one, "X_GLXMakeCurrent" for one of an extension the display has set up.
// Local lookups only, so that the error handler may call it.
void requestName(Display *display, const XErrorEvent &event, char *name, int size)
{
    char key[64];
    const char *extension = nullptr;
    if (event.request_code < 128) {
        snprintf(key, sizeof key, "%d", event.request_code);
    } else {
        for (_XExtension *e = display->ext_procs; e; e = e->next)
            if (e->codes.major_opcode == event.request_code)
                extension = e->name;
        snprintf(key, sizeof key, "%s.%d", extension ? extension : "", event.minor_code);
    }
    XGetErrorDatabaseText(display, "XRequest", key, "", name, size);
    if (!name[0])
        snprintf(name, size, "%s", extension ? extension : "unknown");
}

// Keeps the error in words unless the thread keeps an earlier one.
void noteFirst(Display *display, const XErrorEvent &event)
{
    if (firstText[0])
        return;
    // Xlib's error database and quark table are not safe for threads that
    // look texts up at once: without XInitThreads Xlib takes no lock for them.
    static std::mutex *lookups = new std::mutex;
    std::lock_guard<std::mutex> lock(*lookups);
    char text[96] = "", request[64] = "";
    XGetErrorText(display, event.error_code, text, sizeof text);
    requestName(display, event, request, sizeof request);
    snprintf(firstText, sizeof firstText, "%s of request %s (%d.%d) on resource 0x%lx", text,
             request, event.request_code, event.minor_code, event.resourceid);
}

} // namespace

// Records an error of a trapped display; hands any other to the previous handler.
int xerrorTrapHandler(Display *display, XErrorEvent *event)
{
    for (XErrorTrap *trap = innermost; trap; trap = trap->outer_) {
        if (trap->display_ == display) {
            if (!trap->code_)
                trap->code_ = event->error_code;
            noteFirst(display, *event);
            return 0;
        }
    }
    XErrorHandler previous = previousHandler.load();
    if (previous && previous != xerrorTrapHandler)
        return previous(display, event);
    return 0;
}

// Installs the handler for the first trap of the process. Errors of earlier
// requests on this display still in flight are taken too (they would end the
// process otherwise) but not counted against the calls made under the trap.
XErrorTrap::XErrorTrap(Display *display) : display_(display), outer_(innermost)
{
    {
        std::lock_guard<std::mutex> lock(installMutex());
        if (installCount++ == 0) {
            XErrorHandler replaced = XSetErrorHandler(xerrorTrapHandler);
            // Ours may have been put back by someone who saved it meanwhile.
            if (replaced != xerrorTrapHandler)
                previousHandler.store(replaced);
        }
    }
    innermost = this;
    if (outstanding(display_)) {
        XSync(display_, False);
        syncedAt_ = NextRequest(display_);
    }
    code_ = 0;
}

// Collects what is still outstanding, then restores the previous handler
// with the last trap, unless someone replaced ours meanwhile.
XErrorTrap::~XErrorTrap()
{
    if (display_ && NextRequest(display_) != syncedAt_)
        XSync(display_, False);
    innermost = outer_;
    std::lock_guard<std::mutex> lock(installMutex());
    if (--installCount == 0) {
        XErrorHandler current = XSetErrorHandler(previousHandler.load());
        if (current != xerrorTrapHandler)
            XSetErrorHandler(current);
    }
}

// Waits for the server's answers and hands out the first error since the last call.
int XErrorTrap::sync()
{
    if (display_) {
        XSync(display_, False);
        syncedAt_ = NextRequest(display_);
    }
    int code = code_;
    code_ = 0;
    return code;
}

const char *XErrorTrap::firstError()
{
    return firstText;
}

void XErrorTrap::forgetFirst()
{
    firstText[0] = '\0';
}
