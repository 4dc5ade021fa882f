// The lazy binding of a generated wrapper's entry point, shared by the GL
// libraries: one load and one test once bound.
#ifndef TARVEK_LAZY_BINDING_H
#define TARVEK_LAZY_BINDING_H

#include <atomic>

#include "tarvek_glj.h"

// Asks the resolver once the cache is empty; a missing entry point stays
// null, so it is asked for (and reported) again at the next call.
template <typename Entry>
[[gnu::noinline, gnu::cold]] static Entry bindEntry(std::atomic<Entry> &cache, const char *name)
{
    Entry entry = reinterpret_cast<Entry>(getGLProcAddressHelper(name, nullptr, 1, 0));
    cache.store(entry, std::memory_order_relaxed);
    return entry;
}

// Once bound: one load, one test.
template <typename Entry>
static inline Entry boundEntry(std::atomic<Entry> &cache, const char *name)
{
    Entry entry = cache.load(std::memory_order_relaxed);
    if (__builtin_expect(entry != nullptr, 1))
        return entry;
    return bindEntry(cache, name);
}

#endif
