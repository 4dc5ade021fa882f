// The registry front end: the modern surface's catalogue, filled from gl.xml
// and a directives file into the same model the classic catalogue fills.
#ifndef GLGEN_REGISTRY_FRONT_H
#define GLGEN_REGISTRY_FRONT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model.h"
#include "registry.h"

namespace glgen {

// Every command of the registry's gl features: the classic catalogue's
// functions that the core profile has (classic, with their classic
// modifiers) and every command of the features 1.3 to 4.6 the classic
// catalogue lacks, each with its versions, its parameters' groups, classes
// and counts (the registry's len), then what the directives say; and the enum
// groups (enumGroups) that its and the classic catalogue's GLenum and
// GLbitfield parameters and results name. Fails with
// FILE:LINE for a pointer nothing sizes, a directive naming nothing, or a
// type the binding cannot carry. Its natives have every shape; the class
// declaring them is the caller's to set.
Catalogue readModern(const registry::Registry &reg, const std::string &registryPath, const Catalogue &classic,
                     const std::string &directivesPath);

// The enum groups that the catalogues' GLenum and GLbitfield parameters and
// results name, each value of the gl API's enums in them with the one name it
// prints as: where names share a value, one of the 4.6 core profile, else one
// a gl version introduced, else one without a vendor's suffix (a vendor: what
// follows GL_ in an extension's name); then the latest version's (the name the
// GL gave the value last); then the first in the registry. Values wider than
// 32 bits are no GLenum's.
std::map<std::string, std::map<uint32_t, std::string>> enumGroups(const registry::Registry &reg,
                                                                  const std::vector<const Catalogue *> &cats);

// Gives the classic catalogue's functions what the registry says of their
// parameters (groups, classes, len) and of a GLenum result (its group), for
// the layers over GLCompat, which take GLFunc's methods too. Functions the
// registry lacks are left as they are.
void addRegistryFacts(const registry::Registry &reg, Catalogue &classic);

// The gl API's GL_ constants of its features (any version) and of the
// extensions the modern catalogue's tables name, that the classic
// catalogue's constants lack, in registry order; 64-bit ones as Java long.
Constants modernConstants(const registry::Registry &reg, const Catalogue &modern, const Catalogue &classic);

} // namespace glgen

#endif
