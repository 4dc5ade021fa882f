// The catalogue reader: entry points with their modifiers, pnames and pixel
// tables, and the headers whose constants Java gets.
#include "catalogue_reader.h"

#include <cctype>
#include <functional>
#include <cstdlib>
#include <set>
#include <sstream>

#include "text_files.h"

namespace glgen {

namespace {

// Turns the lines of a catalogue into functions whose parameters carry a Java kind and an
// expression for their size. readCatalogue gets its lines from eachLine, which hands table lines
// to a PendingTable, and parsePrototype makes a Function of each entry point. Modifiers first
// leave raw counts in a Param, and sizeOf later builds the expression from them. Aliases are
// resolved and counts checked once the whole text is read, because both look up things that may
// stand further down. readDirectives puts modifiers on functions that are already in a catalogue.
// Code after a call of fail relies on its not returning.
Param parseParam(const std::string &text, const Catalogue &cat, Library library, const std::string &where)
{
    // Stars are tokens of their own, so "const GLfloat *v" gives const, GLfloat, * and v, the last
    // being the name.
    std::vector<std::string> tokens = identifiers(text);
    if (tokens.size() < 2)
        fail(where, "parameter without a name: " + text);
    Param p;
    p.name = tokens.back();
    tokens.pop_back();
    p.javaName = javaName(p.name);
    // The search runs from the end because the name's letters may occur in the type too: for
    // "GLint t" a search from the front would stop inside GLint.
    size_t nameAt = text.rfind(p.name);
    p.cType = trim(text.substr(0, nameAt));
    int stars = 0;
    bool isConst = false;
    std::string base;
    // One word may name the type, so "unsigned int n" fails at its second word. void is stored as
    // GLvoid, which leaves the tests below a single spelling to compare.
    for (const std::string &t : tokens) {
        if (t == "*")
            stars++;
        else if (t == "const")
            isConst = true;
        else if (base.empty())
            base = t == "void" ? "GLvoid" : t;
        else
            fail(where, "unreadable parameter type: " + text);
    }
    p.glType = base;
    // const is the sole sign of direction here; sizeOf later passes it on to the rule for image
    // sizes.
    p.input = isConst;
    // The order of these cases matters: strings, syncs and handles have to be picked out before
    // the general scalar and array cases, which would refuse them or map them otherwise.
    if (stars == 0 && library == Library::GLU && (base == "Object" || base == "String")) {
        p.kind = base == "Object" ? Kind::Object : Kind::JavaString;
    } else if (base == "GLchar") {
        // "const GLchar *" is a string passed in, "GLchar *" one written by the GL, and two stars
        // with const an array of strings. A GLchar by value, or two stars without const, is
        // refused.
        if (stars == 0 || stars > 2 || (stars == 2 && !isConst))
            fail(where, "no Java mapping for " + text);
        p.kind = stars == 2 ? Kind::StringArray : isConst ? Kind::StringIn : Kind::StringOut;
    } else if (stars == 0 && base == "GLsync") {
        p.kind = Kind::Sync;
    } else if (stars == 1 && cat.handles.count(base)) {
        // Handle types come from handle lines, so such a line must stand above the prototypes that
        // use its type.
        p.kind = Kind::Handle;
    } else if (stars == 0) {
        if (!isScalarType(base))
            fail(where, "no Java mapping for scalar type " + base);
        p.kind = Kind::Scalar;
    } else if (base == "GLvoid") {
        if (stars > 2)
            fail(where, "pointer too deep: " + text);
        p.kind = stars == 1 ? Kind::Untyped : Kind::UntypedArrayOfArrays;
    } else {
        // Typed data maps to a Java array at exactly one star; a second star or an array of
        // GLbitfield has no mapping.
        if (stars != 1 || !isScalarType(base) || base == "GLbitfield")
            fail(where, "no Java array for " + text);
        p.kind = Kind::Array;
    }
    return p;
}

bool isGLName(const std::string &w)
{
    // compare clamps to the word's length, so a word shorter than the prefix is simply unequal.
    return w.compare(0, 3, "GL_") == 0 || w.compare(0, 2, "0x") == 0;
}

// Gives the position of the named parameter, which the modifiers store in place of the name. An
// array is refused because a count has to be a plain value, and an unknown name fails, so callers
// may also use this just as a check and drop the result.
int paramIndex(const Function &f, const std::string &name, const std::string &where)
{
    for (size_t i = 0; i < f.params.size(); i++)
        if (f.params[i].name == name) {
            if (f.params[i].isArray())
                fail(where, name + " is an array, no count");
            return (int)i;
        }
    fail(where, f.name + " has no parameter " + name);
}

// A dimension of a pixel transfer: a number, QUERY:PNAME or an argument.
PixelDim pixelDim(const Function &f, const std::string &word, const std::string &where)
{
    PixelDim d;
    size_t colon = word.find(':');
    // A colon at either end of the word is no query, so such a word falls to paramIndex and fails
    // there as an unknown parameter. sizeOf tells the three forms apart by testing arg first, then
    // query.
    if (std::isdigit((unsigned char)word[0]))
        d.number = std::strtol(word.c_str(), nullptr, 10);
    else if (colon != std::string::npos && colon > 0 && colon + 1 < word.size()) {
        d.query = word.substr(0, colon);
        d.pname = word.substr(colon + 1);
    } else
        d.arg = paramIndex(f, word, where);
    return d;
}

// NAME(OPERAND, ...): a rule of the binding's, of a count or a limit.
CountExpr ruleCall(const std::string &text, const std::string &where)
{
    // The optional lets the parsed expression outlive the try block, which is there to give a
    // parse error the catalogue's file and line.
    std::optional<CountExpr> rule;
    try {
        rule = CountExpr::parse(trim(text), true);
    } catch (const std::invalid_argument &e) {
        fail(where, e.what());
    }
    if (rule->kind() != CountExpr::Kind::Rule)
        fail(where, "no rule's call: " + text);
    return *rule;
}

// QUERY(ARG, ..., GL_NAME): a query's call over parameters and GL names
// (Words), as a rule named by the query.
CountExpr askedQuery(const std::string &text, const std::string &where)
{
    // The parser gives GL names back as parameters, so they are recast as words here. In
    // QUERY(program, GL_INFO_LOG_LENGTH), program stays a parameter and the GL name becomes a
    // word; a number or a nested call among the operands fails.
    CountExpr q = ruleCall(text, where);
    std::vector<CountExpr> operands;
    for (const CountExpr &o : q.operands()) {
        if (o.kind() != CountExpr::Kind::Parameter)
            fail(where, "a query takes parameters and GL names: " + text);
        operands.push_back(isGLName(o.name()) ? CountExpr::word(o.name()) : o);
    }
    return CountExpr::rule(q.name(), operands);
}

// One comma-separated part of [PARAM: ...].
void applyParamModifier(Function &f, Param &p, const std::string &text, bool rules, const std::string &where)
{
    std::vector<std::string> w = words(text);
    if (w.empty())
        fail(where, "empty modifier of " + p.name);
    // Takes exactly n words beginning at position from as parameters. For map1, args(1, 3) wants
    // four words in all, the head included.
    auto args = [&](size_t from, size_t n) {
        if (w.size() != from + n)
            fail(where, "modifier '" + text + "' wants " + std::to_string(n) + " arguments");
        for (size_t i = from; i < w.size(); i++)
            p.countArgs.push_back(paramIndex(f, w[i], where));
    };
    // A parameter has one count at most, even when its modifiers are spread over several brackets.
    // Flags such as nullable and kept do not pass through here and so combine with a count.
    auto setCount = [&](Count c) {
        if (p.count != Count::None)
            fail(where, p.name + " has two counts");
        p.count = c;
    };
    const std::string &head = w[0];
    if (head == "nullable" && w.size() == 1) {
        p.nullable = true;
    } else if (head == "kept" && w.size() == 1) {
        p.kept = true;
    } else if (head == "offset" && w.size() == 2 && isGLName(w[1])) {
        // An array of pointers (glMultiDrawElements' indices): one offset each.
        if (p.kind != Kind::Untyped && p.kind != Kind::Array && p.kind != Kind::UntypedArrayOfArrays)
            fail(where, p.name + " is no data pointer, so no byte offset");
        p.offsetTarget = w[1];
    } else if (head == "internal" && w.size() == 1) {
        p.internal = true;
    } else if (head == "sync" && w.size() == 1) {
        if (p.kind != Kind::Untyped)
            fail(where, p.name + " is no untyped pointer, so no GLsync");
        // The kind changes at once, so parts that follow already see Sync; an offset after sync,
        // for instance, is refused.
        p.kind = Kind::Sync;
    } else if (head == "length" && w.size() > 1) {
        if (p.kind != Kind::StringOut)
            fail(where, p.name + " is no string the GL writes, so has no length query");
        // The 6 characters cut off are the word length itself. The loop below calls paramIndex for
        // its checks alone: what the query uses must be parameters of this function and no arrays.
        p.stringLength = askedQuery(trim(text.substr(6)), where);
        for (const std::string &used : p.stringLength->parameters())
            paramIndex(f, used, where);
    } else if (text.find_first_of("*/") != std::string::npos && text.find('(') == std::string::npos) {
        // Arithmetic without parentheses lands here, such as width*height. Text with a parenthesis
        // is left for the rule branch further down, even when it holds a star or a slash.
        setCount(Count::Expr);
        try {
            p.size = CountExpr::parse(text);
        } catch (const std::invalid_argument &e) {
            fail(where, e.what());
        }
        for (const std::string &used : p.size->parameters())
            paramIndex(f, used, where);
    } else if (head == "at" && w.size() == 3 && w[1] == "most" && std::isdigit((unsigned char)w[2][0])) {
        // "at most 16" gives a fixed of 16. The test on end refuses trailing characters as in
        // "16x", and a limit of zero is refused as well.
        setCount(Count::AtMost);
        if (!rules)
            fail(where, "a count of at most needs the library's block of the modern natives: " + text);
        char *end = nullptr;
        p.fixed = std::strtol(w[2].c_str(), &end, 10);
        if (*end != '\0' || p.fixed <= 0)
            fail(where, "unreadable count '" + text + "' of " + p.name);
    } else if (std::isdigit((unsigned char)head[0]) && w.size() == 1) {
        setCount(Count::Fixed);
        char *end = nullptr;
        p.fixed = std::strtol(head.c_str(), &end, 10);
        if (*end != '\0')
            fail(where, "unreadable count '" + text + "' of " + p.name);
    } else if (head == "by") {
        // The table is kept by name and not looked up yet, since it may be defined further down;
        // that it exists is checked after all lines are read.
        setCount(Count::ByPname);
        if (w.size() != 3)
            fail(where, "by ARG TABLE");
        p.countArgs.push_back(paramIndex(f, w[1], where));
        p.table = w[2];
    } else if (head == "map1") {
        setCount(Count::Map1);
        // The three words are target, stride and order, in the sequence by which sizeOf picks them
        // out of countArgs.
        args(1, 3);
    } else if (head == "map2") {
        setCount(Count::Map2);
        // Target, then stride and order of the first direction, then stride and order of the
        // second.
        args(1, 5);
    } else if (head == "image" || head == "bitmap") {
        setCount(head == "image" ? Count::Image : Count::Bitmap);
        bool image = head == "image";
        // With fewer than three words the subtraction wraps round to a huge number, so the size
        // check below must stay ahead of the loops that use dims. "image width height format type"
        // has five words: dims is 2, words 1 and 2 are dimensions, and words 3 and 4 go to
        // countArgs.
        size_t dims = image ? w.size() - 3 : 2;
        if (image ? w.size() < 4 : w.size() != 3)
            fail(where, image ? "image DIM... FORMAT TYPE" : "bitmap WIDTH HEIGHT");
        for (size_t i = 1; i <= dims; i++)
            p.dims.push_back(pixelDim(f, w[i], where));
        for (size_t i = dims + 1; i < w.size(); i++)
            p.countArgs.push_back(paramIndex(f, w[i], where));
    } else if (head == "teximage") {
        setCount(Count::TexImage);
        args(1, 4);
    } else if (head == "state" && w.size() == 1) {
        // Without a table there is nothing to compute a size from, so sizeOf gives no expression
        // for this form.
        setCount(Count::State);
    } else if (head == "state" && w.size() == 3) {
        setCount(Count::State);
        p.countArgs.push_back(paramIndex(f, w[1], where));
        p.table = w[2];
    } else if (head == "mapvalues") {
        setCount(Count::MapValues);
        args(1, 2);
    } else if (text.find('(') != std::string::npos) {
        // Reached after the named heads, so a parenthesis inside a length query has already been
        // dealt with and does not count as a rule.
        setCount(Count::Rule);
        if (!rules)
            fail(where, "a count by a rule in a GL catalogue: " + text);
        p.size = ruleCall(text, where);
    } else if (w.size() == 3 && w[1] == "of") {
        // "n of type" multiplies n by the size the typesize table gives for type. Typed arrays are
        // refused, as their element size is already known from their type.
        setCount(Count::ArgOfType);
        if (p.kind != Kind::Untyped)
            fail(where, "ARG of TYPE counts untyped data only");
        p.countArgs.push_back(paramIndex(f, w[0], where));
        p.countArgs.push_back(paramIndex(f, w[2], where));
    } else if (w.size() == 1) {
        // A bare parameter name has to be tried after the one-word keywords, or nullable and state
        // would be looked up as parameters.
        setCount(Count::Arg);
        p.countArgs.push_back(paramIndex(f, w[0], where));
    } else {
        fail(where, "unknown modifier '" + text + "' of " + p.name);
    }
}

// The parts of text between commas outside parentheses.
std::vector<std::string> topLevelParts(const std::string &text)
{
    // It starts with one part, so text without commas comes back whole and empty text gives one
    // empty part, which applyParamModifier refuses. "nullable, rule(a, b)" splits into two parts,
    // not three, because the second comma is at depth 1.
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : text) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && depth == 0)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Sorts a bracket's text by its colon: with one it speaks of a parameter, without one of the whole
// function. A GLU limit is tested before either and may occur several times, each adding to the
// list.
void applyModifier(Function &f, const std::string &m, Library library, const std::string &where)
{
    const bool glu = library == Library::GLU;
    size_t colon = m.find(':');
    if (glu && m.compare(0, 6, "limit ") == 0) {
        f.limits.push_back(ruleCall(m.substr(6), where));
        return;
    }
    if (colon == std::string::npos) {
        if (m == "linked")
            f.linked = true;
        else if (m == "hand")
            f.hand = true;
        else if (m.compare(0, 6, "alias ") == 0 && words(m).size() == 2)
            f.alias = words(m)[1];
        else
            fail(where, "unknown modifier [" + m + "]");
        return;
    }
    std::string name = trim(m.substr(0, colon));
    Param *target = nullptr;
    for (Param &p : f.params)
        if (p.name == name)
            target = &p;
    // Modifiers belong to arrays and strings; naming a scalar fails with the same message as
    // naming a parameter that does not exist.
    if (target == nullptr || !(target->isArray() || target->kind == Kind::StringArray || target->kind == Kind::StringIn))
        fail(where, f.name + " has no array parameter " + name);
    // The flag lets rules and "at most" counts through for each library but plain GL.
    for (const std::string &part : topLevelParts(m.substr(colon + 1)))
        applyParamModifier(f, *target, trim(part), library != Library::GL, where);
}

// The count a parameter's modifiers said, as one expression.
std::optional<CountExpr> sizeOf(const Function &f, const Param &p)
{
    // Positions become names here, so the expression reads in terms of this function's own
    // parameters.
    auto arg = [&](int index) { return CountExpr::parameter(f.params.at(index).name); };
    auto argAt = [&](size_t i) { return arg(p.countArgs.at(i)); };
    const std::vector<int> &a = p.countArgs;
    switch (p.count) {
    case Count::None: return std::nullopt;
    case Count::Fixed:
    case Count::AtMost: return CountExpr::number(p.fixed);
    case Count::Arg: return argAt(0);
    case Count::ArgOfType: return CountExpr::product(argAt(0), CountExpr::table("typesize", argAt(1)));
    case Count::ByPname: return CountExpr::table(p.table, argAt(0));
    case Count::Map1:
    case Count::Map2: {
        // The last control point's offset plus one point; nothing when the
        // GL refuses the order or the target.
        CountExpr dims = CountExpr::table("mapdims", argAt(0));
        // The last point starts (order - 1) strides in, because the first starts at 0.
        auto offset = [&](size_t stride, size_t order) {
            return CountExpr::product(CountExpr::difference(argAt(order), CountExpr::number(1)), argAt(stride));
        };
        // With dims 3, stride 5 and order 4 this is 3 + (4 - 1) * 5 = 18 elements, not 20, as no
        // padding is needed after the last point.
        CountExpr points = CountExpr::sum(dims, offset(1, 2));
        std::vector<CountExpr> guards = {dims, argAt(2)};
        if (p.count == Count::Map2) {
            // The second direction adds its own offset: strides 12 and 3, both orders 4 and dims 3
            // give 3 + 36 + 9 = 48, which is 4 * 4 points of 3.
            points = CountExpr::sum(points, offset(3, 4));
            guards.push_back(argAt(4));
        }
        return CountExpr::guarded(points, guards);
    }
    case Count::Image:
    case Count::Bitmap: {
        // The rule gets seven operands in a set order: whether the GL writes the data, the number
        // of dimensions, three dimensions, the format and the type.
        std::vector<CountExpr> operands = {CountExpr::word(p.input ? "false" : "true"),
                                           CountExpr::number((long)p.dims.size())};
        for (size_t i = 0; i < 3; i++) {
            // Missing dimensions are filled with 1, so a 2D image passes width, height, 1 and the
            // operands after them keep their places.
            if (i >= p.dims.size()) {
                operands.push_back(CountExpr::number(1));
                continue;
            }
            const PixelDim &d = p.dims[i];
            if (d.arg >= 0) {
                operands.push_back(arg(d.arg));
            } else if (!d.query.empty()) {
                // The query is asked of the function's first parameter, whatever its name, so this
                // form suits functions whose target comes first. Answers after the first dimension
                // also go through atLeastOne.
                CountExpr answer = CountExpr::rule(
                    "targetParameter", {CountExpr::word(d.query), arg(0), CountExpr::word(d.pname)});
                operands.push_back(i > 0 ? CountExpr::rule("atLeastOne", {answer}) : answer);
            } else {
                operands.push_back(CountExpr::number(d.number));
            }
        }
        if (p.count == Count::Bitmap) {
            // A bitmap has no format or type argument, so the pair that describes one bit per
            // pixel is written in.
            operands.push_back(CountExpr::word("GL_COLOR_INDEX"));
            operands.push_back(CountExpr::word("GL_BITMAP"));
        } else {
            // Format and type were pushed last by the image modifier, hence the count from the
            // end.
            operands.push_back(arg(a.end()[-2]));
            operands.push_back(arg(a.end()[-1]));
        }
        return CountExpr::rule("imageBytes", operands);
    }
    case Count::TexImage:
        return CountExpr::rule("texImageBytes", {argAt(0), argAt(1), argAt(2), argAt(3)});
    case Count::State:
        if (p.table.empty())
            return std::nullopt;
        return CountExpr::rule("state", {CountExpr::word(p.table), argAt(0)});
    case Count::MapValues: return CountExpr::rule("mapValues", {argAt(0), argAt(1)});
    case Count::Rule:
    // These two were parsed straight into size and are handed back as they are, so computing sizes
    // again leaves them unchanged.
    case Count::Expr: return p.size;
    }
    return std::nullopt;
}

} // namespace

// Peels off one bracket at a time until nothing is left. Each ends at the first closing bracket,
// so brackets cannot nest, and text between two of them fails. For "[linked]" end is 7, and the 6
// characters from position 1 are the modifier.
void applyModifiers(Function &f, std::string modifiers, Library library, const std::string &where)
{
    modifiers = trim(modifiers);
    while (!modifiers.empty()) {
        if (modifiers[0] != '[')
            fail(where, "unreadable modifiers: " + modifiers);
        size_t end = modifiers.find(']');
        if (end == std::string::npos)
            fail(where, "unclosed modifier");
        applyModifier(f, trim(modifiers.substr(1, end - 1)), library, where);
        modifiers = trim(modifiers.substr(end + 1));
    }
}

// Must run after a function's modifiers are applied, since it reads the counts they left.
// readDirectives does not call it, so sizes that depend on its modifiers have to be computed after
// it.
void computeSizes(Function &f)
{
    for (Param &p : f.params)
        p.size = sizeOf(f, p);
}

// Needs the complete catalogue, because a table may follow the functions that name it.
void checkCounts(const Catalogue &cat)
{
    for (const Function &f : cat.functions)
        for (const Param &p : f.params) {
            // This has to come before the test for asked entries below, which fetches the same
            // table with at and relies on its being there.
            if (p.count == Count::ByPname && !cat.tables.count(p.table))
                fail(f.where, "no pnames table " + p.table);
            if ((p.count == Count::Map1 || p.count == Count::Map2) && !cat.tables.count("mapdims"))
                fail(f.where, "evaluator counts need the pnames table mapdims");
            if (p.count == Count::ArgOfType && !cat.tables.count("typesize"))
                fail(f.where, "ARG of TYPE counts need the pnames table typesize");
            // The classic wrappers count untyped data by its Java elements.
            if (p.count == Count::Fixed && p.kind == Kind::Untyped && !cat.shapes)
                fail(f.where, "a fixed count of untyped data");
            // A table is open when it has no else. A state count needs an answer for pnames the
            // table does not list, so an open table is refused.
            if (p.count == Count::State && !p.table.empty() &&
                (!cat.tables.count(p.table) || cat.tables.at(p.table).open))
                fail(f.where, "state ARG TABLE needs a pnames table with else");
            if (p.count == Count::ByPname && !cat.tables.at(p.table).asked.empty()) {
                if (!cat.shapes)
                    fail(f.where, "a table of values counted by a query needs the modern natives: " + p.table);
                // Tables are shared between functions, so the parameters their queries mention are
                // checked against each function that uses the table.
                for (const auto &a : cat.tables.at(p.table).asked)
                    for (const std::string &used : a.second.parameters())
                        paramIndex(f, used, f.where);
            }
            if (p.count == Count::MapValues &&
                (!cat.tables.count("mapdims") || !cat.tables.count("mapvariables")))
                fail(f.where, "evaluator queries need the pnames tables mapdims and mapvariables");
        }
}

namespace {

// Reads TYPE NAME(PARAMETERS); MODIFIERS into a Function. Parameters are parsed before modifiers,
// which refer to them by name, and sizes come last because they need both.
Function parsePrototype(const std::string &line, const std::string &group, const Catalogue &cat,
                        Library library, const std::string &where)
{
    Function f;
    f.where = where;
    f.group = group;
    std::string text = line;
    size_t semi = text.find(';');
    if (semi == std::string::npos)
        fail(where, "prototype without ';'");
    std::string modifiers = trim(text.substr(semi + 1));
    text = text.substr(0, semi);
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        fail(where, "prototype without a parameter list");
    std::string head = trim(text.substr(0, open));
    // Walking back over identifier characters finds the name even when a star touches it: "const
    // GLubyte *glGetString" splits into glGetString and "const GLubyte *".
    size_t nameStart = head.size();
    while (nameStart > 0 && isIdentChar(head[nameStart - 1]))
        nameStart--;
    f.name = head.substr(nameStart);
    f.returnType = trim(head.substr(0, nameStart));
    if (f.name.empty() || f.returnType.empty())
        fail(where, "prototype without a name or result type");

    std::vector<std::string> ret = identifiers(f.returnType);
    // The mapping is by exact spelling first. Other scalars pass only if their JNI letter is J,
    // Java's long, and a pointer to a declared handle type counts as Int.
    if (f.returnType == "void")
        f.result = Result::Void;
    else if (f.returnType == "GLboolean")
        f.result = Result::Boolean;
    else if (f.returnType == "GLenum" || f.returnType == "GLint" || f.returnType == "GLuint")
        f.result = Result::Int;
    else if (f.returnType == "GLsync")
        f.result = Result::Sync;
    else if (isScalarType(f.returnType) && scalarType(f.returnType).letter == 'J')
        f.result = Result::Long;
    else if (ret == std::vector<std::string>{"const", "GLubyte", "*"})
        f.result = Result::String;
    else if (ret.size() == 2 && ret[1] == "*" && cat.handles.count(ret[0]))
        f.result = Result::Int;
    else
        fail(where, "no Java mapping for result type " + f.returnType);

    // Both "()" and "(void)" leave the parameter list empty.
    std::string args = trim(text.substr(open + 1, close - open - 1));
    if (args != "void" && !args.empty()) {
        std::stringstream ss(args);
        std::string piece;
        while (std::getline(ss, piece, ','))
            f.params.push_back(parseParam(trim(piece), cat, library, where));
    }

    // The first closing bracket must also be the last character. An unclosed one fails too: npos +
    // 1 is 0, which is not the size.
    if (modifiers.compare(0, 7, "[alias ") == 0 && modifiers.find(']') + 1 != modifiers.size())
        fail(where, "an alias line takes its modifiers from its twin, and has no others");
    applyModifiers(f, modifiers, library, where);
    // This waits until the modifiers are applied, since linked is one of them.
    if (f.result == Result::String && !f.linked && library == Library::GL)
        fail(where, "a text result is only made by linked entry points");
    if (f.linked && f.result != Result::String)
        fail(where, "only the text query is linked");
    if (f.linked && f.hand)
        fail(where, "linked and hand");
    computeSizes(f);
    return f;
}

// The words of text, a parenthesized part (with its spaces) kept in the word it opens in.
std::vector<std::string> wordsKeepingCalls(const std::string &text)
{
    // The words GL_A, Q(x, GL_B), and 4 stay three entries: depth is 1 after the opening word, so
    // the next is joined to it with a space, and its closing parenthesis brings depth back to 0.
    std::vector<std::string> out;
    int depth = 0;
    for (const std::string &word : words(text)) {
        if (depth > 0)
            out.back() += " " + word;
        else
            out.push_back(word);
        for (char c : word)
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    return out;
}

// pnames TABLE NAME COUNT ... [else COUNT]; COUNT is a number, a GL name (the
// integer state that says it), QUERY(ARG, ..., GL_NAME) (what the query of
// the same object answers) or "refused".
PnameTable parseTable(const std::string &text, const std::string &where)
{
    std::vector<std::string> w = wordsKeepingCalls(text);
    PnameTable t;
    if (w.empty())
        fail(where, "pnames TABLE NAME COUNT ... [else COUNT]");
    t.name = w[0];
    size_t end = w.size();
    // else counts only as the last word but one, and the size test makes sure a table name still
    // stands before it.
    t.open = !(w.size() >= 3 && w[w.size() - 2] == "else");
    if (!t.open) {
        t.otherwise = std::strtol(w.back().c_str(), nullptr, 10);
        end -= 2;
    } else {
        t.otherwise = kNoCount;
    }
    // After the table's name the words must form pairs. "T GL_A 1 GL_B 4 else 2" has seven words;
    // end becomes 5, which leaves four words, or two pairs.
    if ((end - 1) % 2 != 0)
        fail(where, "pnames TABLE NAME COUNT ... [else COUNT]");
    std::set<std::string> seen;
    for (size_t i = 1; i < end; i += 2) {
        const std::string &name = w[i], &count = w[i + 1];
        if (!isGLName(name))
            fail(where, "pname entry " + name + " " + count);
        // Repeats are caught across all forms of count, so a name cannot be both refused and given
        // a number.
        if (!seen.insert(name).second)
            fail(where, name + " twice in " + t.name);
        if (std::isdigit((unsigned char)count[0]))
            t.entries.push_back({name, std::strtol(count.c_str(), nullptr, 10)});
        else if (count == "refused")
            t.refused.push_back(name);
        else if (count.find('(') != std::string::npos)
            t.asked.push_back({name, askedQuery(count, where)});
        else if (isGLName(count))
            t.queried.push_back({name, count});
        else
            fail(where, "pname entry " + name + " " + count);
    }
    return t;
}

// An extension's line that repeats a core one takes the core line's
// modifiers, parameter by parameter; the two must be one Java call.
void resolveAliases(Catalogue &cat)
{
    // The map points into cat.functions, so that vector must not grow while the map is in use.
    std::map<std::string, const Function *> byName;
    for (const Function &f : cat.functions)
        byName[f.name] = &f;
    for (Function &f : cat.functions) {
        if (f.alias.empty())
            continue;
        auto it = byName.find(f.alias);
        if (it == byName.end())
            fail(f.where, f.name + " is an alias of " + f.alias + ", which the catalogue lacks");
        const Function &core = *it->second;
        // Refusing chains makes one pass enough in whatever order the lines stand: the function
        // copied from has modifiers of its own and never waits for another's.
        if (!core.alias.empty())
            fail(f.where, f.alias + " is an alias itself");
        // Scalars and arrays are compared by JNI letter instead of C type, so GLenum against
        // GLuint is no difference. The loop stops at the first mismatch.
        bool same = core.result == f.result && core.params.size() == f.params.size();
        for (size_t i = 0; same && i < f.params.size(); i++) {
            const Param &a = f.params[i], &b = core.params[i];
            same = a.kind == b.kind && a.input == b.input &&
                   ((a.kind != Kind::Scalar && a.kind != Kind::Array) ||
                    scalarType(a.glType).letter == scalarType(b.glType).letter);
        }
        if (!same)
            fail(f.where, f.name + " is no alias of " + f.alias + ": their Java calls differ");
        f.linked = core.linked;
        f.hand = core.hand;
        for (size_t i = 0; i < f.params.size(); i++) {
            Param &p = f.params[i];
            const Param &c = core.params[i];
            p.count = c.count;
            p.fixed = c.fixed;
            // These are positions, not names, so they still fit when the alias calls its
            // parameters something else.
            p.countArgs = c.countArgs;
            p.table = c.table;
            p.dims = c.dims;
            p.nullable = c.nullable;
            p.kept = c.kept;
            p.size = sizeOf(f, p);
        }
    }
}


} // namespace

namespace {

// The pixel tables are made for Java too, by value: GLEnum holds only the
// constants of the GL versions the binding covers.
void addPixelTable(Catalogue &cat, const PnameTable &t, const std::string &where)
{
    // The values are looked up when the table is flushed, so the constants lines that supply them
    // must stand above it.
    for (const auto &e : t.entries)
        cat.pixelValues[e.first] = cat.constants.value(e.first);
    if (!cat.pixelTables.emplace(t.name, t).second)
        fail(where, "pixels " + t.name + " twice");
}

// A pnames or pixels line, which continues on indented lines.
class PendingTable {
public:
    explicit PendingTable(Catalogue &cat) : cat_(cat) {}

    // Keeps the place of the first line, so an error in a continuation line is reported where the
    // table starts. Text still pending would be overwritten, but eachLine flushes before it hands
    // out a line.
    void start(const std::string &text, const std::string &where, bool pixels)
    {
        text_ = text;
        where_ = where;
        pixels_ = pixels;
    }
    // Takes line when it continues the table.
    bool continued(const std::string &line)
    {
        // The raw line is tested because its leading space is what marks a continuation. A blank
        // line or a comment, even an indented one, ends the table. The cast is needed as isspace
        // is undefined for negative chars.
        const std::string t = trim(line);
        if (text_.empty() || line.empty() || !std::isspace((unsigned char)line[0]) || t.empty() || t[0] == '#')
            return false;
        text_ += " " + t;
        return true;
    }
    // Parsing waits until here because only a line that does not continue the table shows that it
    // is complete. Clearing the text makes further calls do nothing until the next start.
    void flush()
    {
        if (text_.empty())
            return;
        PnameTable t = parseTable(text_, where_);
        if (pixels_)
            addPixelTable(cat_, t, where_);
        else if (!cat_.tables.emplace(t.name, t).second)
            fail(where_, "pnames " + t.name + " twice");
        text_.clear();
        pixels_ = false;
    }

private:
    Catalogue &cat_;
    std::string text_, where_;
    bool pixels_ = false;
};

// Calls each with FILE:LINE and the trimmed text of every line of path that
// does not continue a pnames or pixels table, which table collects.
void eachLine(const std::string &path, PendingTable &table,
              const std::function<void(const std::string &, const std::string &)> &each)
{
    std::istringstream in(readFile(path));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before continuation lines are skipped, so reported numbers match the file.
        number++;
        if (table.continued(line))
            continue;
        // The table must be in the catalogue before the next line is handled, which may depend on
        // it.
        table.flush();
        each(path + ":" + std::to_string(number), trim(line));
    }
    // A table at the end of the file has no following line to flush it.
    table.flush();
}

} // namespace

Catalogue readCatalogue(const std::string &path, const std::string &includeDir, Library library)
{
    Catalogue cat;
    cat.path = path;
    std::string group, doc;
    std::set<std::string> names;
    PendingTable table(cat);
    eachLine(path, table, [&](const std::string &where, const std::string &t) {
        // Tested before the plain comment, which would swallow it. A second such line replaces the
        // first, and the text waits for the next entry point, even across a group line.
        if (t.compare(0, 2, "##") == 0) {
            doc = trim(t.substr(2));
            return;
        }
        if (t.empty() || t[0] == '#')
            return;
        if (t.compare(0, 6, "group ") == 0) {
            group = trim(t.substr(6));
            return;
        }
        // In other libraries such a line is not recognized and ends up in parsePrototype, which
        // refuses it.
        if (t.compare(0, 7, "handle ") == 0 && library == Library::GLU) {
            // handle TYPE "WHAT A PARAMETER IS" [callsback]
            std::vector<std::string> w = splitQuoted(t.substr(7), where);
            if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "callsback"))
                fail(where, "handle TYPE \"WHAT\" [callsback]");
            if (!cat.handles.emplace(w[0], HandleType{w[1], w.size() == 3}).second)
                fail(where, "handle " + w[0] + " twice");
            return;
        }
        if (t.compare(0, 7, "pnames ") == 0 || t.compare(0, 7, "pixels ") == 0) {
            // The second letter tells the two apart: i in pixels, n in pnames.
            table.start(t.substr(7), where, t[1] == 'i');
            return;
        }
        if (t.compare(0, 10, "constants ") == 0) {
            std::vector<std::string> w = splitQuoted(t.substr(10), where);
            if (w.empty())
                fail(where, "constants without a header");
            std::string upto;
            std::vector<std::string> sections;
            for (size_t i = 1; i < w.size(); i++) {
                // upto takes the word after it as its value, and the increment skips that word. As
                // the last word it has no value and counts as a section.
                if (w[i] == "upto" && i + 1 < w.size())
                    upto = w[++i];
                else
                    sections.push_back(w[i]);
            }
            cat.constants.addHeader(includeDir + "/" + w[0], "GL_", upto, sections);
            return;
        }
        if (group.empty())
            fail(where, "entry point before the first group");
        Function f = parsePrototype(t, group, cat, library, where);
        f.doc = doc;
        doc.clear();
        if (!names.insert(f.name).second)
            fail(where, f.name + " listed twice");
        cat.functions.push_back(f);
    });
    // Aliases come first so that the counts they take over are checked as well.
    resolveAliases(cat);
    checkCounts(cat);
    return cat;
}

// Adds modifiers, tables, callbacks and reasons for leaving functions out to a catalogue whose
// functions are already there. No function is added, so the pointers in byName and applied stay
// valid throughout.
void readDirectives(const std::string &path, Catalogue &cat, const std::set<std::string> &rules)
{
    std::map<std::string, Function *> byName;
    for (Function &f : cat.functions)
        byName[f.name] = &f;
    PendingTable table(cat);
    std::vector<std::pair<std::string, const Function *>> applied;
    std::vector<std::string> directiveTables;
    auto named = [&](const std::string &name, const std::string &where) {
        auto it = byName.find(name);
        if (it == byName.end())
            fail(where, name + " names no command of the registry's gl features");
        return it->second;
    };
    eachLine(path, table, [&](const std::string &where, const std::string &t) {
        if (t.empty() || t[0] == '#')
            return;
        if (t.compare(0, 7, "pnames ") == 0) {
            table.start(t.substr(7), where, false);
            // The table is parsed later, at its flush, so its name is noted now and its refusal
            // text set once all lines are read.
            directiveTables.push_back(words(t)[1]);
            return;
        }
        std::vector<std::string> w = words(t);
        if (w[0] == "leave") {
            std::vector<std::string> q = splitQuoted(t.substr(5), where);
            if (q.size() != 2)
                fail(where, "leave NAME \"REASON\"");
            // Called for its check alone: a function that does not exist cannot be left out.
            named(q[0], where);
            if (!cat.leftOut.emplace(q[0], q[1]).second)
                fail(where, q[0] + " left out twice");
            return;
        }
        if (w[0] == "callback") {
            if (w.size() != 3 || w[2].find('/') == std::string::npos)
                fail(where, "callback TYPE CLASS, the class as JNI names it (tarvek/NAME)");
            cat.callbacks[w[1]] = w[2];
            return;
        }
        Function *f = named(w[0], where);
        // Several lines may name the same function and their modifiers add up, but a second count
        // for one parameter still fails.
        applyModifiers(*f, trim(t.substr(w[0].size())), Library::Directives, where);
        // A rule count always has its size set by ruleCall, so the dereference holds; the name
        // must be among the rules the caller passed.
        for (const Param &p : f->params)
            if (p.count == Count::Rule && !rules.count(p.size->name()))
                fail(where, p.name + " is counted by " + p.size->name() + ", no rule of the binding's");
        applied.push_back({where, f});
    });
    // Each name noted here was added to the tables by a flush, or reading would have failed before
    // this point, so at finds it.
    for (const std::string &name : directiveTables)
        cat.tables.at(name).refusal = "their count follows the object queried, which no table can say";
    // Tables may come after the lines that name them.
    for (const auto &a : applied)
        for (const Param &p : a.second->params)
            if (!p.table.empty() && !cat.tables.count(p.table))
                fail(a.first, "no pnames table " + p.table);
}

} // namespace glgen
