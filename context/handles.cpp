// The one handle table of the context library.
#include "handles.h"

#include <climits>
#include <initializer_list>
#include <map>
#include <mutex>

namespace {

enum class Kind { Display, Context };

struct Slot {
    Kind kind;
    GljContextRef entry;
};

// Never destroyed: threads may end after the static destructors have run.
struct Table {
    std::mutex mutex;
    std::map<GljHandle, Slot> slots;
    GljHandle next = 1;
};

// The process's one table.
Table &table()
{
    static Table *instance = new Table;
    return *instance;
}

// A handle not in use and not given out before (until the ints wrap around).
GljHandle allocate(Table &t)
{
    for (;;) {
        GljHandle handle = t.next;
        t.next = t.next == INT_MAX ? 1 : t.next + 1;
        if (!t.slots.count(handle))
            return handle;
    }
}

// The entry a handle of the given kind names; null for any other int.
GljContextRef lookup(GljHandle handle, Kind kind)
{
    if (handle <= 0)
        return nullptr;
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.slots.find(handle);
    if (it == t.slots.end() || it->second.kind != kind)
        return nullptr;
    return it->second.entry;
}

// Releases the calling thread's hold on every context when the thread ends,
// so that a context made current on a finished thread can be used again.
struct ThreadHolds {
    ~ThreadHolds()
    {
        Table &t = table();
        std::lock_guard<std::mutex> lock(t.mutex);
        std::thread::id me = std::this_thread::get_id();
        for (auto &slot : t.slots)
            if (slot.second.entry->holder == me)
                slot.second.entry->holder = std::thread::id();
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

// Enters an open context under two fresh handles.
void gljHandlesAdd(const GljContextRef &entry)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    entry->displayHandle = allocate(t);
    t.slots[entry->displayHandle] = Slot{Kind::Display, entry};
    entry->contextHandle = allocate(t);
    t.slots[entry->contextHandle] = Slot{Kind::Context, entry};
}

// Looks a display handle up.
GljContextRef gljHandlesByDisplay(GljHandle handle)
{
    return lookup(handle, Kind::Display);
}

// Looks a context handle up.
GljContextRef gljHandlesByContext(GljHandle handle)
{
    return lookup(handle, Kind::Context);
}

// Forgets both handles; the last reference closes the connection, outside the lock.
void gljHandlesRemove(const GljContextRef &entry)
{
    GljContextRef displaySlot, contextSlot;
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (GljHandle handle : {entry->displayHandle, entry->contextHandle}) {
        auto it = t.slots.find(handle);
        if (it != t.slots.end() && it->second.entry == entry) {
            (handle == entry->displayHandle ? displaySlot : contextSlot) = std::move(it->second.entry);
            t.slots.erase(it);
        }
    }
}

// Takes the context for the calling thread unless another thread has it.
bool gljHandlesClaim(const GljContextRef &entry)
{
    threadHolds.touch();
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::thread::id me = std::this_thread::get_id();
    if (entry->holder != std::thread::id() && entry->holder != me)
        return false;
    entry->holder = me;
    return true;
}

// Tells whether a thread other than the caller has the context current.
bool gljHandlesHeldElsewhere(const GljContextRef &entry)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return entry->holder != std::thread::id() && entry->holder != std::this_thread::get_id();
}

// GLX keeps one current context per thread: the caller holds that one and no other.
void gljHandlesNoteCurrent(GLXContext current)
{
    threadHolds.touch();
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::thread::id me = std::this_thread::get_id();
    for (auto &slot : t.slots) {
        if (slot.second.kind != Kind::Context)
            continue;
        GljContext &entry = *slot.second.entry;
        if (current && entry.context == current)
            entry.holder = me;
        else if (entry.holder == me)
            entry.holder = std::thread::id();
    }
}
