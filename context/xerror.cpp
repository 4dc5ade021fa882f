// The one X-error trap of the context library.
#include "xerror.h"

#include <atomic>
#include <mutex>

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

} // namespace

// Records an error of a trapped display; hands any other to the previous handler.
int xerrorTrapHandler(Display *display, XErrorEvent *event)
{
    for (XErrorTrap *trap = innermost; trap; trap = trap->outer_) {
        if (trap->display_ == display) {
            if (!trap->code_)
                trap->code_ = event->error_code;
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
