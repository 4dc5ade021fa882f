// GL entry points that the library's own natives call (queries of GL state,
// not a caller's GL call): bound through the resolver like every wrapper,
// since a stand-in GL may lack them, and without its "not implemented".
#ifndef TARVEK_GL_QUERIES_H
#define TARVEK_GL_QUERIES_H

#include <atomic>

#include "tarvek_glj.h"

namespace tarvek {

// The entry point named, cached in cache; null when the GL lacks it.
template <typename Entry>
Entry queryEntry(std::atomic<Entry> &cache, const char *name)
{
    Entry entry = cache.load(std::memory_order_relaxed);
    if (!entry) {
        entry = reinterpret_cast<Entry>(getGLProcAddressHelper(name, nullptr, 0, 0));
        cache.store(entry, std::memory_order_relaxed);
    }
    return entry;
}

} // namespace tarvek

#endif
