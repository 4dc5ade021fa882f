// The registry front end over the real gl.xml, catalogue and directives: what
// the model says of entry points whose facts the GL specification fixes, and
// the Java shapes and JNI names the emitters take from it.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue_reader.h"
#include "registry_front.h"
#include "xml_reader.h"

using namespace glgen;

namespace {

// Checks the catalogue built from the registry, the classic catalogue and the directives against
// facts stated by hand. The suite loads the three models once and shares them among its tests,
// which look entries up by name and compare versions, counts, Java declarations and JNI names. A
// lookup that must succeed throws when it fails, so a missing entry fails its own test with a
// readable message. The last test stands apart from the fixture and feeds a small registry of its
// own to the enum naming.
class Modern : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the modern catalogue is read from both the registry and the classic
        // catalogue, so those two must exist first.
        reg_ = new registry::Registry(registry::readFile(TARVEK_GL_XML));
        classic_ = new Catalogue(readCatalogue(TARVEK_CATALOGUE, TARVEK_GL_INCLUDE));
        modern_ = new Catalogue(readModern(*reg_, TARVEK_GL_XML, *classic_, TARVEK_DIRECTIVES));
        // The JNI export names expected below contain this class, with its slash turned into an
        // underscore.
        modern_->javaClass = "tarvek/GLModernKoxJNI";
    }
    static void TearDownTestSuite()
    {
        delete modern_;
        delete classic_;
        delete reg_;
    }

    // Returns null for an absent name, because some tests assert that very absence. The pointer
    // leads into modern_ and lives as long as it does.
    static const Function *function(const std::string &name)
    {
        for (const Function &f : modern_->functions)
            if (f.name == name)
                return &f;
        return nullptr;
    }
    // For tests that need the entry: the exception is reported by gtest as a failure of that test,
    // where a null pointer would crash the run.
    static const Function &must(const std::string &name)
    {
        const Function *f = function(name);
        if (!f)
            throw std::runtime_error(name + " is not in the modern catalogue");
        return *f;
    }
    static const Param &param(const Function &f, const std::string &name)
    {
        for (const Param &p : f.params)
            if (p.name == name)
                return p;
        throw std::runtime_error(f.name + " has no parameter " + name);
    }
    // One string for each Java overload the function gets, as the emitters would declare it.
    static std::vector<std::string> declarations(const std::string &name)
    {
        std::vector<std::string> out;
        for (const JavaMethod &m : javaMethods(*modern_, must(name)))
            out.push_back(m.declaration());
        return out;
    }
    // Filters the natives of the whole catalogue and keeps their order, on which the
    // glDrawElements check by index depends.
    static std::vector<Native> nativesOf(const std::string &name)
    {
        std::vector<Native> out;
        for (const Native &n : natives(*modern_))
            if (n.f->name == name)
                out.push_back(n);
        return out;
    }

    // Static because the suite's setup is static and its results outlive each single test's
    // fixture object.
    static registry::Registry *reg_;
    static Catalogue *classic_;
    static Catalogue *modern_;
};

registry::Registry *Modern::reg_ = nullptr;
Catalogue *Modern::classic_ = nullptr;
Catalogue *Modern::modern_ = nullptr;

// Compares whole strings, so a declaration must match in its parameter names and spacing too.
bool has(const std::vector<std::string> &v, const std::string &s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(Modern, ProfilesAndVersionsFollowTheFeatures)
{
    // An empty string stands for no such version: never in the core profile, never removed or
    // never restored.
    struct Row {
        const char *name, *version, *coreVersion, *removed, *restored;
        bool inCore, classic;
    };
    const Row rows[] = {
        // Removed from the core profile in 3.2, back in it from 4.3.
        {"glGetPointerv", "1.1", "1.1", "3.2", "4.3", true, true},
        {"glDrawElements", "1.1", "1.1", "", "", true, true},
        {"glClear", "1.0", "1.0", "", "", true, true},
        {"glCreateShader", "2.0", "2.0", "", "", true, false},
        {"glFogCoordPointer", "1.4", "1.4", "3.2", "", false, false},
        // Only ever in the compatibility profile.
        {"glVertexP2ui", "3.3", "", "", "", false, false},
        {"glSpecializeShader", "4.6", "4.6", "", "", true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const Function &f = must(r.name);
        EXPECT_EQ(f.version, r.version);
        EXPECT_EQ(f.coreVersion, r.coreVersion);
        EXPECT_EQ(f.coreRemoved, r.removed);
        EXPECT_EQ(f.coreRestored, r.restored);
        // Membership follows from the three core fields. glGetPointerv was removed in 3.2 but
        // restored in 4.3, so it is in; glFogCoordPointer was removed and not restored, so it is
        // out; glVertexP2ui has no core version at all.
        EXPECT_EQ(f.inCore(), r.inCore);
        EXPECT_EQ(f.classic, r.classic);
    }
    // The classic entry points the core profile lacks stay GLFunc's alone.
    EXPECT_EQ(function("glBegin"), nullptr);
    EXPECT_EQ(function("glVertexPointer"), nullptr);
}

TEST_F(Modern, TheMappingsAreLeftOutWithTheirReason)
{
    for (const char *name : {"glMapBuffer", "glMapBufferRange", "glMapNamedBuffer", "glMapNamedBufferRange",
                             "glGetBufferPointerv", "glGetNamedBufferPointerv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(function(name), nullptr);
        // Asserted, not just expected, because at() on the next line would throw for a missing
        // name.
        ASSERT_TRUE(modern_->leftOut.count(name));
        EXPECT_NE(modern_->leftOut.at(name).find("unmap"), std::string::npos);
    }
    // Pins the total, so that a further entry point left out by the directives or the reader does
    // not go unnoticed.
    EXPECT_EQ(modern_->leftOut.size(), 6u);
    EXPECT_NE(function("glUnmapBuffer"), nullptr);
}

TEST_F(Modern, CountsComeFromTheLenTheDirectivesAndTheTables)
{
    // The args are the values of the call's own parameters that the size expression may ask for,
    // and elements is the result expected from them.
    struct Row {
        const char *function, *param;
        std::vector<std::pair<const char *, int64_t>> args;
        int64_t elements;
    };
    // Three 4x4 matrices hold 3 * 16 = 48 floats, two ivec3 hold 6 ints and two viewports hold 2 *
    // 4 = 8 floats. For glGetnMapdv the size is in bytes, so 80 become 10 doubles of 8 bytes. The
    // glBufferData row exceeds 32 bits and would come out wrong if the evaluation narrowed it.
    const Row rows[] = {
        {"glUniformMatrix4fv", "value", {{"count", 3}}, 48},
        {"glUniform3iv", "value", {{"count", 2}}, 6},
        {"glGetShaderInfoLog", "infoLog", {{"bufSize", 100}}, 100},
        {"glGetShaderInfoLog", "length", {}, 1},
        {"glViewportArrayv", "v", {{"count", 2}}, 8},
        {"glGetnMapdv", "v", {{"bufSize", 80}}, 10},
        {"glDrawArraysIndirect", "indirect", {}, 16},
        {"glBufferData", "data", {{"size", 5000000000LL}}, 5000000000LL},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.function) + " " + r.param);
        const Param &p = param(must(r.function), r.param);
        ASSERT_TRUE(p.size);
        // The callback supplies parameter values by name and answers nullopt for a name the row
        // does not list.
        std::optional<int64_t> n = p.size->evaluate([&](const std::string &name) -> std::optional<int64_t> {
            for (const auto &a : r.args)
                if (name == a.first)
                    return a.second;
            return std::nullopt;
        });
        ASSERT_TRUE(n);
        EXPECT_EQ(*n, r.elements);
    }
    // The catalogue's get table serves the 64-bit and indexed getters.
    EXPECT_EQ(param(must("glGetInteger64v"), "data").table, "get");
    EXPECT_EQ(param(must("glGetIntegeri_v"), "data").table, "get");
    const PnameTable &program = modern_->tables.at(param(must("glGetProgramiv"), "params").table);
    // Gives -1 for a name missing from the table, which no expected count equals, so an absent
    // entry fails the comparison.
    auto count = [&](const std::string &pname) {
        for (const auto &e : program.entries)
            if (e.first == pname)
                return e.second;
        return -1L;
    };
    // A work group size has an x, y and z part.
    EXPECT_EQ(count("GL_COMPUTE_WORK_GROUP_SIZE"), 3);
    EXPECT_EQ(count("GL_LINK_STATUS"), 1);
    // A value whose count follows its object asks the object's count of it.
    const PnameTable &block = modern_->tables.at(param(must("glGetActiveUniformBlockiv"), "params").table);
    auto asked = std::find_if(block.asked.begin(), block.asked.end(),
                              [](const auto &a) { return a.first == "GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES"; });
    ASSERT_NE(asked, block.asked.end());
    // The count is obtained by calling the same getter again with another pname, which returns how
    // many indices there will be.
    EXPECT_EQ(asked->second.java(), "glGetActiveUniformBlockiv(program, uniformBlockIndex, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS)");
    // The third argument is a constant's name and not one of the caller's parameters, hence the
    // Word kind.
    EXPECT_EQ(asked->second.operands().at(2).kind(), CountExpr::Kind::Word);
    // A name whose count can be asked for must not be listed as refused as well.
    EXPECT_FALSE(has(block.refused, "GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES"));
    // A uniform's value: at most a dmat4's, whatever the registry's len says.
    for (const char *getter : {"glGetUniformfv", "glGetnUniformdv"}) {
        const Param &value = param(must(getter), "params");
        EXPECT_EQ(value.count, Count::AtMost) << getter;
        // A 4x4 matrix has 16 components, the upper bound for a single uniform.
        EXPECT_EQ(value.fixed, 16) << getter;
    }
    EXPECT_EQ(param(must("glGetVertexAttribfv"), "params").table, "vertexattrib");
}

TEST_F(Modern, TheRegistrysKindsTakeTheirJavaShapes)
{
    const Function &sync = must("glClientWaitSync");
    // A sync object is a pointer in C and crosses to Java as a long, as the declarations below
    // show.
    EXPECT_EQ(param(sync, "sync").kind, Kind::Sync);
    EXPECT_TRUE(has(declarations("glClientWaitSync"), "int glClientWaitSync(long sync, int flags, long timeout)"));
    EXPECT_TRUE(has(declarations("glFenceSync"), "long glFenceSync(int condition, int flags)"));
    EXPECT_TRUE(has(declarations("glGetStringi"), "String glGetStringi(int name, int index)"));
    EXPECT_TRUE(has(declarations("glGetUniformLocation"), "int glGetUniformLocation(int program, String name)"));
    EXPECT_TRUE(has(declarations("glObjectPtrLabel"), "void glObjectPtrLabel(long ptr, int length, String label)"));
    EXPECT_TRUE(has(declarations("glDebugMessageCallback"), "void glDebugMessageCallback(GLDebugListener callback)"));

    std::vector<std::string> source = declarations("glShaderSource");
    EXPECT_TRUE(has(source, "void glShaderSource(int shader, int count, String[] string, int[] length)"));
    // The varargs form drops count and length, which the array of strings can supply by itself.
    EXPECT_TRUE(has(source, "void glShaderSource(int shader, String... string)"));
    EXPECT_TRUE(param(must("glShaderSource"), "length").nullable);

    // Four forms are expected: arrays, NIO buffers, a String with the caller's buffer size and a
    // String that needs no size from the caller.
    std::vector<std::string> log = declarations("glGetShaderInfoLog");
    EXPECT_TRUE(has(log, "void glGetShaderInfoLog(int shader, int bufSize, int[] length, byte[] infoLog)"));
    EXPECT_TRUE(has(log, "void glGetShaderInfoLog(int shader, int bufSize, java.nio.IntBuffer length, "
                         "java.nio.ByteBuffer infoLog)"));
    EXPECT_TRUE(has(log, "String glGetShaderInfoLog(int shader, int bufSize)"));
    EXPECT_TRUE(has(log, "String glGetShaderInfoLog(int shader)"));
    // Two strings, or none with a length pointer: no String form.
    for (const std::string &d : declarations("glGetDebugMessageLog"))
        EXPECT_EQ(d.find("String glGetDebugMessageLog"), std::string::npos) << d;

    std::vector<std::string> data = declarations("glBufferData");
    // The untyped data pointer takes typed arrays as well as any NIO buffer, while size stays a
    // long beside them.
    EXPECT_TRUE(has(data, "void glBufferData(int target, long size, float[] data, int usage)"));
    EXPECT_TRUE(has(data, "void glBufferData(int target, long size, java.nio.Buffer data, int usage)"));
}

TEST_F(Modern, EachShapeIsANativeOfItsOwnJniName)
{
    // The letter tells apart the array natives of one function by element type; it is 0 where the
    // shape alone identifies the row.
    struct Row {
        const char *function;
        Shape shape;
        char letter;
        const char *descriptor;
        const char *exportName;
    };
    // In JNI names a slash becomes _, a semicolon _2 and an opening bracket _3, so [F ends up as
    // _3F. Overloaded natives append two underscores and their argument types; glFenceSync has one
    // native only and keeps the short name. The String array of glShaderSource crosses as
    // byte[][], seen as [[B.
    const Row rows[] = {
        {"glUniformMatrix4fv", Shape::Array, 0, "(IIZ[F)V", "Java_tarvek_GLModernKoxJNI_glUniformMatrix4fv__IIZ_3F"},
        {"glUniformMatrix4fv", Shape::Buffer, 0, "(IIZJ)V", "Java_tarvek_GLModernKoxJNI_glUniformMatrix4fv__IIZJ"},
        // A kept pointer's buffer crosses with its address.
        {"glVertexAttribPointer", Shape::Buffer, 0, "(IIIZILjava/nio/Buffer;J)V",
         "Java_tarvek_GLModernKoxJNI_glVertexAttribPointer__IIIZILjava_nio_Buffer_2J"},
        {"glVertexAttribPointer", Shape::Offset, 0, "(IIIZIJ)V",
         "Java_tarvek_GLModernKoxJNI_glVertexAttribPointer__IIIZIJ"},
        {"glVertexAttribPointer", Shape::Array, 'F', "(IIIZI[F)V",
         "Java_tarvek_GLModernKoxJNI_glVertexAttribPointer__IIIZI_3F"},
        {"glShaderSource", Shape::Array, 0, "(II[[B[I)V", "Java_tarvek_GLModernKoxJNI_glShaderSource__II_3_3B_3I"},
        {"glFenceSync", Shape::Array, 0, "(II)J", "Java_tarvek_GLModernKoxJNI_glFenceSync"},
        {"glDebugMessageCallback", Shape::Array, 0, "(Ltarvek/GLDebugListener;)V",
         "Java_tarvek_GLModernKoxJNI_glDebugMessageCallback"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.function) + " " + r.descriptor);
        // Without this flag a row that matches no native would pass, since the loop would simply
        // compare nothing.
        bool found = false;
        for (const Native &n : nativesOf(r.function)) {
            if (n.shape != r.shape || n.letter != r.letter)
                continue;
            found = true;
            EXPECT_EQ(n.descriptor(), r.descriptor);
            EXPECT_EQ(n.exportName(modern_->javaClass), r.exportName);
        }
        EXPECT_TRUE(found);
    }
    // A classic entry point's array forms are GLFuncKoxJNI's natives: the
    // modern class has its buffer and offset forms only.
    std::vector<Native> draw = nativesOf("glDrawElements");
    // Asserted first because the two elements are then read by index.
    ASSERT_EQ(draw.size(), 2u);
    EXPECT_EQ(draw[0].shape, Shape::Buffer);
    EXPECT_EQ(draw[1].shape, Shape::Offset);
    EXPECT_EQ(param(must("glDrawElements"), "indices").offsetTarget, "GL_ELEMENT_ARRAY_BUFFER");
    EXPECT_TRUE(has(declarations("glDrawElements"), "void glDrawElements(int mode, int count, int type, long indices)"));
    // The Java declaration of the short[] form still exists here, even though the list above holds
    // no array native for it.
    EXPECT_TRUE(has(declarations("glDrawElements"), "void glDrawElements(int mode, int count, int type, short[] indices)"));
}

TEST_F(Modern, ParametersCarryTheRegistrysGroupAndClass)
{
    const Function &f = must("glGetProgramiv");
    // The object class says what kind of GL object a name refers to, while the group says which
    // constants an enum parameter accepts.
    EXPECT_EQ(param(f, "program").objectClass, "program");
    EXPECT_EQ(param(f, "pname").group, "ProgramPropertyARB");
    EXPECT_EQ(param(must("glTexImage2D"), "target").group, "TextureTarget");
}

TEST_F(Modern, ClassicFunctionsTakeTheRegistrysFactsByPosition)
{
    // Works on a copy, because addRegistryFacts changes the catalogue it is given and classic_ is
    // shared by the whole suite.
    Catalogue classic = *classic_;
    addRegistryFacts(*reg_, classic);
    // The explicit return type keeps this a reference into the local copy; without it the lambda
    // would return a copied Function.
    auto find = [&](const std::string &name) -> const Function & {
        for (const Function &f : classic.functions)
            if (f.name == name)
                return f;
        throw std::runtime_error(name + " is not in the classic catalogue");
    };
    // gl.h names it mode, the registry buf.
    EXPECT_EQ(find("glDrawBuffer").params.at(0).group, "DrawBufferMode");
    EXPECT_EQ(find("glBegin").params.at(0).group, "PrimitiveType");
    EXPECT_EQ(find("glGetError").resultGroup, "ErrorCode");
    // A GLboolean's group names no constants.
    EXPECT_EQ(find("glIsEnabled").resultGroup, "");
}

// The names of a value that several names of a group share, by a registry of
// their versions, profiles and extensions.
TEST(EnumGroups, OneNameAValueByProfileVersionAndSuffix)
{
    // Each value from 0x1 to 0x5 sets up one tie between names, settled by the features and
    // suffixes further down. For 0x3, GL_Q enters in 1.0, leaves the core profile in 3.2 and
    // returns in 4.0, while GL_R is only ever in the compatibility profile. GL_ES_ONLY belongs to
    // another API and GL_WIDE does not fit a 32-bit key, so neither may appear in the result.
    const char *doc =
        "<registry><enums>\n"
        "<enum value=\"0x1\" name=\"GL_A_EXT\" group=\"G\"/>"
        "<enum value=\"0x1\" name=\"GL_B\" group=\"G\"/>"
        "<enum value=\"0x1\" name=\"GL_C\" group=\"G,M\"/>\n"
        "<enum value=\"0x2\" name=\"GL_P\" group=\"G\"/>"
        "<enum value=\"0x2\" name=\"GL_P2\" group=\"G\"/>\n"
        "<enum value=\"0x3\" name=\"GL_Q\" group=\"G\"/>"
        "<enum value=\"0x3\" name=\"GL_R\" group=\"G\"/>\n"
        "<enum value=\"0x4\" name=\"GL_S_ARB\" group=\"G\"/>"
        "<enum value=\"0x4\" name=\"GL_S_EXT\" group=\"G\"/>"
        "<enum value=\"0x4\" name=\"GL_S\" group=\"G\"/>\n"
        "<enum value=\"0x5\" name=\"GL_U_ARB\" group=\"G\"/>"
        "<enum value=\"0x5\" name=\"GL_U_EXT\" group=\"G\"/>\n"
        "<enum value=\"0x6\" name=\"GL_ES_ONLY\" group=\"G\" api=\"gles2\"/>"
        "<enum value=\"0x100000000\" name=\"GL_WIDE\" group=\"G\" type=\"ull\"/>"
        "<enum value=\"0x0\" name=\"GL_OK\" group=\"S\"/>"
        "<enum value=\"0x7\" name=\"GL_ELSEWHERE\" group=\"H\"/>\n"
        "</enums>\n"
        "<feature api=\"gl\" name=\"GL_VERSION_1_0\" number=\"1.0\"><require>"
        "<enum name=\"GL_B\"/><enum name=\"GL_P\"/><enum name=\"GL_Q\"/><enum name=\"GL_OK\"/>"
        "</require></feature>\n"
        "<feature api=\"gl\" name=\"GL_VERSION_1_2\" number=\"1.2\"><require>"
        "<enum name=\"GL_C\"/><enum name=\"GL_P2\"/></require>"
        "<require profile=\"compatibility\"><enum name=\"GL_R\"/></require></feature>\n"
        "<feature api=\"gl\" name=\"GL_VERSION_3_2\" number=\"3.2\"><remove profile=\"core\">"
        "<enum name=\"GL_B\"/><enum name=\"GL_Q\"/></remove></feature>\n"
        "<feature api=\"gl\" name=\"GL_VERSION_4_0\" number=\"4.0\"><require>"
        "<enum name=\"GL_Q\"/></require></feature>\n"
        "<extensions><extension name=\"GL_EXT_one\" supported=\"gl\"/>"
        "<extension name=\"GL_ARB_two\" supported=\"gl\"/></extensions>\n"
        "</registry>\n";
    registry::Registry reg = registry::read(xml::parse(doc, "fixture"), "fixture");
    Catalogue cat;
    Function f;
    f.name = "glF";
    // Group S is reached only through the function's result, which shows that results count as
    // well as parameters.
    f.resultGroup = "S";
    // M has a single member, shared with G, and Unlisted has no constant in the registry at all.
    for (const char *group : {"G", "M", "Unlisted"}) {
        Param p;
        p.name = group;
        p.glType = "GLenum";
        p.group = group;
        f.params.push_back(p);
    }
    Param array;  // an array's group names nothing to print
    array.kind = Kind::Array;
    array.glType = "GLenum";
    array.group = "H";
    f.params.push_back(array);
    cat.functions.push_back(f);

    const auto groups = enumGroups(reg, {&cat});
    // The map is compared as a whole, so an extra value in group G would fail the test just like a
    // wrong name.
    const std::map<uint32_t, std::string> g = {
        {0x1, "GL_C"},       // the core profile's, over the older GL_B it removed
        {0x2, "GL_P2"},      // both core: the later version's
        {0x3, "GL_Q"},       // removed, then required again: core over the compatibility profile's
        {0x4, "GL_S"},       // no version: without a vendor's suffix
        {0x5, "GL_U_ARB"},   // otherwise the first
    };
    EXPECT_EQ(groups.at("G"), g);
    // GL_C lists two groups, G and M, and has to be found under both.
    EXPECT_EQ(groups.at("M"), (std::map<uint32_t, std::string>{{0x1, "GL_C"}}));
    EXPECT_EQ(groups.at("S"), (std::map<uint32_t, std::string>{{0x0, "GL_OK"}}));
    // A group without constants gets no entry, not an empty map.
    EXPECT_EQ(groups.count("Unlisted"), 0u);
    // H does have a constant, but only an array parameter uses it, so it is not collected.
    EXPECT_EQ(groups.count("H"), 0u);
}

} // namespace
