// What glreg makes of the registry: a report of the facts that the modern
// surface will have to bind, and the C++ table of which GL offers a command.
#ifndef GLGEN_REGISTRY_OUTPUTS_H
#define GLGEN_REGISTRY_OUTPUTS_H

#include <string>

#include "registry.h"

namespace glgen {
namespace registry {

// How the registry sizes a pointer parameter.
enum class Sizing {
    None,        // no len
    Fixed,       // a number
    Parameter,   // the value of a parameter
    Arithmetic,  // a product or quotient
    Compsize,    // COMPSIZE(...): by rules the registry does not state
};
Sizing sizing(const Param &p);

// What of a command's signature a binding must be able to carry.
struct Traits {
    bool pointer = false;        // a parameter written with '*'
    bool stringIn = false;       // const GLchar *
    bool stringOut = false;      // GLchar *, written by the GL
    bool stringArray = false;    // GLchar with two pointer levels
    bool sync = false;           // GLsync, as parameter or result
    bool int64 = false;          // GLint64 or GLuint64, at any pointer level
    bool intptr = false;         // GLintptr or GLsizeiptr, at any pointer level
    bool callback = false;       // a function pointer type of the registry (GLDEBUGPROC)
    bool pointerResult = false;  // returns a pointer
};
Traits traits(const Registry &reg, const Command &c);

// The commands the gl features 1.3 to 4.6 add, by name: all, those of 1.2's
// imaging subset (which the classic surface binds), and the rest (fresh),
// split into those the core profile removed, those only the compatibility
// profile requires, and those of the core profile.
struct Beyond12 {
    std::vector<std::string> added, inImaging, fresh, coreRemoved, compatibilityOnly, core;
};
Beyond12 beyond12(const Registry &reg, const std::map<std::string, Availability> &gl);

// The report of `glreg report`: the gl API's commands by feature, what the
// features 1.3 to 4.6 add beyond 1.2 and its imaging subset, what those take
// and return, and how their pointers are sized.
std::string report(const Registry &reg);

// A C++ header: every command of the gl API by name, the core version that
// introduced it, the versions its core profile has it from and removed it
// at, and the extensions that provide it; with a lookup by name.
std::string availabilityHeader(const Registry &reg);

} // namespace registry
} // namespace glgen

#endif
