// The C++ side: the natives, their counts, the export list, the header proof.
#include "emitters.h"

#include <algorithm>

namespace glgen {

namespace {

std::string tableFunction(const std::string &table)
{
    return "tarvek_count_" + table;
}

const std::string &argName(const Function &f, int index)
{
    return f.params.at(index).javaName;
}

// How the natives write a count: jlong arithmetic over the JNI arguments,
// the generated tables of gl_counts.h, the library's pixel and state rules.
// A pixel dimension the GL answers gets its query's cache declared into decls.
CountExpr::Dialect cppDialect(const Function &f, const Param &p, std::string *decls)
{
    CountExpr::Dialect d;
    d.naming = [&f](const std::string &name) { return f.javaNameOf(name); };
    d.widen = [](const std::string &v) { return "(jlong)" + v; };
    d.table = [](const std::string &table, const std::string &key) {
        return tableFunction(table) + "(" + key + ")";
    };
    d.rule = [&f, &p, decls](const std::string &rule, const std::vector<std::string> &a) {
        auto called = [&a](const std::string &name) { return CountExpr::called(name, a); };
        if (rule == "state")
            return "tarvek::stateValue(tarvek_state_" + a.at(0) + "(" + a.at(1) + "))";
        if (rule == "mapValues")
            return called("tarvek::mapValues");
        if (rule == "imageBytes" || rule == "texImageBytes" || rule == "atLeastOne")
            return called("tarvek::pixels::" + rule);
        if (rule == "targetParameter" && decls) {
            std::string cache = "query_" + p.javaName + "_" + std::to_string(std::count(decls->begin(), decls->end(), '\n'));
            *decls += "    static std::atomic<tarvek::pixels::TargetQuery> " + cache + "{nullptr};\n";
            return "tarvek::pixels::targetParameter(" + cache + ", \"" + a.at(0) + "\", " + a.at(1) + ", " +
                   a.at(2) + ")";
        }
        fail(f.where, p.name + ": no native form of the count rule " + rule);
    };
    return d;
}

// The count in GL elements (untyped data: bytes), as a jlong expression.
std::string glCount(const Function &f, const Param &p, std::string *decls = nullptr)
{
    if (!p.size)
        fail(f.where, p.name + " has no count from its arguments");
    return p.size->print(cppDialect(f, p, decls));
}

// The one GL call, with each array's pointer from pointer(param).
template <typename Pointer>
std::string entryCall(const Function &f, Pointer pointer)
{
    std::string call;
    for (size_t i = 0; i < f.params.size(); i++) {
        const Param &p = f.params[i];
        call += (i ? ", " : "") + std::string("(") + p.cType + ")" +
                (p.isArray() ? pointer(p) : p.javaName);
    }
    return "entry(" + call + ")";
}

const PnameTable *openTable(const Catalogue &cat, const Param &p)
{
    if (p.count != Count::ByPname)
        return nullptr;
    const PnameTable &t = cat.tables.at(p.table);
    return t.open ? &t : nullptr;
}

// The paths that give the GL memory of the library's handle one array and no result.
void requireOnlyArrayAndNoResult(const Function &f, const Param &only, const std::string &what)
{
    for (const Param &q : f.params)
        if (q.isArray() && &q != &only)
            fail(f.where, f.name + ": " + what + " in a call with another array");
    if (f.result != Result::Void)
        fail(f.where, f.name + ": " + what + " in a call with a result");
}

// A value that an open table does not count: the GL gets a block of the
// library's, and the Java array gives or takes its own length's worth. Off the
// path of the listed values, whose cost stays one comparison.
std::string emitBlockPath(const Native &n, const Param &p, const PnameTable &t)
{
    const Function &f = *n.f;
    requireOnlyArrayAndNoResult(f, p, "an open pnames table");
    const std::string value = argName(f, p.countArgs.at(0));
    const std::string block = "block_" + p.javaName;
    std::string out = "    if (__builtin_expect(count_" + p.javaName + " < 0, 0)) {\n";
    out += "        tarvek::DebugDeferral<true> deferral_" + p.javaName + "(env);\n";
    out += std::string("        tarvek::Block<") + jniElementOfLetter(n.elementLetter(p)) + "> " + block + ";\n";
    out += "        if (!" + block + ".take(env, " + p.javaName + ", " + (p.input ? "true" : "false") +
           ", count_" + p.javaName + ", tarvek_state_" + t.name + "(" + value + "), " +
           "tarvek_block_" + t.name + ", (jint)" + value + ", \"" + f.name + "\", \"" + p.javaName +
           "\"))\n            return;\n";
    out += "        " + entryCall(f, [&](const Param &) { return block + ".get()"; }) + ";\n";
    out += "        " + block + ".give(env, " + p.javaName + ");\n        return;\n    }\n";
    return out;
}

std::string missingResult(const Function &f)
{
    switch (f.result) {
    case Result::Void: return "";
    case Result::Boolean: return " JNI_FALSE";
    case Result::Int:
    case Result::Long:
    case Result::Sync: return " 0";
    case Result::String: return " nullptr";
    }
    return "";
}

std::string jniParams(const Native &n, bool envUsed)
{
    std::string out = std::string("JNIEnv *") + (envUsed ? "env" : "") + ", jobject";
    for (const Param &p : n.f->params)
        out += ", " + n.jniType(p) + " " + p.javaName;
    return out;
}

std::string lentName(const Param &p)
{
    return "lent_" + p.javaName;
}

std::string emitLinked(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    std::string call;
    for (size_t i = 0; i < f.params.size(); i++)
        call += (i ? ", " : "") + std::string("(") + f.params[i].cType + ")" + f.params[i].javaName;
    return "JNIEXPORT " + n.jniResult() + " JNICALL " + n.exportName(cat.javaClass) + "(" + jniParams(n, true) +
           ")\n{\n    tarvek::DebugDeferral<true> deferral(env);\n    const GLubyte *text = " + f.name + "(" + call +
           ");\n    return env->NewStringUTF(text ? (const char *)text : _gl_n_a_string);\n}\n\n";
}

// Hands the bound entry point and the JNI arguments to tarvek::hand.
std::string emitHandCall(const Native &n)
{
    std::string out = "    return tarvek::hand::" + n.f->name +
                      "(env, reinterpret_cast<TarvekGLProc>(entry)";
    for (const Param &p : n.f->params)
        out += ", " + p.javaName;
    if (n.letter)
        out += std::string(", '") + n.letter + "'";
    return out + ");\n";
}

// Refuses a pixel array that the transfer would overrun, before any pin.
std::string pixelCheck(const Native &n, const Param &p, const std::string &missing)
{
    const Function &f = *n.f;
    std::string decls;
    std::string bytes = glCount(f, p, &decls);
    return decls + "    if (!tarvek::pixels::holds(env, " + p.javaName + ", " + bytes + ", " +
           std::to_string(letterSize(n.elementLetter(p))) + ", " + (p.nullable ? "true" : "false") +
           ", \"" + f.name + "\", \"" + p.javaName + "\", " + pixelFormat(f, p) + ", " + pixelType(f, p) + "))\n        return" +
           missing + ";\n";
}

// A pointer the GL keeps for a client array: the GL gets the library's memory
// of a binding of the Java array in its place (gl/kept_pointers.h).
std::string emitKeptPointerCall(const Native &n, const Param &kept)
{
    const Function &f = *n.f;
    requireOnlyArrayAndNoResult(f, kept, "a kept pointer");
    // The format the call gives, so that the state need not ask the GL for it
    // where the call evidently took it; -1 where the call has no such argument.
    auto arg = [&](const char *name) {
        for (const Param &p : f.params)
            if (p.name == name)
                return "jint(" + p.javaName + ")";
        return std::string("-1");
    };
    return "    tarvek::hand::setPointer(env, \"" + f.name + "\", \"" + kept.javaName + "\", {" +
           arg("size") + ", " + arg("type") + ", " + arg("stride") + "}, " + kept.javaName + ", '" +
           n.elementLetter(kept) + "', [&](const void *memory) {\n        " +
           entryCall(f, [](const Param &) { return std::string("memory"); }) + ";\n    });\n";
}

// Length checks, pins, the one call, releases, the result.
std::string emitMarshalledCall(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    const std::string missing = missingResult(f);
    std::string out;
    for (const Param &p : f.params) {
        if (p.isArray() && p.pixels())
            out += pixelCheck(n, p, missing);
        if (!p.isArray() || !(p.checked() || p.queried()))
            continue;
        std::string need = neededElements(n, p);
        if (const PnameTable *t = openTable(cat, p)) {
            out += "    const jlong count_" + p.javaName + " = " + need + ";\n" + emitBlockPath(n, p, *t);
            need = "count_" + p.javaName;
        }
        out += std::string("    if (!tarvek::") + (p.nullable ? "hasLength" : "hasElements") +
               "(env, " + p.javaName + ", " + need + ", \"" + f.name + "\", \"" +
               p.javaName + "\"))\n        return" + missing + ";\n";
    }
    std::vector<const Param *> arrays;
    for (const Param &p : f.params) {
        if (!p.isArray())
            continue;
        if (p.kind == Kind::UntypedArrayOfArrays)
            fail(f.where, f.name + ": an array of arrays needs [hand]");
        out += std::string("    tarvek::") + (p.input ? "In" : "Out") + "<" +
               jniElementOfLetter(n.elementLetter(p)) + "> " + lentName(p) + ";\n";
        out += "    if (!" + lentName(p) + ".pin(env, " + p.javaName + ")) {\n";
        for (const Param *q : arrays)
            out += "        " + lentName(*q) + ".release(env);\n";
        out += "        return" + missing + ";\n    }\n";
        arrays.push_back(&p);
    }
    const std::string call = entryCall(f, [](const Param &p) { return lentName(p) + ".get()"; });
    switch (f.result) {
    case Result::Void: out += "    " + call + ";\n"; break;
    case Result::Boolean: out += "    const jboolean result = (jboolean)(" + call + " & 0xff);\n"; break;
    case Result::Int: out += "    const jint result = (jint)" + call + ";\n"; break;
    case Result::String: fail(f.where, "a lazily bound text result");
    case Result::Long:
    case Result::Sync: fail(f.where, "a 64-bit result in the classic wrappers");
    }
    for (const Param *p : arrays)
        out += "    " + lentName(*p) + ".release(env);\n";
    if (f.result != Result::Void)
        out += "    return result;\n";
    return out;
}

// Which messages of a classic wrapper wait for its end (see
// debugDeferralScope): its own JNI work after GL calls are state queries,
// hand-written and kept paths, pixel checks and a text result (the block path
// of an open pname table defers on its own).
std::string debugDeferral(const Native &n)
{
    const Function &f = *n.f;
    bool own = f.hand || f.linked || f.keptPointer() != nullptr, arrays = false;
    for (const Param &p : f.params) {
        if (!p.isArray())
            continue;
        arrays = true;
        own = own || p.pixels() || p.queried();
    }
    return debugDeferralScope(own, arrays);
}

std::string emitWrapper(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    if (f.linked)
        return emitLinked(cat, n);
    bool hasArrays = false;
    for (const Param &p : f.params)
        hasArrays = hasArrays || p.isArray();
    std::string out = "JNIEXPORT " + n.jniResult() + " JNICALL " + n.exportName(cat.javaClass) + "(" +
                      jniParams(n, hasArrays || f.hand) + ")\n{\n";
    out += "    typedef " + f.entryType("Entry") + ";\n";
    out += "    static std::atomic<Entry> __func_ptr__{nullptr};\n";
    out += "    Entry entry = boundEntry(__func_ptr__, \"" + f.name + "\");\n";
    out += "    if (!entry)\n        return" + missingResult(f) + ";\n";
    const Param *kept = f.keptPointer();
    out += debugDeferral(n);
    out += f.hand ? emitHandCall(n) : kept ? emitKeptPointerCall(n, *kept) : emitMarshalledCall(cat, n);
    return out + "}\n\n";
}

std::string callTable(const std::string &table)
{
    return tableFunction(table);
}

} // namespace

// A debug message goes to Java from inside the GL call that raised it, unless
// the wrapper defers it to its end: one that makes JNI calls after GL calls
// of its own always, one that holds a critical region (JNI 1.2 arrays) in
// that variant. A wrapper of plain values pays nothing.
std::string debugDeferralScope(bool ownJniWork, bool pinsArrays)
{
    if (ownJniWork)
        return "    tarvek::DebugDeferral<true> deferral(env);\n";
    if (pinsArrays)
        return "    tarvek::DebugDeferral<TARVEK_JNI12 != 0> deferral(env);\n";
    return "";
}

std::string mapValuesBody(const std::string &count, const std::string &orderDeclaration,
                          const std::string &orderQuery, std::string (*table)(const std::string &))
{
    return "    " + count + " variables = " + table("mapvariables") + "(target);\n"
           "    if (variables == 0)\n        return 0;\n"
           "    switch (query) {\n"
           "    case GL_ORDER: return variables;\n"
           "    case GL_DOMAIN: return 2 * variables;\n"
           "    case GL_COEFF: {\n"
           "        " + orderDeclaration + " = {0, 1};\n"
           "        " + orderQuery + ";\n"
           "        if (order[0] <= 0 || order[1] <= 0)\n            return 0;\n"
           "        return " + table("mapdims") + "(target) * order[0] * (variables == 2 ? order[1] : 1);\n"
           "    }\n"
           "    default: return 0;\n    }\n";
}

std::string pixelFormat(const Function &f, const Param &p)
{
    return p.count == Count::Bitmap ? "GL_COLOR_INDEX" : argName(f, p.countArgs.end()[-2]);
}

std::string pixelType(const Function &f, const Param &p)
{
    return p.count == Count::Bitmap ? "GL_BITMAP" : argName(f, p.countArgs.end()[-1]);
}

std::string neededBytes(const Function &f, const Param &p)
{
    if (p.kind == Kind::Untyped)
        return glCount(f, p);
    return glCount(f, p) + " * (jlong)sizeof(" + p.glType + ")";
}

std::string neededElements(const Native &n, const Param &p)
{
    const Function &f = *n.f;
    if (p.kind == Kind::Array)
        return glCount(f, p);
    int size = letterSize(n.elementLetter(p));
    if (size == 1)
        return glCount(f, p);
    return "tarvek_elements(" + glCount(f, p) + ", " + std::to_string(size) + ")";
}

void emitCounts(const Catalogue &cat, const std::string &outDir)
{
    std::string out = "// Generated by glgen from " + cat.path +
                      "; do not edit.\n"
                      "// Element counts of array parameters, by the argument they depend on.\n"
                      "#ifndef TARVEK_GL_COUNTS_H\n#define TARVEK_GL_COUNTS_H\n\n"
                      "#include <jni.h>\n\n#include <GL/gl.h>\n#include <GL/glext.h>\n\n"
                      "// The count of a value that a table refuses: the GL's query of it fails\n"
                      "// whatever the buffer. An open table answers " + std::to_string(kNoCount) +
                      " for a value it does not count.\n"
                      "static const jlong tarvek_refused = " + std::to_string(kRefused) + ";\n\n";
    for (const auto &entry : cat.tables) {
        const PnameTable &t = entry.second;
        out += "static inline jlong " + tableFunction(t.name) + "(GLenum value)\n{\n    switch (value) {\n";
        for (const auto &e : t.entries)
            out += "    case " + e.first + ": return " + std::to_string(e.second) + ";\n";
        for (const std::string &r : t.refused)
            out += "    case " + r + ": return " + std::to_string(kRefused) + ";\n";
        out += "    default: return " + std::to_string(t.otherwise) + ";\n    }\n}\n\n";
        if (!t.open && t.queried.empty())
            continue;
        out += "// The integer state that sizes a value's answer; 0 for none.\n"
               "static inline GLenum tarvek_state_" + t.name + "(GLenum value)\n{\n    switch (value) {\n";
        for (const auto &q : t.queried)
            out += "    case " + q.first + ": return " + q.second + ";\n";
        out += "    default: return 0;\n    }\n}\n\n";
        if (t.open)
            out += "// Elements of the library's block for a value the table does not count.\n"
                   "static const jlong tarvek_block_" + t.name + " = " + std::to_string(t.block()) + ";\n\n";
    }
    if (cat.tables.count("mapdims") && cat.tables.count("mapvariables"))
        out += "// Values glGetMap writes for target and query; orders reads a map's GL_ORDER.\n"
               "static inline jlong tarvek_map_values(GLenum target, GLenum query,\n"
               "                                      void (*orders)(GLenum, GLenum, GLint *))\n{\n" +
               mapValuesBody("const jlong", "GLint order[2]", "orders(target, GL_ORDER, order)", callTable) + "}\n\n";
    out += "// Bytes of one element of a Java array by its descriptor letter; 0 for none.\n"
           "static inline jlong tarvek_letter_bytes(char letter)\n{\n    switch (letter) {\n";
    for (char letter : untypedLetters)
        out += std::string("    case '") + letter + "': return " + std::to_string(letterSize(letter)) + ";\n";
    out += "    default: return 0;\n    }\n}\n\n";
    out += "// Elements of size bytes that hold count bytes.\n"
           "static inline jlong tarvek_elements(jlong bytes, jlong size)\n"
           "{\n    return bytes <= 0 ? bytes : (bytes + size - 1) / size;\n}\n\n#endif\n";
    writeFile(outDir + "/gl_counts.h", out);
}

void emitWrappers(const Catalogue &cat, const std::string &outDir)
{
    std::string cpp = "// Generated by glgen from " + cat.path +
                      "; do not edit.\n#include \"dynfuncs_frame.h\"\n#include \"gl_counts.h\"\n"
                      "#include \"kept_pointers.h\"\n#include \"pixel_transfer.h\"\n#include \"pname_counts.h\"\n#include \"tarvek_lend.h\"\n\nextern \"C\" {\n\n";
    std::string group;
    for (const Native &n : natives(cat)) {
        if (n.f->group != group) {
            group = n.f->group;
            cpp += "// " + group + "\n\n";
        }
        cpp += emitWrapper(cat, n);
    }
    cpp += "} // extern \"C\"\n";
    writeFile(outDir + "/OpenGL_KoxJNI_dynfuncs.cpp", cpp);
}

void emitExports(const Catalogue &cat, const std::string &outDir)
{
    std::string exports = "Java_tarvek_GLFuncKoxJNI_getNativeVendor\nJava_tarvek_GLFuncKoxJNI_getNativeVersion\n";
    for (const Native &n : natives(cat))
        exports += n.exportName(cat.javaClass) + "\n";
    writeFile(outDir + "/gl_exports.txt", exports);
}

void emitHeaderProof(const Catalogue &cat, const std::string &outDir, const std::string &file)
{
    std::string out = "// Generated by glgen from " + cat.path +
                      "; do not edit.\n"
                      "// Each prototype of the catalogue must be the system headers' declaration:\n"
                      "// a wrong type or a lost const stops the build here.\n"
                      "#define GL_GLEXT_PROTOTYPES 1\n#include <GL/gl.h>\n#include <GL/glext.h>\n\n"
                      "#include <type_traits>\n\n";
    for (const Function &f : cat.functions)
        out += "static_assert(std::is_same<decltype(&" + f.name + "), " + f.entryType() +
               ">::value,\n              \"" + f.where + ": " + f.name + " differs from the GL headers\");\n";
    writeFile(outDir + "/" + file, out);
}

} // namespace glgen
