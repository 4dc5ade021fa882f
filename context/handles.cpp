// The context library's handles, on the library's one handle table.
#include "handles.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "tarvek_handle_table.h"
#include "xerror.h"

namespace {

enum class Kind { Display, Context };

// Never destroyed: threads may end after the static destructors have run.
tarvek::HandleTable<GljContext, Kind> &table()
{
    static auto *instance = new tarvek::HandleTable<GljContext, Kind>;
    return *instance;
}

// Guards every entry's holder. Taken before the table's own lock, never after.
std::mutex &holdersMutex()
{
    static std::mutex *mutex = new std::mutex;
    return *mutex;
}

// Gives up, on the ending thread, the GLX binding of every context that
// thread still has current, then its hold: GLX destroys a context bound to
// a thread only when that thread releases it, and an ended thread never
// will, so the reclaimer's destroy would keep the context's memory for good.
struct ThreadHolds {
    ~ThreadHolds()
    {
        std::thread::id me = std::this_thread::get_id();
        std::vector<GljContextRef> held;
        {
            std::lock_guard<std::mutex> lock(holdersMutex());
            table().forEach(Kind::Context, [&](jint, const GljContextRef &entry) {
                if (entry->holder == me)
                    held.push_back(entry);
            });
        }
        for (const GljContextRef &entry : held) {
            // A process that exits inside a native (Xlib ends it on a lost
            // connection) runs this on a thread that may hold the use lock
            // itself: that thread gives up waiting and leaves the binding.
            std::unique_lock<std::mutex> using_(entry->use, std::defer_lock);
            for (int tries = 0; !using_.try_lock() && tries < 1000; tries++)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            GLXContext context = entry->context;
            if (using_.owns_lock() && context && glXGetCurrentContext() == context) {
                XErrorTrap trap(entry->display);
                glXMakeCurrent(entry->display, None, nullptr);
                trap.sync();
            }
            std::lock_guard<std::mutex> lock(holdersMutex());
            if (entry->holder == me)
                entry->holder = std::thread::id();
        }
    }
    void touch() {}
};
thread_local ThreadHolds threadHolds;

} // namespace

// Gives up the chosen visual and the context's own X connection.
GljContext::~GljContext()
{
    if (visualList)
        XFree(visualList);
    else if (visual)
        XFree(visual);
    if (display)
        XCloseDisplay(display);
}

void gljHandlesAdd(const GljContextRef &entry)
{
    entry->displayHandle = table().add(Kind::Display, entry);
    entry->contextHandle = table().add(Kind::Context, entry);
}

GljContextRef gljHandlesByDisplay(GljHandle handle)
{
    return table().find(handle, Kind::Display);
}

GljContextRef gljHandlesByContext(GljHandle handle)
{
    return table().find(handle, Kind::Context);
}

GljContextRef gljHandlesByGLX(GLXContext context)
{
    GljContextRef found;
    if (context)
        table().forEach(Kind::Context, [&](jint, const GljContextRef &entry) {
            if (entry->context == context)
                found = entry;
        });
    return found;
}

// The references handed back close the connection, if last, outside the table's lock.
void gljHandlesRemove(const GljContextRef &entry)
{
    GljContextRef displaySlot = table().remove(entry->displayHandle, Kind::Display);
    GljContextRef contextSlot = table().remove(entry->contextHandle, Kind::Context);
}

int gljHandlesConnectionsTo(const char *displayName)
{
    int count = 0;
    table().forEach(Kind::Display, [&](jint, const GljContextRef &entry) {
        if (entry->display && strcmp(DisplayString(entry->display), displayName) == 0)
            count++;
    });
    return count;
}

bool gljHandlesClaim(const GljContextRef &entry)
{
    threadHolds.touch();
    std::lock_guard<std::mutex> lock(holdersMutex());
    std::thread::id me = std::this_thread::get_id();
    if (entry->holder != std::thread::id() && entry->holder != me)
        return false;
    entry->holder = me;
    return true;
}

bool gljHandlesHeldElsewhere(const GljContextRef &entry)
{
    std::lock_guard<std::mutex> lock(holdersMutex());
    return entry->holder != std::thread::id() && entry->holder != std::this_thread::get_id();
}

// GLX keeps one current context per thread: the caller holds that one and no other.
void gljHandlesNoteCurrent(GLXContext current)
{
    threadHolds.touch();
    std::lock_guard<std::mutex> lock(holdersMutex());
    std::thread::id me = std::this_thread::get_id();
    table().forEach(Kind::Context, [&](jint, const GljContextRef &entry) {
        if (current && entry->context == current)
            entry->holder = me;
        else if (entry->holder == me)
            entry->holder = std::thread::id();
    });
}
