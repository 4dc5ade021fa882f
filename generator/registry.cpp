/*
 * Turns a parsed XML registry of C commands and enums into a Registry, and works out from it when
 * each command is available in one API. readFile parses the file and hands the tree to read, which
 * goes through the sections with a Reader and then checks the commands that features and
 * extensions name. parseVersion, parseCType and the count parser report bad text as
 * std::invalid_argument; their callers here turn that into an xml::Error with the file and line.
 * availability runs later on the finished Registry and reads it without changing it.
 */
#include "registry.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "find_named.h"

namespace glgen {
namespace registry {

namespace {

// Empty parts are dropped, so "a,,b" gives a and b, and an empty string gives no parts. The last
// part ends at s.size(), which moves start past the end and stops the loop.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        if (end == std::string::npos)
            end = s.size();
        if (end > start)
            parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string trimmed(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    // A first character was found, so the search from the end finds one too, and the length is at
    // least 1.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Converts single elements into the registry's structs. It keeps only the name of the source, for
// error messages, so one Reader serves the whole document.
class Reader {
public:
    explicit Reader(const std::string &where) : where_(where) {}

    // Being noreturn, it lets the methods below end in a call to it without returning a value.
    [[noreturn]] void fail(const xml::Node &at, const std::string &what) const
    {
        throw xml::Error(where_, at.line, what);
    }

    std::string required(const xml::Node &n, const char *key) const
    {
        const std::string *v = n.attribute(key);
        if (!v || v->empty())
            fail(n, "<" + n.name + "> without " + key);
        return *v;
    }

    // The C type before <name>, and the name: a <proto> or a <param>.
    std::pair<CType, std::string> declaration(const xml::Node &n) const
    {
        std::string typeText, ptype, name;
        bool named = false;
        // For const <ptype>GLfloat</ptype> *<name>v</name> the loop gathers typeText "const
        // GLfloat *", ptype "GLfloat" and name "v". The ptype's text goes into typeText as well,
        // because parseCType needs the whole type to place const and the stars.
        for (const xml::Node &c : n.children) {
            // Only blank text may follow the name. An array suffix such as [4] would change the
            // type, so it stops the read instead of being lost.
            if (named) {
                if (!trimmed(c.textContent()).empty())
                    fail(c, "text after the name of <" + n.name + ">");
                continue;
            }
            if (c.name == "name") {
                name = trimmed(c.textContent());
                named = true;
                continue;
            }
            if (c.name == "ptype")
                ptype = trimmed(c.textContent());
            typeText += c.textContent();
        }
        if (!named || name.empty())
            fail(n, "<" + n.name + "> without a <name>");
        try {
            return {parseCType(trimmed(typeText), ptype), name};
        } catch (const std::invalid_argument &e) {
            fail(n, e.what());
        }
    }

    Command command(const xml::Node &n) const
    {
        Command c;
        c.line = n.line;
        const xml::Node *proto = n.first("proto");
        if (!proto)
            fail(n, "<command> without a <proto>");
        std::tie(c.result, c.name) = declaration(*proto);
        c.resultGroup = proto->get("group");
        for (const xml::Node *p : n.elements("param")) {
            Param param;
            std::tie(param.type, param.name) = declaration(*p);
            param.len = p->get("len");
            try {
                // Called only for its exception: a len that does not parse is reported here, with
                // the parameter's line, not at some later use.
                param.count();
            } catch (const std::invalid_argument &e) {
                fail(*p, c.name + " " + param.name + ": " + e.what());
            }
            param.group = p->get("group");
            param.objectClass = p->get("class");
            // Looked up before the push, so the parameter does not find itself.
            if (c.param(param.name))
                fail(*p, c.name + " has two parameters named " + param.name);
            c.params.push_back(param);
        }
        if (const xml::Node *a = n.first("alias"))
            c.alias = required(*a, "name");
        return c;
    }

    Enum enumerant(const xml::Node &n) const
    {
        Enum e;
        e.name = required(n, "name");
        e.value = required(n, "value");
        e.type = n.get("type");
        e.groups = split(n.get("group"), ',');
        e.alias = n.get("alias");
        e.api = n.get("api");
        try {
            size_t used = 0;
            // Base 0 takes decimal, 0x hexadecimal and octal with a leading 0. A negative value is
            // kept as its 64-bit two's complement: -1 becomes 0xFFFFFFFFFFFFFFFF. Indexing [0] is
            // fine because required refuses an empty value.
            if (e.value[0] == '-')
                e.number = static_cast<uint64_t>(std::stoll(e.value, &used, 0));
            else
                e.number = std::stoull(e.value, &used, 0);
            // The conversions stop at the first character they cannot use, so "12u" would pass as
            // 12 without this test. The exception thrown here, and the library's own for no digits
            // or overflow, are all std::logic_error and end in the one message below.
            if (used != e.value.size())
                throw std::invalid_argument(e.value);
        } catch (const std::logic_error &) {
            fail(n, "enum " + e.name + " has the value \"" + e.value + "\", not a number");
        }
        return e;
    }

    // Children with other names are passed over. An empty api or profile means the block is not
    // limited to one; availability relies on that.
    Requirement requirement(const xml::Node &n) const
    {
        Requirement r;
        r.api = n.get("api");
        r.profile = n.get("profile");
        for (const xml::Node &c : n.children) {
            if (c.name == "command")
                r.commands.push_back(required(c, "name"));
            else if (c.name == "enum")
                r.enums.push_back(required(c, "name"));
            else if (c.name == "type")
                r.types.push_back(required(c, "name"));
        }
        return r;
    }

private:
    std::string where_;
};

} // namespace

// At most three digits a side keep std::stoi from overflowing. The text is cut at the first dot,
// so "4.6" gives 4 and 6, while "4.6.1" fails because "6.1" is not all digits.
Version parseVersion(const std::string &text)
{
    size_t dot = text.find('.');
    auto digits = [](const std::string &s) {
        return !s.empty() && s.size() < 4 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string::npos || !digits(text.substr(0, dot)) || !digits(text.substr(dot + 1)))
        throw std::invalid_argument("\"" + text + "\" is no version MAJOR.MINOR");
    return {std::stoi(text.substr(0, dot)), std::stoi(text.substr(dot + 1))};
}

// Reads the type from left to right, with one entry in pointerConst for each star. "const GLchar
// *const*" gives baseConst true, base GLchar and pointerConst {true, false}: the first const comes
// before any star, the second belongs to the star just before it.
CType parseCType(const std::string &text, const std::string &ptype)
{
    CType t;
    t.text = text;
    std::string plain;  // the words of the base type, const and struct left out
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '*') {
            t.pointerConst.push_back(false);
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            std::string word = text.substr(start, i - start);
            if (word == "const") {
                if (t.pointerConst.empty())
                    t.baseConst = true;
                else
                    t.pointerConst.back() = true;
            } else if (word != "struct") {
                // Words after a star cannot be part of the base type; only const and struct get
                // past this point.
                if (!t.pointerConst.empty())
                    throw std::invalid_argument("type \"" + text + "\": a type name after a pointer");
                plain += (plain.empty() ? "" : " ") + word;
            }
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            throw std::invalid_argument("type \"" + text + "\": unexpected '" + std::string(1, c) + "'");
        }
    }
    // A ptype wins over the words collected. Without one, several words stay joined by single
    // spaces, as in "unsigned int".
    t.base = ptype.empty() ? plain : ptype;
    if (t.base.empty())
        throw std::invalid_argument("type \"" + text + "\" names no type");
    return t;
}

// No len means no count, which differs from a len that does not parse: that one throws, and
// Reader::command has already refused it for commands read from a registry.
std::optional<CountExpr> Param::count() const
{
    if (len.empty())
        return std::nullopt;
    return CountExpr::parse(len);
}

const Param *Command::param(const std::string &paramName) const { return findNamed(params, paramName); }

bool Extension::supports(const std::string &api) const
{
    return std::find(supported.begin(), supported.end(), api) != supported.end();
}

// The index holds positions, not pointers, so it stays right while commands grows during read. The
// pointer returned is good only as long as commands is not changed.
const Command *Registry::command(const std::string &name) const
{
    auto it = commandIndex.find(name);
    return it == commandIndex.end() ? nullptr : &commands[it->second];
}

// One name may have several entries for different APIs. An exact match on api wins at once,
// otherwise the entry without an api is used; a name that exists only for other APIs gives null.
const Enum *Registry::enumerant(const std::string &name, const std::string &api) const
{
    const Enum *any = nullptr;
    auto range = enumIndex.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
        const Enum &e = enums[it->second];
        if (e.api == api)
            return &e;
        if (e.api.empty())
            any = &e;
    }
    return any;
}

const Feature *Registry::feature(const std::string &name) const { return findNamed(features, name); }

const Extension *Registry::extension(const std::string &name) const
{
    return findNamed(extensions, name);
}

Registry read(const xml::Node &root, const std::string &where)
{
    Reader in(where);
    if (root.name != "registry")
        in.fail(root, "the root element is <" + root.name + ">, not <registry>");
    Registry reg;
    for (const xml::Node &section : root.children) {
        if (section.name == "types") {
            // typedef RESULT (APIENTRY *NAME)(PARAMETERS);
            for (const xml::Node *t : section.elements("type")) {
                // A type counts as a function type if it has a <name> and a parenthesis anywhere
                // in its text; other types are skipped.
                const xml::Node *name = t->first("name");
                if (name && t->textContent().find("(") != std::string::npos)
                    reg.functionTypes.insert(trimmed(name->textContent()));
            }
        } else if (section.name == "enums") {
            for (const xml::Node *e : section.elements("enum")) {
                reg.enums.push_back(in.enumerant(*e));
                // enumIndex takes repeated names, which enumerant tells apart by api. commandIndex
                // below does not: a second command of the same name is an error.
                reg.enumIndex.emplace(reg.enums.back().name, reg.enums.size() - 1);
            }
        } else if (section.name == "commands") {
            for (const xml::Node *c : section.elements("command")) {
                reg.commands.push_back(in.command(*c));
                if (!reg.commandIndex.emplace(reg.commands.back().name, reg.commands.size() - 1).second)
                    in.fail(*c, "command " + reg.commands.back().name + " twice");
            }
        } else if (section.name == "feature") {
            Feature f;
            f.api = in.required(section, "api");
            f.name = in.required(section, "name");
            try {
                f.number = parseVersion(in.required(section, "number"));
            } catch (const std::invalid_argument &e) {
                in.fail(section, std::string("feature ") + f.name + ": " + e.what());
            }
            for (const xml::Node *r : section.elements("require"))
                f.required.push_back(in.requirement(*r));
            for (const xml::Node *r : section.elements("remove"))
                f.removed.push_back(in.requirement(*r));
            reg.features.push_back(f);
        } else if (section.name == "extensions") {
            for (const xml::Node *x : section.elements("extension")) {
                Extension e;
                e.name = in.required(*x, "name");
                e.supported = split(x->get("supported"), '|');
                for (const xml::Node *r : x->elements("require"))
                    e.required.push_back(in.requirement(*r));
                reg.extensions.push_back(e);
            }
        }
    }
    // What the features and extensions name must exist.
    auto check = [&](const std::vector<Requirement> &rs, const std::string &owner) {
        // Runs after the loop over the sections because a feature may stand before the commands it
        // names; the index is complete only now.
        for (const Requirement &r : rs) {
            for (const std::string &c : r.commands)
                if (!reg.command(c))
                    in.fail(root, owner + " names the unknown command " + c);
        }
    };
    for (const Feature &f : reg.features) {
        check(f.required, f.name);
        check(f.removed, f.name);
    }
    for (const Extension &e : reg.extensions)
        check(e.required, e.name);
    return reg;
}

Registry readFile(const std::string &path) { return read(xml::parseFile(path), path); }

// Replays the API's features from the oldest version to the newest and notes for each command when
// it came, left the core profile and came back. A command required in 1.0, removed in 3.2 and
// required again in 4.3 gets coreIntroduced 1.0, coreRemoved 3.2 and coreRestored 4.3. One that
// only extensions name has an entry with no versions.
std::map<std::string, Availability> availability(const Registry &reg, const std::string &api)
{
    std::map<std::string, Availability> all;
    auto forApi = [&](const Requirement &r) { return r.api.empty() || r.api == api; };
    std::vector<const Feature *> features;
    for (const Feature &f : reg.features)
        if (f.api == api)
            features.push_back(&f);
    // The steps below keep the first version they meet, so they need ascending order whatever the
    // order in the registry. Features of equal number stay in registry order.
    std::stable_sort(features.begin(), features.end(),
                     [](const Feature *a, const Feature *b) { return a->number < b->number; });
    for (const Feature *f : features) {
        for (const Requirement &r : f->required) {
            if (!forApi(r))
                continue;
            for (const std::string &name : r.commands) {
                Availability &a = all[name];
                if (!a.introduced.known())
                    a.introduced = f->number;
                // A compatibility requirement sets introduced alone, so a command may be known to
                // the API and still have no coreIntroduced.
                if (r.profile == "compatibility")
                    continue;
                // A repeated requirement changes nothing while the command is in the core; only
                // after a removal does it count as a return. Requirements are handled before
                // removals, so a feature cannot restore what it removes itself.
                if (!a.coreIntroduced.known())
                    a.coreIntroduced = f->number;
                else if (a.coreRemoved.known() && !a.coreRestored.known())
                    a.coreRestored = f->number;
            }
        }
        for (const Requirement &r : f->removed) {
            if (!forApi(r) || r.profile == "compatibility")
                continue;
            for (const std::string &name : r.commands) {
                Availability &a = all[name];
                // There is room for one removal and one return. A second removal after the return
                // could not be recorded, so it stops the run; a repeated one before any return
                // keeps the first version.
                if (a.coreRestored.known())
                    throw std::runtime_error(f->name + " removes " + name +
                                             " from the core profile again, after " +
                                             a.coreRestored.text() + " brought it back");
                if (!a.coreRemoved.known())
                    a.coreRemoved = f->number;
            }
        }
    }
    for (const Extension &e : reg.extensions) {
        // For "gl", an extension that lists only glcore counts as supported too; for other APIs
        // the name must match exactly.
        if (!e.supports(api) && !(api == "gl" && e.supports("glcore")))
            continue;
        for (const Requirement &r : e.required) {
            if (!forApi(r))
                continue;
            for (const std::string &name : r.commands) {
                std::vector<std::string> &x = all[name].extensions;
                // Several require blocks of one extension may name the same command, for instance
                // one for each profile; the extension is listed once.
                if (std::find(x.begin(), x.end(), e.name) == x.end())
                    x.push_back(e.name);
            }
        }
    }
    // Sorted by name, so the lists do not depend on the order of extensions in the registry.
    for (auto &entry : all)
        std::sort(entry.second.extensions.begin(), entry.second.extensions.end());
    return all;
}

} // namespace registry
} // namespace glgen
