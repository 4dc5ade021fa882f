// The notice that a GLX context is about to be destroyed, so that memory
// kept for that context (client arrays, feedback and selection buffers)
// goes with it: the client-array state is this library's own; a binding
// library may register a function of its own for what it keeps.
#include <atomic>

#include "debug_callback.h"
#include "function_availability.h"
#include "glj_internal.h"
#include "kept_state.h"

namespace {
std::atomic<TarvekContextTeardown> teardown{nullptr};
}

// Registers the function called before a context is destroyed; null unregisters.
TARVEK_EXPORT void tarvekSetContextTeardown(TarvekContextTeardown function)
{
    teardown.store(function, std::memory_order_release);
}

// Tells the client-array state and the registered function, if any, that
// the context goes now, and forgets what this library keeps of it.
void gljNotifyContextTeardown(void *display, void *glxContext)
{
    tarvek::kept::contextTeardown(glxContext);
    TarvekContextTeardown function = teardown.load(std::memory_order_acquire);
    if (function)
        function(display, glxContext);
    gljForgetFunctionAvailability(static_cast<GLXContext>(glxContext));
    gljForgetDebugOutput(static_cast<GLXContext>(glxContext));
}
