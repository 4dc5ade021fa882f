// The Khronos GL registry (gl.xml) as read: commands with their C types,
// enums with their values and groups, the API features by version with what
// each requires and removes, and the extensions with what they require.
#ifndef GLGEN_REGISTRY_H
#define GLGEN_REGISTRY_H

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "count_expr.h"
#include "xml_reader.h"

namespace glgen {
namespace registry {

struct Version {
    int major = 0, minor = 0;  // 0.0: none
    bool known() const { return major != 0 || minor != 0; }
    std::string text() const { return std::to_string(major) + "." + std::to_string(minor); }
    bool operator<(const Version &o) const
    {
        return major != o.major ? major < o.major : minor < o.minor;
    }
    bool operator<=(const Version &o) const { return !(o < *this); }
    bool operator==(const Version &o) const { return major == o.major && minor == o.minor; }
};
// "4.6" (throws std::invalid_argument when it is not MAJOR.MINOR).
Version parseVersion(const std::string &text);

// A C type as the registry writes it, split into what it points to.
struct CType {
    std::string text;                 // as written, name left out: "const GLchar *const*"
    std::string base;                 // what the pointers end at: "GLchar", "void"
    bool baseConst = false;           // const before the base type
    std::vector<bool> pointerConst;   // one per '*', left to right: that pointer is const

    size_t pointers() const { return pointerConst.size(); }
    // A GLchar string, or one of its arrays.
    bool isString() const { return base == "GLchar" || base == "GLcharARB"; }
};
CType parseCType(const std::string &text, const std::string &ptype);

struct Param {
    std::string name;
    CType type;
    std::string len;     // the registry's count of a pointer, as written; empty when none
    std::string group;   // enum group of its values
    std::string objectClass;  // the kind of GL object it names ("program", "texture")

    // len parsed (read() refuses one that does not parse); nothing without one.
    std::optional<CountExpr> count() const;
};

struct Command {
    std::string name;
    CType result;
    std::string resultGroup;
    std::vector<Param> params;
    std::string alias;  // the command it repeats, if any
    int line = 0;

    const Param *param(const std::string &paramName) const;
};

struct Enum {
    std::string name;
    std::string value;   // as written: "0x8B31", "-1"
    uint64_t number = 0; // its bits (a negative value in two's complement)
    std::string type;    // "u", "ull" or empty
    std::vector<std::string> groups;
    std::string alias;
    std::string api;     // empty: every API
};

// One <require> or <remove> block.
struct Requirement {
    std::string api;      // empty: every API of the feature or extension
    std::string profile;  // "core", "compatibility" or empty
    std::vector<std::string> commands, enums, types;
};

struct Feature {
    std::string api, name;
    Version number;
    std::vector<Requirement> required, removed;
};

struct Extension {
    std::string name;
    std::vector<std::string> supported;  // "gl", "glcore", "gles2", ...
    std::vector<Requirement> required;

    bool supports(const std::string &api) const;
};

struct Registry {
    std::vector<Command> commands;
    std::vector<Enum> enums;
    std::vector<Feature> features;      // in document order (by version within an API)
    std::vector<Extension> extensions;
    std::set<std::string> functionTypes;  // types that are function pointers (GLDEBUGPROC)

    const Command *command(const std::string &name) const;
    // The enum of this name for this API (an API-less one serves every API).
    const Enum *enumerant(const std::string &name, const std::string &api = "gl") const;
    const Feature *feature(const std::string &name) const;
    const Extension *extension(const std::string &name) const;

    std::map<std::string, size_t> commandIndex;
    std::multimap<std::string, size_t> enumIndex;
};

// Throws xml::Error for a registry that is malformed or says what cannot be.
Registry read(const xml::Node &root, const std::string &where);
Registry readFile(const std::string &path);

// What an API's features and extensions say about one command.
struct Availability {
    Version introduced;       // the first feature requiring it, any profile
    Version coreIntroduced;   // the first requiring it for the core profile (none: never there)
    Version coreRemoved;      // the feature whose core profile removes it (none: kept)
    Version coreRestored;     // a later one that brings it back (glGetPointerv in 4.3)
    std::vector<std::string> extensions;  // that provide it for the API, sorted

    // In the core profile of this version.
    bool inCore(const Version &v) const
    {
        if (!coreIntroduced.known() || v < coreIntroduced)
            return false;
        return !coreRemoved.known() || v < coreRemoved || (coreRestored.known() && coreRestored <= v);
    }
};
// Every command of the API (in one of its features or of an extension it
// supports), by name. For "gl", extensions supported for "glcore" count too.
// Throws std::runtime_error where a feature removes a command from the core
// profile a second time (the versions above cannot say that).
std::map<std::string, Availability> availability(const Registry &reg, const std::string &api);

} // namespace registry
} // namespace glgen

#endif
