// A table of small positive Java ints naming native objects, each handle
// recorded with its kind. 0 stays "none"; a handle is not given out again
// until the ints wrap around, so a stale one stays unknown. Objects are held
// by shared_ptr: a native that looked one up keeps it alive while it works,
// even if another thread removes the handle meanwhile.
#ifndef TARVEK_HANDLE_TABLE_H
#define TARVEK_HANDLE_TABLE_H

#include <jni.h>

#include <climits>
#include <map>
#include <memory>
#include <mutex>

namespace tarvek {

template <typename T, typename Kind>
class HandleTable {
public:
    // Enters an object under a fresh handle; 0 for a null object.
    jint add(Kind kind, std::shared_ptr<T> object)
    {
        if (!object)
            return 0;
        std::lock_guard<std::mutex> lock(mutex_);
        jint handle;
        do {
            handle = next_;
            next_ = next_ == INT_MAX ? 1 : next_ + 1;
        } while (slots_.count(handle));
        slots_[handle] = Slot{kind, std::move(object)};
        return handle;
    }

    // The object a handle of this kind names; null for any other int.
    std::shared_ptr<T> find(jint handle, Kind kind) const
    {
        if (handle <= 0)
            return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = slots_.find(handle);
        if (it == slots_.end() || it->second.kind != kind)
            return nullptr;
        return it->second.object;
    }

    // Forgets a handle of this kind and hands its object back; null if none.
    std::shared_ptr<T> remove(jint handle, Kind kind)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = slots_.find(handle);
        if (handle <= 0 || it == slots_.end() || it->second.kind != kind)
            return nullptr;
        std::shared_ptr<T> object = std::move(it->second.object);
        slots_.erase(it);
        return object;
    }

    // Calls visit(handle, object) for every handle of this kind, under the
    // table's lock: visit must not use the table.
    template <typename Visit>
    void forEach(Kind kind, Visit &&visit) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto &slot : slots_)
            if (slot.second.kind == kind)
                visit(slot.first, slot.second.object);
    }

private:
    struct Slot {
        Kind kind;
        std::shared_ptr<T> object;
    };
    mutable std::mutex mutex_;
    std::map<jint, Slot> slots_;
    jint next_ = 1;
};

} // namespace tarvek

#endif
