// The notice to the GL binding library that a GLX context is about to be
// destroyed, so that memory it keeps for that context (client arrays,
// feedback and selection buffers) goes with it. The GL library registers
// its function when it loads; the context library links no binding library.
#include <atomic>

#include "debug_callback.h"
#include "function_availability.h"
#include "glj_internal.h"

namespace {
std::atomic<TarvekContextTeardown> teardown{nullptr};
}

// Registers the function called before a context is destroyed; null unregisters.
TARVEK_EXPORT void tarvekSetContextTeardown(TarvekContextTeardown function)
{
    teardown.store(function, std::memory_order_release);
}

// Tells the registered function, if any, that the context goes now, and
// forgets what this library keeps of it.
void gljNotifyContextTeardown(void *display, void *glxContext)
{
    TarvekContextTeardown function = teardown.load(std::memory_order_acquire);
    if (function)
        function(display, glxContext);
    gljForgetFunctionAvailability(static_cast<GLXContext>(glxContext));
    gljForgetDebugOutput(static_cast<GLXContext>(glxContext));
}
