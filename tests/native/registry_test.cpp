// The registry reader: its XML reader on a small fixture, its count
// expressions, what it reads from the real gl.xml (checked against facts of
// the GL specification), and the availability table generated from gl.xml.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>

#include "count_expr.h"
#include "gl_command_availability.h"
#include "registry.h"
#include "registry_outputs.h"
#include "xml_reader.h"

using namespace glgen;
using registry::Version;

namespace {

// --- the XML reader ---------------------------------------------------------

const char *const kFixture =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- a comment before the root -->\n"
    "<registry>\n"
    "  <comment>Copyright &amp; licence</comment>\n"
    "  <types><type name='khr' note=\"a &lt;b&gt; &quot;c&quot; &apos;d&apos;\"\n"
    "    wrapped=\"one\ntwo&#10;three\"/></types>\n"
    "  <!-- <commands> inside a comment is no element -->\n"
    "  <commands>\n"
    "    <command>\n"
    "      <proto>void <name>glA</name></proto>\n"
    "      <param len=\"n&amp;1\">const <ptype>GLchar</ptype> *const*<name>s</name></param>\n"
    "    </command>\n"
    "  </commands>\n"
    "  <text>&#65;&#x42;&#xE9;<!-- split -->C</text>\n"
    "</registry>\n";

// The expected line numbers are counted by hand in kFixture, where most literals end in \n.
// Adding, removing or splitting a line there shifts the numbers checked for <registry>, <type> and
// <text>.
TEST(XmlReader, ReadsElementsAttributesTextAndEntities)
{
    xml::Node root = xml::parse(kFixture, "fixture");
    EXPECT_EQ(root.name, "registry");
    EXPECT_EQ(root.line, 3);
    ASSERT_NE(root.first("comment"), nullptr);
    EXPECT_EQ(root.first("comment")->textContent(), "Copyright & licence");

    // The chained first() calls have no null check between them, so a fixture without <types>
    // would crash here rather than fail. The assertion below covers just the last step.
    const xml::Node *type = root.first("types")->first("type");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->children.empty());  // self-closing
    EXPECT_EQ(type->get("name"), "khr");  // single quotes
    EXPECT_EQ(type->get("note"), "a <b> \"c\" 'd'");
    // XML turns a line break written in an attribute value into a space but keeps one given as a
    // character reference. So "one\ntwo&#10;three" reads as "one two\nthree", with the space from
    // the raw break and the newline from &#10;.
    EXPECT_EQ(type->get("wrapped"), "one two\nthree");
    EXPECT_EQ(type->attribute("missing"), nullptr);
    EXPECT_EQ(type->line, 5);

    // The commented-out <commands> is not read as one.
    EXPECT_EQ(root.elements("commands").size(), 1u);
    const xml::Node *param = root.first("commands")->first("command")->first("param");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->get("len"), "n&1");
    // Mixed content keeps its order: text, <ptype>, text, <name>.
    ASSERT_EQ(param->children.size(), 4u);
    // The size assertion above must stay an ASSERT, since the checks from here on index children 0
    // to 3 and would read past the end of a shorter vector.
    EXPECT_TRUE(param->children[0].isText());
    EXPECT_EQ(param->children[0].text, "const ");
    EXPECT_EQ(param->children[1].name, "ptype");
    EXPECT_EQ(param->children[2].text, " *const*");
    EXPECT_EQ(param->children[3].name, "name");
    // The text of nested elements is joined in document order with nothing added: "const " +
    // "GLchar" + " *const*" + "s". That is why no space stands before the final s.
    EXPECT_EQ(param->textContent(), "const GLchar *const*s");

    // Character references become UTF-8; a comment inside text leaves it whole.
    EXPECT_EQ(root.first("text")->textContent(), "AB\xC3\xA9" "C");
    EXPECT_EQ(root.first("text")->line, 15);
}

// The reader has to refuse a document with an xml::Error that carries three things: the line, a
// message saying what is wrong, and the document name passed to parse() at the front of that
// message.
TEST(XmlReader, RefusesMalformedDocumentsNamingTheLine)
{
    struct Case {
        const char *text;
        int line;
        const char *says;
    } cases[] = {
        {"<a>\n<b>\n</a>", 3, "</a> closes <b>"},
        {"<a>\n<b>text", 2, "<b> (line 2) is never closed"},
        {"<a x=\"1\" x=\"2\"/>", 1, "attribute x twice"},
        {"<a x=1/>", 1, "in quotes"},
        {"<a x=\"1\"y=\"2\"/>", 1, "separated by white space"},
        {"<a>&nbsp;</a>", 1, "unknown entity &nbsp;"},
        {"<a>&#0;</a>", 1, "bad character reference"},
        {"<a>& b</a>", 1, "starts no entity"},
        {"<a x=\"<\"/>", 1, "\"<\" inside an attribute value"},
        {"<a>\n<![CDATA[x]]></a>", 2, "CDATA"},
        {"<a/>\n<b/>", 2, "content after the root element"},
        {"<!-- a -- b -->\n<a/>", 1, "\"--\" inside a comment"},
        {"<a>\n<!-- open", 2, "unterminated comment"},
        {"  ", 1, "no root element"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // EXPECT_THROW could not look inside the exception, hence the try block. ADD_FAILURE
        // records a failure without throwing, so the loop goes on to the remaining cases.
        try {
            xml::parse(c.text, "doc");
            ADD_FAILURE() << "accepted";
        } catch (const xml::Error &e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // rfind with start position 0 can match at the very beginning or not at all, which
            // makes this a test for the prefix "doc:".
            EXPECT_EQ(std::string(e.what()).rfind("doc:", 0), 0u) << e.what();
        }
    }
}

// --- count expressions ------------------------------------------------------

TEST(CountExpr, ParsesPrintsAndEvaluates)
{
    const std::map<std::string, int64_t> values = {
        {"count", 3}, {"bufSize", 64}, {"n", 5}, {"a", 12}, {"b", 6}, {"c", 2}};
    // A name without a value gives nullopt, not 0. The expression must pass that on: missing*2 has
    // no value, where a 0 would look like a real count of no elements.
    CountExpr::Lookup lookup = [&](const std::string &name) -> std::optional<int64_t> {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
    struct Case {
        const char *len;
        // The kind is that of the operation carried out last. Since * and / group from the left,
        // a/b*c is a Product whose left side is a quotient, and count*3/2 is a Quotient whose left
        // side is a product.
        CountExpr::Kind kind;
        // Inside arithmetic a parameter is widened to 64 bits before it is used, so that the
        // printed code does not multiply in 32 bits. A parameter standing alone, a number and the
        // arguments of COMPSIZE are printed as they are.
        const char *cpp;
        const char *java;
        std::optional<int64_t> value;
        // The names expected from parameters(), in the order they appear in the text. They do not
        // depend on whether the expression has a value: count/0 and COMPSIZE(format,type,width)
        // still list theirs.
        std::vector<std::string> reads;
    } cases[] = {
        {"16", CountExpr::Kind::Number, "16", "16", 16, {}},
        {"count", CountExpr::Kind::Parameter, "count", "count", 3, {"count"}},
        {"count*16", CountExpr::Kind::Product, "int64_t(count) * 16", "(long) count * 16", 48, {"count"}},
        {"bufSize / 4", CountExpr::Kind::Quotient, "int64_t(bufSize) / 4", "(long) bufSize / 4", 16,
         {"bufSize"}},
        {"n*2", CountExpr::Kind::Product, "int64_t(n) * 2", "(long) n * 2", 10, {"n"}},
        {"a/b*c", CountExpr::Kind::Product, "int64_t(a) / int64_t(b) * int64_t(c)",
         "(long) a / (long) b * (long) c", 4, {"a", "b", "c"}},
        {"count*3/2", CountExpr::Kind::Quotient, "int64_t(count) * 3 / 2", "(long) count * 3 / 2", 4,
         {"count"}},
        {"a/(b/c)", CountExpr::Kind::Quotient, "int64_t(a) / (int64_t(b) / int64_t(c))",
         "(long) a / ((long) b / (long) c)", 4, {"a", "b", "c"}},
        {"COMPSIZE(format,type,width)", CountExpr::Kind::Compsize, "COMPSIZE(format, type, width)",
         "COMPSIZE(format, type, width)", std::nullopt, {"format", "type", "width"}},
        {"COMPSIZE()", CountExpr::Kind::Compsize, "COMPSIZE()", "COMPSIZE()", std::nullopt, {}},
        {"missing*2", CountExpr::Kind::Product, "int64_t(missing) * 2", "(long) missing * 2",
         std::nullopt, {"missing"}},
        {"count/0", CountExpr::Kind::Quotient, "int64_t(count) / 0", "(long) count / 0", std::nullopt,
         {"count"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.len);
        CountExpr e = CountExpr::parse(c.len);
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.cpp(), c.cpp);
        EXPECT_EQ(e.java(), c.java);
        // The values show the grouping. With a=12, b=6, c=2, a/b*c is 12/6*2 = 4, where 12/(6*2)
        // would be 1; a/(b/c) is 12/3 = 4, where 12/6/2 would be 1. Division is of integers, so
        // count*3/2 is 9/2 = 4. Division by zero yields nullopt.
        EXPECT_EQ(e.evaluate(lookup), c.value);
        EXPECT_EQ(e.parameters(), c.reads);
    }
    // The caller names the parameters, in both languages.
    auto suffixed = [](const std::string &name) { return name + "_"; };
    // The naming function is applied to the name alone and the cast is put around its result,
    // giving (long) count_ and not a renamed cast. The default printing shown in the table above
    // leaves names unchanged.
    EXPECT_EQ(CountExpr::parse("count*4").java(suffixed), "(long) count_ * 4");
    EXPECT_EQ(CountExpr::parse("COMPSIZE(pname)").cpp(suffixed), "COMPSIZE(pname_)");
}

TEST(CountExpr, ProductsThatWouldWrapHaveNoValue)
{
    CountExpr e = CountExpr::parse("count*count");
    // 2^40 * 2^40 is 2^80, far beyond int64_t. Signed overflow is undefined in C++, so evaluate()
    // has to report nullopt rather than hand back a wrapped number that could pass for a small
    // count.
    auto huge = [](const std::string &) -> std::optional<int64_t> { return int64_t(1) << 40; };
    EXPECT_EQ(e.evaluate(huge), std::nullopt);
    auto large32 = [](const std::string &) -> std::optional<int64_t> { return 0x7fffffff; };
    // The largest 32-bit value squared is just under 2^62 and must still be computed exactly, so
    // the limit is 64 bits and not 32. The cast on the left factor keeps the expected value itself
    // from overflowing int.
    EXPECT_EQ(e.evaluate(large32), int64_t(0x7fffffff) * 0x7fffffff);
}

TEST(CountExpr, RefusesWhatIsNoCount)
{
    // Some of these are refused by rule rather than for broken syntax. Sums can be built in code
    // but not read from text, COMPSIZE takes parameter names and not numbers, and the bare word
    // COMPSIZE does not count as a parameter. The last entry is a well-formed number too large for
    // int64_t.
    for (const char *bad : {"", "count*", "*2", "count count", "3x", "a+b", "COMPSIZE(a", "COMPSIZE(a,)",
                            "COMPSIZE", "(count", "count)", "COMPSIZE(2)", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CountExpr::parse(bad), std::invalid_argument);
    }
}

// The binding's own kinds: a dialect names what the tree leaves to a language.
TEST(CountExpr, TheBindingsKindsPrintThroughADialectAndEvaluate)
{
    using C = CountExpr;
    // The wrappers W(), T_ and R_ and the trailing underscore are markers, so the expected strings
    // show which hook produced each part. Naming comes first: widen and table are handed the name
    // with its underscore already on, as in W(uorder_) and T_mapdims(target_).
    CountExpr::Dialect d;
    d.naming = [](const std::string &name) { return name + "_"; };
    d.widen = [](const std::string &v) { return "W(" + v + ")"; };
    d.table = [](const std::string &t, const std::string &key) { return "T_" + t + "(" + key + ")"; };
    d.rule = [](const std::string &rule, const std::vector<std::string> &a) {
        std::string out = "R_" + rule + "(";
        for (size_t i = 0; i < a.size(); i++)
            out += (i ? ", " : "") + a[i];
        return out + ")";
    };
    const std::map<std::string, int64_t> values = {{"uorder", 2}, {"ustride", 3}, {"vorder", 4},
                                                   {"vstride", 9}, {"zero", 0}, {"big", INT64_MAX}};
    CountExpr::Lookup lookup = [&](const std::string &name) -> std::optional<int64_t> {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<int64_t>(it->second);
    };
    // The table is asked by the name of the key parameter, not by its value. That is why dims
    // evaluates to 3 although "target" has no entry in values.
    CountExpr::TableLookup tables = [](const std::string &t, const std::string &key) -> std::optional<int64_t> {
        if (t == "mapdims" && key == "target")
            return 3;
        return std::nullopt;
    };
    auto p = C::parameter;
    // The distance from the first point to the last along one direction, (order - 1) * stride.
    // With uorder 2 and ustride 3 that is 1 * 3 = 3; with vorder 4 and vstride 9 it is 3 * 9 = 27.
    auto offset = [&](const char *order, const char *stride) {
        return C::product(C::difference(p(order), C::number(1)), p(stride));
    };
    C dims = C::table("mapdims", p("target"));
    // A guarded count prints as a conditional that is 0 as soon as one of the listed operands is
    // not positive, and otherwise the inner count. Parentheses enclose the whole conditional, so
    // it can stand inside a larger expression.
    struct Case {
        const char *what;
        C count;
        const char *printed;
        std::optional<int64_t> value;
    } cases[] = {
        {"two-dimensional evaluator points",
         C::guarded(C::sum(C::sum(dims, offset("uorder", "ustride")), offset("vorder", "vstride")),
                    {dims, p("uorder"), p("vorder")}),
         "(T_mapdims(target_) <= 0 || uorder_ <= 0 || vorder_ <= 0 ? 0 : T_mapdims(target_) + "
         "(W(uorder_) - 1) * W(ustride_) + (W(vorder_) - 1) * W(vstride_))",
         3 + 1 * 3 + 3 * 9},
        {"a refused order is no points",
         C::guarded(C::sum(dims, offset("zero", "ustride")), {dims, p("zero")}),
         "(T_mapdims(target_) <= 0 || zero_ <= 0 ? 0 : T_mapdims(target_) + (W(zero_) - 1) * W(ustride_))", 0},
        {"a table entry not known",
         C::guarded(C::table("mapdims", p("other")), {C::table("mapdims", p("other"))}),
         "(T_mapdims(other_) <= 0 ? 0 : T_mapdims(other_))", std::nullopt},
        {"a difference on the right keeps its parentheses",
         C::difference(p("vstride"), C::difference(p("vorder"), C::number(1))), "W(vstride_) - (W(vorder_) - 1)", 6},
        {"a sum that would wrap", C::sum(p("big"), C::number(1)), "W(big_) + 1", std::nullopt},
        {"a rule has no value here",
         C::rule("imageBytes", {C::word("false"), C::number(2), p("uorder")}),
         "R_imageBytes(false, 2, uorder_)", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.count.print(d), c.printed);
        // The first case gives 3 + 3 + 27 = 33. In the difference case 9 - (4 - 1) is 6, where
        // dropping the parentheses would give 9 - 4 - 1 = 4. An unknown table entry stays nullopt
        // even under a guard, and INT64_MAX + 1 has no value either.
        EXPECT_EQ(c.count.evaluate(lookup, tables), c.value);
    }
    // constant() needs no lookup. It gives a value when the count is made of numbers, folding 4 *
    // 4 to 16, and nullopt as soon as a parameter is involved.
    EXPECT_EQ(C::number(16).constant(), 16);
    EXPECT_EQ(C::product(C::number(4), C::number(4)).constant(), 16);
    EXPECT_EQ(p("uorder").constant(), std::nullopt);
}

TEST(CountExpr, RulesAreCallsOnlyWhereTheReaderAllowsThem)
{
    // The flag passed as true lets a name followed by parentheses be read as a rule. Without it
    // the same form throws, as checked below, so a registry len cannot bring in an unknown
    // function by accident.
    CountExpr e = CountExpr::parse("curvePoints(knotCount, stride, 2 * order, type)", true);
    ASSERT_EQ(e.kind(), CountExpr::Kind::Rule);
    EXPECT_EQ(e.name(), "curvePoints");
    // An argument may be an expression of its own, so 2 * order is one operand out of four. It is
    // printed with order widened, while the arguments that are plain names stay bare, and
    // parameters() looks inside it to find order.
    EXPECT_EQ(e.operands().size(), 4u);
    EXPECT_EQ(e.cpp(), "curvePoints(knotCount, stride, 2 * int64_t(order), type)");
    EXPECT_EQ(e.parameters(), (std::vector<std::string>{"knotCount", "stride", "order", "type"}));
    EXPECT_THROW(CountExpr::parse("curvePoints(knotCount)"), std::invalid_argument);
    EXPECT_THROW(CountExpr::parse("curvePoints(knotCount,", true), std::invalid_argument);
    // COMPSIZE keeps its own kind even where rules are allowed, so code that tests for Compsize
    // works with either setting of the flag.
    EXPECT_EQ(CountExpr::parse("COMPSIZE(a, b)", true).kind(), CountExpr::Kind::Compsize);
}

// --- the real gl.xml --------------------------------------------------------

class GlXml : public ::testing::Test {
protected:
    // gl.xml is read and parsed once for the whole suite and shared by its tests. They reach it
    // through const references, so one test cannot change what the next one sees.
    static void SetUpTestSuite() { reg_ = new registry::Registry(registry::readFile(TARVEK_GL_XML)); }
    static void TearDownTestSuite()
    {
        delete reg_;
        reg_ = nullptr;
    }
    static const registry::Registry &reg() { return *reg_; }

    static const registry::Command &command(const char *name)
    {
        // Throwing turns a missing command into a test failure that names it, where a null pointer
        // would crash the whole run. param() below does the same for parameters.
        const registry::Command *c = reg_->command(name);
        if (!c)
            throw std::runtime_error(std::string("gl.xml has no ") + name);
        return *c;
    }
    static const registry::Param &param(const char *cmd, const char *name)
    {
        const registry::Param *p = command(cmd).param(name);
        if (!p)
            throw std::runtime_error(std::string(cmd) + " has no parameter " + name);
        return *p;
    }
    static const std::map<std::string, registry::Availability> &gl()
    {
        // Computed on the first call and kept for later ones. It reads through reg_, so gl() must
        // not be called before SetUpTestSuite has run, for instance from a static initialiser.
        static const auto all = registry::availability(*reg_, "gl");
        return all;
    }
    // at() throws for a command that has no entry under the "gl" API. Tests for absence therefore
    // use gl().count() instead.
    static const registry::Availability &available(const char *name) { return gl().at(name); }

private:
    static registry::Registry *reg_;
};
// A static data member that is not inline needs this definition outside the class. It stays null
// until SetUpTestSuite fills it.
registry::Registry *GlXml::reg_ = nullptr;

TEST_F(GlXml, ShaderSourceTakesAnArrayOfStringsWithLengths)
{
    const registry::Command &c = command("glShaderSource");
    ASSERT_EQ(c.params.size(), 4u);
    const char *names[] = {"shader", "count", "string", "length"};
    const char *types[] = {"GLuint", "GLsizei", "const GLchar *const*", "const GLint *"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.params[i].name, names[i]);
        EXPECT_EQ(c.params[i].type.text, types[i]);
    }
    EXPECT_EQ(c.result.text, "void");
    EXPECT_EQ(c.params[0].objectClass, "shader");

    const registry::CType &s = c.params[2].type;
    EXPECT_EQ(s.base, "GLchar");
    EXPECT_TRUE(s.baseConst);
    // One entry per star, in the order written: the star followed by const gives true, the last
    // one false. The const in front of GLchar is not in this list but in baseConst.
    EXPECT_EQ(s.pointerConst, (std::vector<bool>{true, false}));  // const GLchar *const *
    EXPECT_EQ(c.params[2].len, "count");
    EXPECT_EQ(c.params[3].len, "count");
    // In "const GLint *" the const belongs to the base type, so the single pointer is not const.
    EXPECT_EQ(c.params[3].type.pointerConst, std::vector<bool>{false});
}

TEST_F(GlXml, CountsOfTheRegistryEvaluateAsTheSpecificationSizesThem)
{
    // Any name is answered with 3, so the cases need not say which parameter a len refers to.
    // glUniformMatrix2x3fv, sized count*6, must then give 18.
    auto count = [](const std::string &) -> std::optional<int64_t> { return 3; };
    struct Case {
        const char *command, *param;
        int64_t elements;  // for count (or the like) = 3
    } cases[] = {
        {"glUniformMatrix4fv", "value", 3 * 16},
        {"glUniformMatrix2x3fv", "value", 3 * 6},
        {"glUniform3iv", "value", 3 * 3},
        {"glDeleteBuffers", "buffers", 3},
        {"glGetFloati_v", "data", std::numeric_limits<int64_t>::min()},  // COMPSIZE(target)
        {"glUniform1f", "v0", std::numeric_limits<int64_t>::min()},     // no pointer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.param);
        std::optional<CountExpr> e = param(c.command, c.param).count();
        // The minimum of int64_t marks a case with no number to expect. It accepts both reasons
        // for that: the parameter has no count at all, or it has one that cannot be evaluated.
        if (c.elements == std::numeric_limits<int64_t>::min()) {
            EXPECT_TRUE(!e || !e->evaluate(count));
            continue;
        }
        ASSERT_TRUE(e);
        EXPECT_EQ(e->evaluate(count), c.elements);
    }
    EXPECT_EQ(param("glUniformMatrix4fv", "transpose").type.base, "GLboolean");
    // The loop above would also accept a missing count for this parameter. This line settles that
    // the count exists and is a COMPSIZE.
    EXPECT_EQ(param("glGetFloati_v", "data").count()->kind(), CountExpr::Kind::Compsize);
}

TEST_F(GlXml, EveryLenOfTheRegistryParsesAndNamesParametersOfItsCommand)
{
    // Counted so that the test cannot pass by finding nothing: with an empty command list the loop
    // would check no len and still succeed.
    size_t lens = 0;
    for (const registry::Command &c : reg().commands)
        for (const registry::Param &p : c.params) {
            if (p.len.empty())
                continue;
            ++lens;
            SCOPED_TRACE(c.name + " " + p.name + " len=" + p.len);
            CountExpr e = CountExpr::parse(p.len);
            // The registry sizes with its own parameters, bar a few vendor lines.
            if (c.name.find("NV") == std::string::npos && c.name.find("AMD") == std::string::npos) {
                // A len that is a plain number yields no names and passes here without a lookup.
                // For the others, a name that is not a parameter of the same command would lead to
                // generated code that refers to an undeclared variable.
                for (const std::string &used : e.parameters())
                    EXPECT_NE(c.param(used), nullptr) << used;
            }
        }
    EXPECT_GT(lens, 1000u);
}

TEST_F(GlXml, TypesOfBuffersSyncsCallbacksAndResults)
{
    EXPECT_EQ(param("glBufferData", "size").type.text, "GLsizeiptr");
    EXPECT_EQ(param("glBufferData", "data").type.text, "const void *");
    EXPECT_EQ(param("glBufferData", "data").len, "size");
    EXPECT_EQ(param("glBufferData", "usage").group, "BufferUsageARB");
    EXPECT_EQ(param("glBufferSubData", "offset").type.base, "GLintptr");

    const registry::Command &fence = command("glFenceSync");
    EXPECT_EQ(fence.result.text, "GLsync");
    // GLsync is a pointer type in C, but the star is hidden in its typedef. pointers() counts the
    // stars in the command's own declaration, so code that looks for pointers does not see a sync
    // object as an array.
    EXPECT_EQ(fence.result.pointers(), 0u);
    EXPECT_EQ(param("glClientWaitSync", "timeout").type.base, "GLuint64");

    EXPECT_EQ(command("glGetStringi").result.text, "const GLubyte *");
    EXPECT_EQ(command("glMapBuffer").result.text, "void *");

    EXPECT_EQ(param("glDebugMessageCallback", "callback").type.text, "GLDEBUGPROC");
    // A callback's type text has no star either. What tells it apart from other plain type names
    // is membership in functionTypes, which GLsync, a pointer to a struct, must not have.
    EXPECT_EQ(reg().functionTypes.count("GLDEBUGPROC"), 1u);
    EXPECT_EQ(reg().functionTypes.count("GLsync"), 0u);

    // Aliases name the core twin.
    EXPECT_EQ(command("glActiveTextureARB").alias, "glActiveTexture");
}

TEST_F(GlXml, TraitsOfCommandsBeyondTheClassicSurface)
{
    struct Case {
        const char *command;
        // A pointer to a member of Traits, so one loop can test a different flag in each case
        // through .*c.trait. The cases assert that the flag is set and say nothing of the
        // command's other flags.
        bool registry::Traits::*trait;
    } has[] = {
        {"glShaderSource", &registry::Traits::stringArray},
        {"glGetUniformLocation", &registry::Traits::stringIn},
        {"glGetShaderInfoLog", &registry::Traits::stringOut},
        {"glFenceSync", &registry::Traits::sync},
        {"glWaitSync", &registry::Traits::sync},
        {"glGetInteger64v", &registry::Traits::int64},
        {"glBufferSubData", &registry::Traits::intptr},
        {"glDebugMessageCallback", &registry::Traits::callback},
        {"glMapBufferRange", &registry::Traits::pointerResult},
        {"glGetStringi", &registry::Traits::pointerResult},
        {"glUniformMatrix4fv", &registry::Traits::pointer},
    };
    for (const Case &c : has)
        EXPECT_TRUE(registry::traits(reg(), command(c.command)).*c.trait) << c.command;
    // glUniform4f takes plain numbers, so the flags listed below must equal those of a default
    // Traits. This is the counterpart to the table above, which would also pass if traits() set
    // every flag.
    registry::Traits plain = registry::traits(reg(), command("glUniform4f"));
    registry::Traits none;
    for (auto member : {&registry::Traits::pointer, &registry::Traits::stringIn, &registry::Traits::sync,
                        &registry::Traits::int64, &registry::Traits::callback})
        EXPECT_EQ(plain.*member, none.*member);
    // The string traits are kept apart. A buffer the command writes text into is stringOut and an
    // array of strings is stringArray; neither may also count as a single input string.
    EXPECT_FALSE(registry::traits(reg(), command("glGetShaderInfoLog")).stringIn);
    EXPECT_FALSE(registry::traits(reg(), command("glShaderSource")).stringIn);
}

TEST_F(GlXml, PointersAreSizedByANumberAParameterArithmeticCompsizeOrNothing)
{
    using registry::Sizing;
    struct Case {
        const char *command, *param;
        // The class follows from the form of the len: a number, one parameter name, arithmetic
        // such as count*9, a COMPSIZE, or no len at all.
        Sizing sizing;
    } cases[] = {
        {"glGetBufferPointerv", "params", Sizing::Fixed},        // one pointer
        {"glGetSynciv", "values", Sizing::Parameter},            // count
        {"glUniformMatrix3fv", "value", Sizing::Arithmetic},      // count*9
        {"glGetUniformfv", "params", Sizing::Compsize},          // by the uniform's type
        {"glVertexAttribIPointer", "pointer", Sizing::Compsize},  // size, type, stride
        {"glDrawElementsIndirect", "indirect", Sizing::None},    // a command struct or an offset
    };
    for (const Case &c : cases)
        EXPECT_EQ(registry::sizing(param(c.command, c.param)), c.sizing) << c.command << " " << c.param;
}

TEST_F(GlXml, CommandsBeyondTheClassicSurfaceFallIntoCoreAndCompatibility)
{
    // The cases below point into this object's vectors, so it has to outlive them and must not be
    // modified or moved from while they are in use.
    registry::Beyond12 b = registry::beyond12(reg(), gl());
    // 1.2's imaging subset, which the registry places in 1.4.
    EXPECT_EQ(b.inImaging, (std::vector<std::string>{"glBlendColor", "glBlendEquation"}));
    auto in = [](const std::vector<std::string> &names, const char *name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    struct Case {
        const char *command;
        const std::vector<std::string> *bucket;  // null: not beyond 1.2
    } cases[] = {
        {"glBegin", nullptr},
        {"glColorTable", nullptr},  // the imaging subset's: in GL_ARB_imaging, in no feature
        {"glClientActiveTexture", &b.coreRemoved},
        {"glFogCoordPointer", &b.coreRemoved},
        {"glVertexP2ui", &b.compatibilityOnly},
        {"glGetnMapdv", &b.compatibilityOnly},
        {"glActiveTexture", &b.core},
        {"glBlendFuncSeparate", &b.core},
        {"glShaderSource", &b.core},
        {"glSpecializeShader", &b.core},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // The buckets are compared by address. For glFogCoordPointer, whose bucket is
        // &b.coreRemoved, the name must be in coreRemoved and in neither of the other two. With a
        // null bucket it must be in none of the three, nor in added.
        EXPECT_EQ(in(b.added, c.command), c.bucket != nullptr);
        for (const auto *bucket : {&b.coreRemoved, &b.compatibilityOnly, &b.core})
            EXPECT_EQ(in(*bucket, c.command), bucket == c.bucket);
    }
}

TEST_F(GlXml, EnumsHaveTheirValuesGroupsAndApis)
{
    const registry::Enum *fragment = reg().enumerant("GL_FRAGMENT_SHADER");
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(fragment->number, 0x8B30u);
    EXPECT_NE(std::find(fragment->groups.begin(), fragment->groups.end(), "ShaderType"),
              fragment->groups.end());
    EXPECT_EQ(reg().enumerant("GL_TEXTURE0")->number, 0x84C0u);
    // This value fills all 64 bits, so number has to be an unsigned 64-bit type. GL_INVALID_INDEX
    // below must stay at 32 set bits and not be sign-extended to the same value.
    EXPECT_EQ(reg().enumerant("GL_TIMEOUT_IGNORED")->number, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(reg().enumerant("GL_TIMEOUT_IGNORED")->type, "ull");
    EXPECT_EQ(reg().enumerant("GL_INVALID_INDEX")->number, 0xFFFFFFFFu);
    // EXT_separate_shader_objects: GL reuses GL_CURRENT_PROGRAM, ES has a value of its own.
    EXPECT_EQ(reg().enumerant("GL_ACTIVE_PROGRAM_EXT", "gl")->number, 0x8B8Du);
    // One name can carry different values in different APIs, so the API argument decides which
    // entry is returned. Using the ES value in desktop GL would pass the wrong enum.
    EXPECT_EQ(reg().enumerant("GL_ACTIVE_PROGRAM_EXT", "gles2")->number, 0x8259u);
    EXPECT_EQ(reg().enumerant("GL_NO_SUCH_ENUM"), nullptr);
}

TEST_F(GlXml, FeaturesSayWhatEachVersionAddsAndTheCoreProfileRemoves)
{
    // The features of other APIs are left out, and the rest are compared in the order the registry
    // lists them, so a version out of order fails just like a missing one.
    std::vector<std::string> versions;
    for (const registry::Feature &f : reg().features)
        if (f.api == "gl")
            versions.push_back(f.number.text());
    EXPECT_EQ(versions, (std::vector<std::string>{"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "2.0", "2.1",
                                                  "3.0", "3.1", "3.2", "3.3", "4.0", "4.1", "4.2", "4.3",
                                                  "4.4", "4.5", "4.6"}));
    struct Case {
        const char *command;
        // An empty Version means that the event does not occur. coreRemoved is the first core
        // version without the command, so glBegin with {3, 2} is still in core 3.1. glVertexP2ui
        // has an introduced version but no coreIntroduced, which keeps it out of core altogether.
        Version introduced, coreIntroduced, coreRemoved, coreRestored;
    } cases[] = {
        {"glBegin", {1, 0}, {1, 0}, {3, 2}, {}},
        {"glVertexPointer", {1, 1}, {1, 1}, {3, 2}, {}},
        {"glGetPointerv", {1, 1}, {1, 1}, {3, 2}, {4, 3}},  // back for debug output
        {"glActiveTexture", {1, 3}, {1, 3}, {}, {}},
        {"glClientActiveTexture", {1, 3}, {1, 3}, {3, 2}, {}},
        {"glCreateShader", {2, 0}, {2, 0}, {}, {}},
        {"glGetStringi", {3, 0}, {3, 0}, {}, {}},
        {"glFenceSync", {3, 2}, {3, 2}, {}, {}},
        {"glVertexP2ui", {3, 3}, {}, {}, {}},  // the compatibility profile's only
        {"glDebugMessageCallback", {4, 3}, {4, 3}, {}, {}},
        {"glCreateBuffers", {4, 5}, {4, 5}, {}, {}},
        {"glSpecializeShader", {4, 6}, {4, 6}, {}, {}},
        {"glActiveTextureARB", {}, {}, {}, {}},  // an extension's only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const registry::Availability &a = available(c.command);
        // Versions are compared as text so that a failure prints something like "3.2" and not the
        // raw bytes of a struct.
        EXPECT_EQ(a.introduced.text(), c.introduced.text());
        EXPECT_EQ(a.coreIntroduced.text(), c.coreIntroduced.text());
        EXPECT_EQ(a.coreRemoved.text(), c.coreRemoved.text());
        EXPECT_EQ(a.coreRestored.text(), c.coreRestored.text());
    }
    // inCore() holds from coreIntroduced up to but not including coreRemoved, and again from
    // coreRestored on. For glGetPointerv (1.1, removed 3.2, restored 4.3) that makes 4.2 false and
    // 4.3 true.
    EXPECT_TRUE(available("glBegin").inCore({3, 1}));
    EXPECT_FALSE(available("glGetPointerv").inCore({4, 2}));
    EXPECT_TRUE(available("glGetPointerv").inCore({4, 3}));
    EXPECT_FALSE(available("glBegin").inCore({3, 2}));
    EXPECT_FALSE(available("glVertexP2ui").inCore({4, 6}));
    EXPECT_TRUE(available("glGetStringi").inCore({4, 6}));
    EXPECT_FALSE(available("glGetStringi").inCore({2, 1}));
}

TEST_F(GlXml, ExtensionsNameTheirApisAndWhatTheyRequire)
{
    const registry::Extension *multitexture = reg().extension("GL_ARB_multitexture");
    ASSERT_NE(multitexture, nullptr);
    EXPECT_TRUE(multitexture->supports("gl"));
    EXPECT_FALSE(multitexture->supports("gles2"));
    // The command names are nested two deep, in requirements and then in their command lists, so
    // the result is gathered with |=. The comparison binds tighter than |=, which is why it needs
    // no parentheses.
    bool requiresActiveTexture = false;
    for (const registry::Requirement &r : multitexture->required)
        for (const std::string &c : r.commands)
            requiresActiveTexture |= c == "glActiveTextureARB";
    EXPECT_TRUE(requiresActiveTexture);

    // The same relation seen from the other side: the extension above lists its commands, while
    // here the availability of a command lists the extensions that provide it.
    auto provides = [&](const char *command, const char *extension) {
        const std::vector<std::string> &x = available(command).extensions;
        return std::find(x.begin(), x.end(), extension) != x.end();
    };
    EXPECT_TRUE(provides("glActiveTextureARB", "GL_ARB_multitexture"));
    EXPECT_TRUE(provides("glDebugMessageCallback", "GL_KHR_debug"));
    EXPECT_TRUE(provides("glGenVertexArrays", "GL_ARB_vertex_array_object"));
    EXPECT_TRUE(provides("glCreateBuffers", "GL_ARB_direct_state_access"));
    // OES_vertex_array_object is an ES extension only; glAlphaFuncx is ES 1.0's.
    EXPECT_EQ(gl().count("glGenVertexArraysOES"), 0u);
    EXPECT_EQ(gl().count("glAlphaFuncx"), 0u);
    EXPECT_EQ(gl().count("glGenVertexArrays"), 1u);
    // KHR_debug names its commands with a KHR suffix on ES only.
    EXPECT_EQ(gl().count("glDebugMessageCallbackKHR"), 0u);
    EXPECT_TRUE(reg().extension("GL_KHR_debug")->supports("gles2"));
}

TEST(RegistryReader, ReadsAFixtureAndRefusesWhatItCannotMean)
{
    const char *doc = "<registry>\n"
                      "<types><type>typedef void (<apientry/> *<name>CBPROC</name>)(int);</type></types>\n"
                      "<enums><enum value=\"-2\" name=\"GL_NEG\"/><enum value=\"0x10\" name=\"GL_X\" "
                      "group=\"A,B\"/></enums>\n"
                      "<commands><command><proto>const <ptype>GLubyte</ptype> *<name>glF</name></proto>"
                      "<param><ptype>CBPROC</ptype> <name>cb</name></param>"
                      "<param>void **<name>out</name></param></command></commands>\n"
                      "<feature api=\"gl\" name=\"GL_VERSION_1_0\" number=\"1.0\">"
                      "<require><command name=\"glF\"/></require></feature>\n"
                      "</registry>\n";
    registry::Registry reg = registry::read(xml::parse(doc, "fixture"), "fixture");
    // Negative values are stored in the unsigned field as two's complement, so -2 becomes 2^64 -
    // 2. The cast in the expectation makes the same conversion.
    EXPECT_EQ(reg.enumerant("GL_NEG")->number, static_cast<uint64_t>(-2));
    EXPECT_EQ(reg.enumerant("GL_X")->groups, (std::vector<std::string>{"A", "B"}));
    const registry::Command *f = reg.command("glF");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->result.base, "GLubyte");
    EXPECT_TRUE(f->result.baseConst);
    // "void **" counts two pointers, and the base is not const. The const on glF's result must not
    // carry over to its parameters.
    EXPECT_EQ(f->params[1].type.pointers(), 2u);
    EXPECT_FALSE(f->params[1].type.baseConst);
    EXPECT_EQ(reg.functionTypes.count("CBPROC"), 1u);

    // These documents are well-formed XML that makes no sense as a registry. read() reports them
    // with the same xml::Error as the parser does, so a caller has one type to catch. The count
    // "n*" case also shows that the line comes from the parameter's element and not from the start
    // of the command.
    struct Case {
        const char *doc, *says;
    } bad[] = {
        {"<registry><enums><enum value=\"0x1G\" name=\"GL_Y\"/></enums></registry>", "not a number"},
        {"<registry><enums><enum name=\"GL_Y\"/></enums></registry>", "without value"},
        {"<registry><commands><command><proto>void glG</proto></command></commands></registry>",
         "without a <name>"},
        {"<registry><commands><command><proto>void <name>glG</name></proto>"
         "<param>int <name>a</name></param><param>int <name>a</name></param></command></commands></registry>",
         "two parameters named a"},
        {"<registry><feature api=\"gl\" name=\"V\" number=\"one\"/></registry>", "no version"},
        {"<registry><feature api=\"gl\" name=\"V\" number=\"1.0\"><require><command name=\"glNone\"/>"
         "</require></feature></registry>",
         "unknown command glNone"},
        {"<registry><commands><command><proto>void <name>glG</name></proto>"
         "<param>int * x <name>a</name></param></command></commands></registry>",
         "a type name after a pointer"},
        {"<registry><commands><command><proto>void <name>glG</name></proto>\n"
         "<param len=\"n*\">int *<name>a</name></param></command></commands></registry>",
         "fixture:2: glG a: count \"n*\""},
        {"<other/>", "not <registry>"},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.doc);
        try {
            registry::read(xml::parse(c.doc, "fixture"), "fixture");
            ADD_FAILURE() << "accepted";
        } catch (const xml::Error &e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(RegistryReader, AvailabilityFollowsRemovalAndRestorationButNoSecondRemoval)
{
    // Builds one gl <feature> whose name and number come from the same string: feature("3.2", ...)
    // gives name="V3.2" number="3.2" around the given block.
    auto feature = [](const char *number, const char *block) {
        return std::string("<feature api=\"gl\" name=\"V") + number + "\" number=\"" + number + "\">" +
               block + "</feature>";
    };
    // The closing </registry> is left off and added at each parse, so that a further feature can
    // be appended to the same text below.
    std::string doc = "<registry><commands><command><proto>void <name>glF</name></proto></command>"
                      "</commands>" +
                      feature("1.0", "<require><command name=\"glF\"/></require>") +
                      feature("3.2", "<remove profile=\"core\"><command name=\"glF\"/></remove>") +
                      feature("4.3", "<require profile=\"core\"><command name=\"glF\"/></require>");
    registry::Registry reg = registry::read(xml::parse(doc + "</registry>", "fixture"), "fixture");
    registry::Availability a = registry::availability(reg, "gl").at("glF");
    EXPECT_TRUE(a.inCore({3, 1}));
    EXPECT_FALSE(a.inCore({3, 2}));
    EXPECT_FALSE(a.inCore({4, 2}));
    EXPECT_TRUE(a.inCore({4, 3}));
    EXPECT_TRUE(a.inCore({4, 6}));

    // In core from 1.0, out from 3.2, back from 4.3 and out again from 4.5: one removed and one
    // restored version cannot express that. An answer that ignored 4.5 would claim the command for
    // core 4.6.
    doc += feature("4.5", "<remove profile=\"core\"><command name=\"glF\"/></remove>");
    // Parsed outside EXPECT_THROW on purpose: read() must accept the second removal, and it is
    // availability() that refuses it.
    registry::Registry twice = registry::read(xml::parse(doc + "</registry>", "fixture"), "fixture");
    EXPECT_THROW(registry::availability(twice, "gl"), std::runtime_error);
}

// --- the generated table ----------------------------------------------------

TEST(AvailabilityTable, AnswersByVersionProfileAndExtension)
{
    namespace ga = tarvek::gl_availability;
    auto version = [](ga::Version v) { return std::to_string(v.major) + "." + std::to_string(v.minor); };
    // Extension names are stored once. A command holds a start and a length into
    // commandExtensions, whose entries are indices into extensions, so reaching a name takes two
    // steps.
    auto extensionsOf = [](const ga::Command &c) {
        std::vector<std::string> names;
        for (unsigned i = 0; i < c.extensionCount; ++i)
            names.push_back(ga::extensions[ga::commandExtensions[c.firstExtension + i]]);
        return names;
    };
    struct Case {
        // Versions as text, with "0.0" for an event that does not occur: glBegin has no
        // coreRestored, and glActiveTextureARB comes from extensions and has none of the four.
        const char *name, *introduced, *coreIntroduced, *coreRemoved, *coreRestored;
        const char *extension;  // one of those that provide it, or null
    } cases[] = {
        {"glBegin", "1.0", "1.0", "3.2", "0.0", nullptr},
        {"glGetPointerv", "1.1", "1.1", "3.2", "4.3", "GL_KHR_debug"},
        {"glActiveTexture", "1.3", "1.3", "0.0", "0.0", nullptr},
        {"glActiveTextureARB", "0.0", "0.0", "0.0", "0.0", "GL_ARB_multitexture"},
        {"glGetStringi", "3.0", "3.0", "0.0", "0.0", nullptr},
        {"glVertexP2ui", "3.3", "0.0", "0.0", "0.0", "GL_ARB_vertex_type_2_10_10_10_rev"},
        {"glDebugMessageCallback", "4.3", "4.3", "0.0", "0.0", "GL_KHR_debug"},
        {"glDebugMessageCallbackARB", "0.0", "0.0", "0.0", "0.0", "GL_ARB_debug_output"},
        {"glBindTextureUnit", "4.5", "4.5", "0.0", "0.0", "GL_ARB_direct_state_access"},
        // The imaging subset, an optional part of 1.2 on: the registry has it as an extension.
        {"glColorTable", "0.0", "0.0", "0.0", "0.0", "GL_ARB_imaging"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ga::Command *found = ga::findCommand(c.name);
        // Stops the test on a missing command, because the checks below dereference the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->name, c.name);
        EXPECT_EQ(version(found->introduced), c.introduced);
        EXPECT_EQ(version(found->coreIntroduced), c.coreIntroduced);
        EXPECT_EQ(version(found->coreRemoved), c.coreRemoved);
        EXPECT_EQ(version(found->coreRestored), c.coreRestored);
        // A null extension in the case means that the list must be empty. The message may use x[0]
        // safely, since gtest evaluates the streamed part only when the check fails, and then the
        // list has an entry.
        std::vector<std::string> x = extensionsOf(*found);
        if (c.extension)
            EXPECT_NE(std::find(x.begin(), x.end(), c.extension), x.end());
        else
            EXPECT_TRUE(x.empty()) << x.size() << " extensions, first " << x[0];
    }
    // Not a gl command: unknown, GLES only, or a prefix of one.
    for (const char *absent : {"glNoSuchThing", "glAlphaFuncx", "glDiscardFramebufferEXT", "glActiveTex",
                               "", "glBegin "})
        EXPECT_EQ(ga::findCommand(absent), nullptr) << absent;
}

// If an entry stood out of order, a search relying on the order could miss commands that are in
// the table. The final loop checks the result itself: looking up each name must return the address
// of that very entry.
TEST(AvailabilityTable, IsInTheOrderItsLookupSearches)
{
    namespace ga = tarvek::gl_availability;
    // This counts entries properly only while commands is visible here as an array of known size.
    // It would be wrong for a pointer.
    size_t n = sizeof ga::commands / sizeof ga::commands[0];
    ASSERT_GT(n, 1000u);
    // The comparison is strict, so two entries with the same name fail as well as two in the wrong
    // order. The order is strcmp's, by byte value, in which capitals sort before small letters.
    for (size_t i = 1; i < n; ++i)
        ASSERT_LT(std::strcmp(ga::commands[i - 1].name, ga::commands[i].name), 0) << ga::commands[i].name;
    for (size_t i = 1; i < sizeof ga::extensions / sizeof ga::extensions[0]; ++i)
        ASSERT_LT(std::strcmp(ga::extensions[i - 1], ga::extensions[i]), 0) << ga::extensions[i];
    // Every command is found where it stands.
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(ga::findCommand(ga::commands[i].name), &ga::commands[i]) << ga::commands[i].name;
}

} // namespace
