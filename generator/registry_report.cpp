// The report of glreg: facts of gl.xml a reader can check against the GL
// specification, and what the commands beyond GL 1.2 take and return.
#include <algorithm>
#include <set>
#include <sstream>

#include "registry_outputs.h"

namespace glgen {
namespace registry {

// None covers both a missing len and a kind the registry does not produce. Each pointer thus falls
// into exactly one class, which lets the totals in report() add up.
Sizing sizing(const Param &p)
{
    std::optional<CountExpr> count = p.count();
    if (!count)
        return Sizing::None;
    switch (count->kind()) {
    case CountExpr::Kind::Number: return Sizing::Fixed;
    case CountExpr::Kind::Parameter: return Sizing::Parameter;
    case CountExpr::Kind::Product:
    case CountExpr::Kind::Quotient: return Sizing::Arithmetic;
    case CountExpr::Kind::Compsize: return Sizing::Compsize;
    // The registry's len parses to none of the binding's own kinds.
    default: break;
    }
    return Sizing::None;
}

namespace {

// The comparison is std::string with const char *, so it goes by content and not by address.
bool oneOf(const std::string &s, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return s == n; });
}

} // namespace

// Flags are only ever switched on, so one matching parameter is enough and the order of parameters
// does not matter. A command can have several: a const GLchar *const* parameter sets both pointer
// and stringArray.
Traits traits(const Registry &reg, const Command &c)
{
    Traits t;
    // Shared by the result and the parameters, so a function that merely returns GLsync counts as
    // using it. Pointer levels are ignored here.
    auto types = [&](const CType &type) {
        t.sync |= type.base == "GLsync";
        t.int64 |= oneOf(type.base, {"GLint64", "GLuint64", "GLint64EXT", "GLuint64EXT"});
        t.intptr |= oneOf(type.base, {"GLintptr", "GLsizeiptr", "GLintptrARB", "GLsizeiptrARB"});
    };
    types(c.result);
    // Kept apart from the pointer flag, which speaks of parameters alone.
    t.pointerResult = c.result.pointers() > 0;
    for (const Param &p : c.params) {
        const CType &type = p.type;
        types(type);
        t.pointer |= type.pointers() > 0;
        t.stringIn |= type.isString() && type.pointers() == 1 && type.baseConst;
        t.stringOut |= type.isString() && type.pointers() == 1 && !type.baseConst;
        t.stringArray |= type.isString() && type.pointers() == 2;
        t.callback |= reg.functionTypes.count(type.base) != 0;
    }
    return t;
}

namespace {

// Names, wrapped, after a label and a count.
void listed(std::ostringstream &out, const std::string &label, const std::vector<std::string> &names,
            size_t listUpTo = 45)
{
    // Pads the label to 38 characters so that the counts line up: "GLsync" gets 32 spaces, and a
    // label of 38 or more gets one.
    out << "  " << label << std::string(label.size() < 38 ? 38 - label.size() : 1, ' ') << names.size()
        << "\n";
    // Above the limit only the count is printed, so a listUpTo of 0 suppresses the names
    // altogether.
    if (names.empty() || names.size() > listUpTo)
        return;
    std::string line = "     ";
    for (const std::string &n : names) {
        // The space put before each name is not in this sum, so a line of names can reach 95
        // characters.
        if (line.size() + n.size() > 94) {
            out << line << "\n";
            line = "     ";
        }
        line += " " + n;
    }
    out << line << "\n";
}

} // namespace

Beyond12 beyond12(const Registry &reg, const std::map<std::string, Availability> &gl)
{
    // The registry places 1.2's imaging subset in 1.4 and in GL_ARB_imaging.
    std::set<std::string> imaging;
    if (const Extension *x = reg.extension("GL_ARB_imaging"))
        for (const Requirement &r : x->required)
            imaging.insert(r.commands.begin(), r.commands.end());
    Beyond12 b;
    for (const auto &entry : gl) {
        const Availability &a = entry.second;
        // A command without an introducing version comes from extensions alone and belongs to no
        // feature, so it is left out together with those of 1.0 to 1.2.
        if (!a.introduced.known() || a.introduced < Version{1, 3})
            continue;
        b.added.push_back(entry.first);
        if (imaging.count(entry.first)) {
            b.inImaging.push_back(entry.first);
            continue;
        }
        b.fresh.push_back(entry.first);
        // Removal is tested first, so a command with a core removal counts as removed even if a
        // later version restored it. The three lists share no name and together make up fresh,
        // just as inImaging and fresh make up added; all are sorted, because the map is.
        if (a.coreRemoved.known())
            b.coreRemoved.push_back(entry.first);
        else if (!a.coreIntroduced.known())
            b.compatibilityOnly.push_back(entry.first);
        else
            b.core.push_back(entry.first);
    }
    return b;
}

std::string report(const Registry &reg)
{
    std::ostringstream out;
    std::map<std::string, Availability> gl = availability(reg, "gl");
    size_t glExtensions = 0;
    // Each extension adds 0 or 1, so one that supports both gl and glcore is counted once.
    for (const Extension &e : reg.extensions)
        glExtensions += e.supports("gl") || e.supports("glcore");
    out << "gl.xml: " << reg.commands.size() << " commands, " << reg.enums.size() << " enums, "
        << reg.features.size() << " features, " << reg.extensions.size() << " extensions ("
        << glExtensions << " for gl or glcore); " << gl.size() << " commands reach the gl API\n\n";

    // Per version: what its feature adds, and what its core profile removes.
    std::map<Version, std::vector<std::string>> added, compatOnly, removed;
    for (const auto &entry : gl) {
        const Availability &a = entry.second;
        if (!a.introduced.known())
            continue;
        // Each command counts for its introducing version alone. compatOnly holds a subset of the
        // same names, which is why its size is printed in brackets after the total.
        added[a.introduced].push_back(entry.first);
        if (!a.coreIntroduced.known())
            compatOnly[a.introduced].push_back(entry.first);
        if (a.coreRemoved.known())
            removed[a.coreRemoved].push_back(entry.first);
    }
    out << "gl features: commands each adds (of them for the compatibility profile only), and\n"
           "what its core profile removes\n";
    // Goes by the registry's features and not by the maps' keys, so a version that adds no command
    // still gets its line, with 0.
    for (const Feature &f : reg.features) {
        if (f.api != "gl")
            continue;
        out << "  " << f.number.text() << "  " << added[f.number].size() << " ("
            << compatOnly[f.number].size() << ")";
        if (!removed[f.number].empty())
            out << ", removes " << removed[f.number].size();
        out << "\n";
    }

    Beyond12 later = beyond12(reg, gl);
    out << "\nfeatures 1.3 to 4.6 add " << later.added.size() << " commands\n";
    listed(out, "of them in GL_ARB_imaging (1.2)", later.inImaging);
    listed(out, "beyond 1.2 and its imaging subset", later.fresh);
    listed(out, "  removed from the core profile", later.coreRemoved, 0);
    listed(out, "  for the compatibility profile only", later.compatibilityOnly);
    listed(out, "  in the core profile", later.core, 0);

    // Each row pairs a member of Traits with its label. The label is also the key in withTrait, so
    // two rows must not share one.
    const std::pair<bool Traits::*, const char *> rows[] = {
        {&Traits::pointer, "a pointer parameter"},
        {&Traits::stringIn, "a string (const GLchar *)"},
        {&Traits::stringOut, "a string the GL writes (GLchar *)"},
        {&Traits::stringArray, "a string array"},
        {&Traits::sync, "GLsync"},
        {&Traits::int64, "a 64-bit integer"},
        {&Traits::intptr, "GLintptr or GLsizeiptr"},
        {&Traits::callback, "a callback"},
        {&Traits::pointerResult, "a pointer result"},
    };
    std::map<std::string, std::vector<std::string>> withTrait;
    std::map<Sizing, size_t> sized;
    size_t pointers = 0;
    std::vector<std::string> unknownNames;
    for (const std::string &name : later.fresh) {
        // The name came from the availability map, whose commands are expected in the registry, so
        // the pointer is not tested.
        const Command &c = *reg.command(name);
        Traits t = traits(reg, c);
        for (const auto &row : rows)
            if (t.*row.first)
                withTrait[row.second].push_back(name);
        for (const Param &p : c.params) {
            if (p.type.pointers() == 0)
                continue;
            // Counts parameters and not commands: one command with three pointers adds three here,
            // but appears only once in the "a pointer parameter" row.
            ++pointers;
            ++sized[sizing(p)];
            if (std::optional<CountExpr> count = p.count())
                for (const std::string &used : count->parameters())
                    if (!c.param(used))
                        unknownNames.push_back(name + "." + p.name + " len " + p.len);
        }
    }
    out << "\nwhat those " << later.fresh.size() << " take and return (commands)\n";
    for (const auto &row : rows)
        listed(out, row.second, withTrait[row.second], 40);

    // These three classes, COMPSIZE and no len together equal the number of pointers. Indexing the
    // map gives 0 for a class that never occurred.
    size_t byRegistry = sized[Sizing::Fixed] + sized[Sizing::Parameter] + sized[Sizing::Arithmetic];
    out << "\ntheir " << pointers << " pointer parameters, by their len\n"
        << "  sized by the registry                " << byRegistry << "\n"
        << "    a number                           " << sized[Sizing::Fixed] << "\n"
        << "    a parameter                        " << sized[Sizing::Parameter] << "\n"
        << "    a product or quotient              " << sized[Sizing::Arithmetic] << "\n"
        << "  COMPSIZE(...) only                   " << sized[Sizing::Compsize] << "\n"
        << "  no len                               " << sized[Sizing::None] << "\n";
    listed(out, "lens naming no parameter", unknownNames);
    return out.str();
}

} // namespace registry
} // namespace glgen
