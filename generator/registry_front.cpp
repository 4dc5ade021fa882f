/*
 * Builds the catalogue of modern GL functions by merging three sources: the classic catalogue's
 * functions still in the 4.6 core profile, the registry's commands from GL 1.3 on, and the
 * directives. Front turns one registry command into a Function, and records a type with no Java
 * mapping instead of stopping at once. readModern then lets the directives speak before the
 * registry's len fills the counts still open, and refuses a pointer that nothing sizes. enumGroups
 * and modernConstants derive from the same registry the names that values print as and the Java
 * constants the classic catalogue lacks.
 */
#include "registry_front.h"

#include <set>
#include <tuple>

#include "catalogue_reader.h"
#include "text_files.h"

namespace glgen {

namespace {

using registry::Availability;
using registry::CType;
using registry::Version;

// The version whose core profile decides whether a classic function is carried over, and whether a
// pre-1.3 command absent from the classic catalogue is an error.
const Version kLatest{4, 6};

std::string at(const std::string &path, int line)
{
    return path + ":" + std::to_string(line);
}

// Versions the registry does not know are left untouched instead of being written as "0.0", so a
// function never removed from the core profile gets no coreRemoved from here.
void setVersions(Function &f, const Availability &a)
{
    f.version = a.introduced.text();
    if (a.coreIntroduced.known())
        f.coreVersion = a.coreIntroduced.text();
    if (a.coreRemoved.known())
        f.coreRemoved = a.coreRemoved.text();
    if (a.coreRestored.known())
        f.coreRestored = a.coreRestored.text();
}

// What the registry says of a parameter beyond its type.
void setRegistryFacts(Param &p, const registry::Param &r)
{
    p.group = r.group;
    p.objectClass = r.objectClass;
    p.len = r.len;
}

// A GLenum's values are named by a group; other results' groups ("Boolean",
// "sync") name no constants.
void setResultGroup(Function &f, const registry::Command &c)
{
    if (c.result.pointers() == 0 && c.result.base == "GLenum")
        f.resultGroup = c.resultGroup;
}

// The registry's facts of a function the classic catalogue declares. Its
// parameters are the registry's in order (the header proof holds both
// prototypes to the GL headers) though some are named otherwise (gl.h's
// glDrawBuffer(mode), the registry's buf); of other counts, by name.
void setRegistryFacts(Function &f, const registry::Command &c)
{
    // Equal counts pair parameters by position, so gl.h's mode still meets the registry's buf.
    // With unequal counts the lookup by name may find nothing, and that parameter then keeps what
    // it had.
    const bool inOrder = f.params.size() == c.params.size();
    for (size_t i = 0; i < f.params.size(); i++)
        if (const registry::Param *r = inOrder ? &c.params[i] : c.param(f.params[i].name))
            setRegistryFacts(f.params[i], *r);
    setResultGroup(f, c);
}

// Only a scalar GLenum or GLbitfield with a group has values to print by name; enumGroups uses
// this to decide which groups to collect.
bool named(const Param &p)
{
    return p.kind == Kind::Scalar && (p.glType == "GLenum" || p.glType == "GLbitfield") && !p.group.empty();
}

// Which of the names of one value in a group it prints as (the order
// enumGroups states).
class NameChoice {
public:
    explicit NameChoice(const registry::Registry &reg)
    {
        // Features in version order: a later one may require again what the
        // core profile removed (GL_QUADS, for patches of quads, in 4.0).
        for (const registry::Feature &f : reg.features) {
            if (f.api != "gl")
                continue;
            for (const registry::Requirement &r : f.required) {
                if (!r.api.empty() && r.api != "gl")
                    continue;
                for (const std::string &e : r.enums) {
                    // emplace keeps the first version stored, so with features in version order a
                    // name required again later still counts as introduced by the earlier one.
                    introduced_.emplace(e, f.number);
                    if (r.profile != "compatibility")
                        core_.insert(e);
                }
            }
            // Removals come after the same feature's requirements, so a name that one feature both
            // requires and removes for the core profile ends up outside core_.
            for (const registry::Requirement &r : f.removed)
                if (r.profile == "core")
                    for (const std::string &e : r.enums)
                        core_.erase(e);
        }
        for (const registry::Extension &x : reg.extensions) {
            // The vendor is the text between the first two underscores: in "GL_ARB_imaging" start
            // is 3 and end is 6, which gives "ARB". A name without an underscore makes start wrap
            // to 0 and is skipped.
            size_t start = x.name.find('_') + 1, end = x.name.find('_', start);
            if (start != 0 && end != std::string::npos)
                vendors_.insert(x.name.substr(start, end - start));
        }
    }

    // Whether a is the better name of the two; order: its place in the registry.
    bool better(const std::string &a, size_t aOrder, const std::string &b, size_t bOrder) const
    {
        // The smaller tuple wins, and false sorts before true: core names come first, then
        // introduced ones, then those without a vendor suffix. The version is negated so that the
        // later one is smaller: 4.3 gives (-4, -3) and beats 3.0 with (-3, 0). The registry
        // position comes last and settles every remaining tie.
        auto rank = [this](const std::string &name, size_t order) {
            auto v = introduced_.find(name);
            registry::Version version = v == introduced_.end() ? registry::Version{} : v->second;
            return std::make_tuple(!core_.count(name), v == introduced_.end(), suffixed(name),
                                   -version.major, -version.minor, order);
        };
        return rank(a, aOrder) < rank(b, bOrder);
    }

private:
    bool suffixed(const std::string &name) const
    {
        // Only the text after the last underscore is tested, so "GL_FOO_ARB" counts as suffixed
        // once some extension is named "GL_ARB_" and more.
        size_t at = name.rfind('_');
        return at != std::string::npos && vendors_.count(name.substr(at + 1));
    }

    std::map<std::string, registry::Version> introduced_;  // the first gl version requiring it
    std::set<std::string> core_;
    std::set<std::string> vendors_;
};

// The position of the parameter with this registry name, or -1. Callers must test for -1 before
// they use it as an index.
int indexOf(const Function &f, const std::string &name)
{
    for (size_t i = 0; i < f.params.size(); i++)
        if (f.params[i].name == name)
            return (int)i;
    return -1;
}

// Converts registry commands to the model. It keeps references to the registry and the path, so
// both must outlive it. unbindable_ is mutable because the const conversion methods record their
// refusals in it; it is therefore complete only after the last call of command().
class Front {
    mutable std::map<std::string, std::pair<std::string, std::string>> unbindable_;

public:
    Front(const registry::Registry &reg, const std::string &path) : reg_(reg), path_(path) {}

    // Commands whose types the binding cannot carry, with why: a failure
    // unless the directives leave them out.
    const std::map<std::string, std::pair<std::string, std::string>> &unbindableCommands() const
    {
        return unbindable_;
    }

    // Name and place are set before the parameters are converted, because param() puts them in its
    // refusals. Parameters keep the registry's order, on which registryCounts() relies. A command
    // with an unbindable type is still returned, and readModern decides whether that matters.
    Function command(const registry::Command &c, const Availability &a) const
    {
        Function f;
        f.name = c.name;
        f.where = at(path_, c.line);
        f.group = "OpenGL " + a.introduced.text();
        setVersions(f, a);
        f.returnType = c.result.text;
        f.result = result(c);
        setResultGroup(f, c);
        for (const registry::Param &r : c.params)
            f.params.push_back(param(f, r));
        return f;
    }

    // The registry's len, where it says one and the directives gave no count;
    // COMPSIZE is the directives' to say.
    void registryCounts(Function &f) const
    {
        // The function must have come from command(): its name is looked up without a null test,
        // and its parameters are matched to the registry's by position alone.
        const registry::Command &c = *reg_.command(f.name);
        for (size_t i = 0; i < c.params.size(); i++) {
            Param &p = f.params[i];
            std::optional<CountExpr> count = c.params[i].count();
            // A count the directives gave wins over the registry's len, which is why this runs
            // after readDirectives. Parameters that are neither arrays nor string arrays need no
            // count.
            if (!count || p.count != Count::None || !(p.isArray() || p.kind == Kind::StringArray))
                continue;
            switch (count->kind()) {
            case CountExpr::Kind::Number:
                p.count = Count::Fixed;
                p.fixed = count->value();
                break;
            case CountExpr::Kind::Parameter: {
                // The count becomes the index of another parameter: for glDeleteBuffers(n,
                // buffers), the len "n" of buffers resolves to argument 0. An array cannot serve
                // as a count, so a len naming one stops the build.
                int arg = indexOf(f, count->name());
                if (arg < 0 || f.params[arg].isArray())
                    fail(f.where, f.name + " " + p.name + ": len " + p.len + " names no scalar parameter");
                p.count = Count::Arg;
                p.countArgs.push_back(arg);
                break;
            }
            case CountExpr::Kind::Compsize: break;
            default:
                // Each name in a product or quotient must be a scalar parameter before the whole
                // expression is kept, since it is stored with names and not with indexes.
                for (const std::string &used : count->parameters())
                    if (indexOf(f, used) < 0 || f.params[indexOf(f, used)].isArray())
                        fail(f.where, f.name + " " + p.name + ": len " + p.len + " names no scalar parameter");
                p.count = Count::Expr;
                p.size = *count;
                break;
            }
        }
    }

private:
    void unbindable(const std::string &where, const std::string &what) const
    {
        // The command's name is cut back out of the message, which must therefore start with it
        // and go on with a space or colon: "glFoo bar: no Java mapping" gives "glFoo". emplace
        // keeps only the first refusal for a command.
        std::string name = what.substr(0, what.find_first_of(" :"));
        unbindable_.emplace(name, std::make_pair(where, what + " (leave it out in the directives)"));
    }

    const registry::Registry &reg_;
    const std::string &path_;

    // GLsync and GLboolean are tested by name before the scalar letters are looked at. The one
    // pointer result accepted is const GLubyte *, as glGetString returns; the rest are recorded as
    // unbindable, and the Void returned then is only a placeholder.
    Result result(const registry::Command &c) const
    {
        const CType &t = c.result;
        const std::string where = at(path_, c.line);
        if (t.pointers() == 0) {
            if (t.base == "void")
                return Result::Void;
            if (t.base == "GLsync")
                return Result::Sync;
            if (t.base == "GLboolean")
                return Result::Boolean;
            if (isScalarType(t.base) && scalarType(t.base).letter == 'I')
                return Result::Int;
            if (isScalarType(t.base) && scalarType(t.base).letter == 'J')
                return Result::Long;
        } else if (t.pointers() == 1 && t.base == "GLubyte" && t.baseConst) {
            return Result::String;
        }
        unbindable(where, c.name + ": no Java result for " + t.text);
        return Result::Void;
    }

    // The tests run from the most specific type to the most general: strings, function types,
    // plain values, void pointers, then arrays of scalars. Strings must come first, or a GLchar
    // pointer could be taken for an ordinary array.
    Param param(const Function &f, const registry::Param &r) const
    {
        const CType &t = r.type;
        Param p;
        p.name = r.name;
        p.javaName = javaName(r.name);
        p.cType = t.text;
        p.glType = t.base == "void" ? "GLvoid" : t.base;
        p.input = t.baseConst;
        setRegistryFacts(p, r);
        // Records the refusal and returns the parameter as far as it is filled in, so conversion
        // goes on and the directives can still leave the command out.
        auto refuse = [&]() -> Param {
            unbindable(f.where, f.name + " " + r.name + ": no Java mapping for " + t.text);
            return p;
        };
        if (t.isString()) {
            if (t.pointers() == 1)
                p.kind = t.baseConst ? Kind::StringIn : Kind::StringOut;
            else if (t.pointers() == 2 && t.baseConst)
                p.kind = Kind::StringArray;
            else
                return refuse();
            // GLcharARB output strings are renamed, so that both spellings share one type from
            // here on.
            if (p.kind == Kind::StringOut)
                p.glType = "GLchar";
            return p;
        }
        if (reg_.functionTypes.count(t.base)) {
            if (t.pointers() != 0)
                return refuse();
            p.kind = Kind::Callback;
            return p;
        }
        if (t.pointers() == 0) {
            if (t.base == "GLsync")
                p.kind = Kind::Sync;
            else if (isScalarType(t.base))
                p.kind = Kind::Scalar;
            else
                return refuse();
            return p;
        }
        if (t.base == "void") {
            // One level is an untyped buffer and two are an array of such buffers; a third level
            // has no mapping.
            if (t.pointers() > 2)
                return refuse();
            p.kind = t.pointers() == 1 ? Kind::Untyped : Kind::UntypedArrayOfArrays;
            return p;
        }
        if (t.pointers() != 1 || !isScalarType(t.base))
            return refuse();
        p.kind = Kind::Array;
        return p;
    }
};

// A pointer the wrapper could not size: no count, not kept, not a hand call's.
bool unsized(const Function &f, const Param &p)
{
    // Hand-written functions, internal parameters and kept pointers need no count. The answer is
    // final only after the directives and registryCounts() have had their turn.
    if (f.hand || p.internal || p.kept)
        return false;
    if (p.kind == Kind::StringArray)
        return p.count == Count::None;
    return p.isArray() && p.count == Count::None;
}

// The commands GL_ARB_imaging requires, or an empty set when the registry has no such extension.
std::set<std::string> imagingSubset(const registry::Registry &reg)
{
    std::set<std::string> out;
    if (const registry::Extension *x = reg.extension("GL_ARB_imaging"))
        for (const registry::Requirement &r : x->required)
            out.insert(r.commands.begin(), r.commands.end());
    return out;
}

} // namespace

// The order of the steps matters. The directives need the list of functions, the registry's counts
// need to know what the directives already set, and the check for unsized pointers needs both.
// Groups and forms are worked out last, from the functions that were kept.
Catalogue readModern(const registry::Registry &reg, const std::string &registryPath, const Catalogue &classic,
                     const std::string &directivesPath)
{
    Catalogue cat;
    cat.path = registryPath + " and " + directivesPath;
    cat.shapes = true;
    cat.tables = classic.tables;
    cat.pixelTables = classic.pixelTables;
    cat.pixelValues = classic.pixelValues;
    Front front(reg, registryPath);
    const std::map<std::string, Availability> gl = registry::availability(reg, "gl");
    const std::set<std::string> imaging = imagingSubset(reg);

    std::set<std::string> classicNames;
    for (const Function &f : classic.functions) {
        // The name is noted before the core test, so that a classic function dropped here is not
        // taken for a new command in the next loop.
        classicNames.insert(f.name);
        auto it = gl.find(f.name);
        if (it == gl.end() || !it->second.introduced.known() || !it->second.inCore(kLatest))
            continue;
        Function copy = f;
        copy.classic = true;
        setVersions(copy, it->second);
        setRegistryFacts(copy, *reg.command(f.name));
        cat.functions.push_back(copy);
    }
    for (const auto &entry : gl) {
        const Availability &a = entry.second;
        if (!a.introduced.known() || classicNames.count(entry.first))
            continue;
        const registry::Command &c = *reg.command(entry.first);
        // Commands older than 1.3 should have come from the classic catalogue. One still in the
        // core profile is a gap and fails; one outside it is passed over.
        if (a.introduced < Version{1, 3}) {
            if (a.inCore(kLatest))
                fail(at(registryPath, c.line), entry.first + " is in the core profile and GL " +
                                                   a.introduced.text() + ", but not in the classic catalogue");
            continue;
        }
        if (imaging.count(entry.first))
            fail(at(registryPath, c.line), entry.first + " of the imaging subset is not in the classic catalogue");
        cat.functions.push_back(front.command(c, a));
    }

    // The rules the modern wrappers compute, besides the catalogue's own.
    readDirectives(directivesPath, cat, {"indirectBytes", "compressedImageBytes"});
    // A type without a mapping matters only if its command is still wanted, which is known once
    // the directives have filled leftOut.
    for (const auto &u : front.unbindableCommands())
        if (!cat.leftOut.count(u.first))
            fail(u.second.first, u.second.second);
    std::vector<Function> kept;
    // Every pointer nothing sizes is named before the build stops.
    std::vector<std::pair<std::string, std::string>> refused;
    for (Function &f : cat.functions) {
        if (cat.leftOut.count(f.name))
            continue;
        if (!f.classic)
            front.registryCounts(f);
        computeSizes(f);
        for (Param &p : f.params) {
            // The callback's interface is filled in before the test below, which refuses a
            // callback that has none.
            if (p.kind == Kind::Callback && cat.callbacks.count(p.glType))
                p.javaClass = cat.callbacks.at(p.glType);
            if (unsized(f, p))
                refused.push_back({f.where, f.name + " " + p.name + ": a pointer nothing sizes" +
                                                (p.len.empty() ? std::string(" (the registry says no len)")
                                                               : " (the registry says only " + p.len + ")") +
                                                "; " + directivesPath + " must give its count"});
            if (p.kind == Kind::Callback && p.javaClass.empty())
                refused.push_back({f.where, f.name + " " + p.name +
                                                ": no callback line names a Java interface for " + p.glType});
        }
        kept.push_back(f);
    }
    // Reports all refusals but the first, then fails with the first, so each is named once and the
    // failure comes last.
    for (size_t i = 1; i < refused.size(); i++)
        report(refused[i].first, refused[i].second);
    if (!refused.empty())
        fail(refused[0].first, refused[0].second);
    cat.functions = kept;
    checkCounts(cat);
    cat.enumGroups = enumGroups(reg, {&cat, &classic});
    // GLCompat extends GLCore and GLFunc: a classic entry point's array forms
    // must stay GLFunc's methods, whatever the directives add.
    std::map<std::string, std::set<std::string>> classicForms;
    for (const Native &n : natives(classic))
        classicForms[n.f->name].insert(n.javaDeclaration());
    for (const Function &f : cat.functions) {
        if (!f.classic)
            continue;
        // Only methods of the classic form are compared, by their full declaration; the other
        // shapes may be new to the modern surface.
        for (const JavaMethod &m : javaMethods(cat, f))
            if (m.form == Form::Classic && !classicForms[f.name].count(m.declaration()))
                fail(f.where, f.name + ": the directives make " + m.declaration() + ", which GLFunc lacks");
    }
    return cat;
}

std::map<std::string, std::map<uint32_t, std::string>> enumGroups(const registry::Registry &reg,
                                                                  const std::vector<const Catalogue *> &cats)
{
    std::set<std::string> wanted;
    for (const Catalogue *cat : cats)
        for (const Function &f : cat->functions) {
            if (!f.resultGroup.empty())
                wanted.insert(f.resultGroup);
            for (const Param &p : f.params)
                if (named(p))
                    wanted.insert(p.group);
        }
    const NameChoice choice(reg);
    std::map<std::string, std::map<uint32_t, std::pair<std::string, size_t>>> chosen;
    for (size_t i = 0; i < reg.enums.size(); i++) {
        const registry::Enum &e = reg.enums[i];
        // Leaving out wider values here makes the cast to uint32_t below lossless, so two
        // different values cannot fall on one key.
        if ((!e.api.empty() && e.api != "gl") || e.type == "ull" || e.number > UINT32_MAX)
            continue;
        for (const std::string &g : e.groups) {
            if (!wanted.count(g))
                continue;
            // The first name seen for a value takes the slot with its registry position, and a
            // later one replaces it only if better() prefers it. Of two names for one value in a
            // group, the core profile's wins whichever comes first.
            auto at = chosen[g].emplace((uint32_t)e.number, std::make_pair(e.name, i));
            if (!at.second && choice.better(e.name, i, at.first->second.first, at.first->second.second))
                at.first->second = {e.name, i};
        }
    }
    std::map<std::string, std::map<uint32_t, std::string>> out;
    for (const auto &g : chosen)
        for (const auto &v : g.second)
            out[g.first][v.first] = v.second.first;
    return out;
}

void addRegistryFacts(const registry::Registry &reg, Catalogue &classic)
{
    for (Function &f : classic.functions)
        if (const registry::Command *c = reg.command(f.name))
            setRegistryFacts(f, *c);
}

Constants modernConstants(const registry::Registry &reg, const Catalogue &modern, const Catalogue &classic)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    // Keeps a name at its first mention only, so the order of the loops below is the order of the
    // output. An empty offsetTarget fails the prefix test and drops out here.
    auto want = [&](const std::string &name) {
        if (name.compare(0, 3, "GL_") == 0 && !classic.constants.has(name) && seen.insert(name).second)
            names.push_back(name);
    };
    for (const registry::Feature &f : reg.features) {
        if (f.api != "gl")
            continue;
        for (const registry::Requirement &r : f.required)
            if (r.api.empty() || r.api == "gl")
                for (const std::string &e : r.enums)
                    want(e);
    }
    // The names the directives' tables and offsets use.
    for (const auto &t : modern.tables) {
        for (const auto &e : t.second.entries)
            want(e.first);
        for (const auto &q : t.second.queried) {
            want(q.first);
            want(q.second);
        }
        for (const std::string &r : t.second.refused)
            want(r);
    }
    for (const Function &f : modern.functions)
        for (const Param &p : f.params)
            want(p.offsetTarget);

    Constants out;
    for (const std::string &name : names) {
        // A name may come from the directives and not from a feature, so it can be unknown to the
        // registry; that stops the build.
        const registry::Enum *e = reg.enumerant(name, "gl");
        if (!e)
            fail(name, "no enum of the gl API by that name in the registry");
        Constant c;
        c.name = name;
        // The value stays as the registry writes it. Java needs the L suffix for a 64-bit literal,
        // while a hexadecimal such as 0xFFFFFFFF is a valid int, equal to -1.
        c.javaType = e->type == "ull" ? "long" : "int";
        c.value = e->value + (e->type == "ull" ? "L" : "");
        c.origin = "gl.xml";
        out.add(c, name);
    }
    return out;
}

} // namespace glgen
