// The first element of a container whose name member equals a name.
#ifndef GLGEN_FIND_NAMED_H
#define GLGEN_FIND_NAMED_H

#include <string>

namespace glgen {

template <class Container>
const typename Container::value_type *findNamed(const Container &items, const std::string &name)
{
    for (const auto &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

} // namespace glgen

#endif
