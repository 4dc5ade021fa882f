// Generates the natives of tarvek.GLUFuncKoxJNI and its Java declarations
// from the GLU catalogue (glu/glu.catalogue).
//
//   glugen CATALOGUE OUT_DIR
//
// Writes OUT_DIR/OpenGLU_KoxJNI_natives.cpp, OUT_DIR/java/tarvek/GLUFunc.java
// and OUT_DIR/java/tarvek/GLUFuncKoxJNI.java.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_reader.h"
#include "count_expr.h"
#include "jni_types.h"
#include "model.h"
#include "text_files.h"

namespace {

using glgen::Count;
using glgen::Function;
using glgen::Kind;
using glgen::Native;
using glgen::Param;
using glgen::Result;
using glgen::fail;
using glgen::writeFile;

const char *kJavaClass = "tarvek/GLUFuncKoxJNI";

// A check's expression in the native's terms: parameters become p0, p1, ...
// and the rules are the functions of tarvek::glu. A limit's rule also takes
// the environment and the native's name, before the operands.
std::string checkExpression(const Function &f, const glgen::CountExpr &count, bool limit = false)
{
    glgen::CountExpr::Dialect d;
    d.naming = [&f](const std::string &name) {
        for (size_t k = 0; k < f.params.size(); ++k)
            if (f.params[k].name == name)
                return "p" + std::to_string(k);
        if (name == "true" || name == "false")
            return name;
        fail(f.name, "a check of no parameter " + name);
    };
    d.widen = [](const std::string &v) { return "(jlong)" + v; };
    d.table = [&f](const std::string &table, const std::string &) -> std::string {
        fail(f.name, "GLU checks have no table " + table);
    };
    d.rule = [&f, limit](const std::string &rule, const std::vector<std::string> &operands) {
        std::vector<std::string> all;
        if (limit)
            all = {"env", "\"" + f.name + "\""};
        all.insert(all.end(), operands.begin(), operands.end());
        return glgen::CountExpr::called("tarvek::glu::" + rule, all);
    };
    return count.print(d);
}

// Whether a call may call back into Java: it takes an object whose
// callbacks GLU calls.
bool callsBack(const glgen::Catalogue &cat, const Function &f)
{
    for (const Param &p : f.params)
        if (p.kind == Kind::Handle && cat.handles.at(p.glType).callsBack)
            return true;
    return false;
}

std::string emitNative(const glgen::Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    std::ostringstream o;
    bool usesEnv = f.hand || f.result == Result::String || !f.limits.empty();
    for (const Param &p : f.params)
        usesEnv = usesEnv || p.kind != Kind::Scalar;
    o << "JNIEXPORT " << n.jniResult() << " JNICALL " << n.exportName(cat.javaClass)
      << (usesEnv ? "(JNIEnv *env, jobject" : "(JNIEnv *, jobject");
    for (size_t i = 0; i < f.params.size(); ++i)
        o << ", " << n.jniType(f.params[i]) << " p" << i;
    o << ")\n{\n";
    std::string ret = f.result == Result::Void ? "" : "return ";
    std::string element = n.letter ? glgen::jniElementOfLetter(n.letter) : "";

    if (f.hand) {
        o << "    " << ret << "tarvek::glu::" << f.name << (n.letter ? "<" + element + ">" : "") << "(env";
        for (size_t i = 0; i < f.params.size(); ++i)
            o << ", p" << i;
        o << ");\n}\n\n";
        return o.str();
    }

    std::string bail = std::string("        return") + (ret.empty() ? "" : " 0") + ";\n";
    for (size_t i = 0; i < f.params.size(); ++i) {
        const Param &p = f.params[i];
        if (p.kind != Kind::Handle)
            continue;
        o << "    tarvek::glu::Use<" << p.glType << "> h" << i << "(env, p" << i << ", \"" << f.name
          << "\");\n";
        o << "    if (!h" << i << ")\n" << bail;
    }
    for (size_t i = 0; i < f.params.size(); ++i) {
        const Param &p = f.params[i];
        if (!p.size)
            continue;
        std::string count = checkExpression(f, *p.size);
        if (p.kind == Kind::Untyped)
            count = "tarvek::glu::elementsOf(sizeof(" + element + "), " + count + ")";
        o << "    if (!tarvek::hasElements(env, p" << i << ", " << count << ", \"" << f.name << "\", \""
          << p.name << "\"))\n" << bail;
    }
    for (const glgen::CountExpr &limit : f.limits) {
        // After the arrays: a short one is the first mistake.
        o << "    if (!" << checkExpression(f, limit, true) << ")\n" << bail;
    }
    std::string access = callsBack(cat, f) ? ", tarvek::Access::Typed" : "";
    std::vector<size_t> arrays;
    for (size_t i = 0; i < f.params.size(); ++i) {
        const Param &p = f.params[i];
        if (!p.isArray())
            continue;
        arrays.push_back(i);
        // GLU only reads the untyped data it is given.
        bool in = p.input || p.kind == Kind::Untyped;
        o << "    tarvek::" << (in ? "In" : "Out") << "<" << glgen::jniElementOfLetter(n.elementLetter(p))
          << access << "> a" << i << ";\n";
    }
    std::ostringstream call;
    call << "::" << f.name << "(";
    for (size_t i = 0; i < f.params.size(); ++i) {
        const Param &p = f.params[i];
        if (i)
            call << ", ";
        if (p.kind == Kind::Handle)
            call << "h" << i << ".get()";
        else if (p.isArray())
            call << (n.letter ? "" : "(" + std::string(p.input ? "const " : "") + p.glType + " *)") << "a" << i
                 << ".get()";
        else
            call << "p" << i;
    }
    call << ")";

    std::string indent = "    ";
    if (f.result == Result::String) {
        o << "    return tarvek::glu::gluText(env, " << call.str() << ");\n}\n\n";
        return o.str();
    }
    if (!ret.empty())
        o << "    jint result = 0;\n";
    if (!arrays.empty()) {
        o << "    if (";
        for (size_t k = 0; k < arrays.size(); ++k)
            o << (k ? " && " : "") << "a" << arrays[k] << ".pin(env, p" << arrays[k] << ")";
        o << ")\n";
        indent = "        ";
    }
    o << indent << (ret.empty() ? "" : "result = ") << call.str() << ";\n";
    for (size_t k : arrays)
        o << "    a" << k << ".release(env);\n";
    if (!ret.empty())
        o << "    return result;\n";
    o << "}\n\n";
    return o.str();
}

// What a parameter is, for its @param line.
std::string paramDoc(const glgen::Catalogue &cat, const Param &p)
{
    const std::string &name = p.name;
    switch (p.kind) {
    case Kind::Handle: return cat.handles.at(p.glType).doc;
    case Kind::Untyped: return "GLU's {@code " + name + "}, read by GLU as raw memory";
    case Kind::Array:
        return p.input ? "GLU's {@code " + name + "}, read by GLU" : "GLU's {@code " + name + "}, lent to GLU for writing";
    case Kind::Object: return "the object whose method is called";
    case Kind::JavaString: return name == "method" ? "the method's name" : "the method's JNI signature";
    default:
        // The element counts of a tessellator registration.
        if (name.size() == 2 && name[0] == 'n' && name[1] >= '1' && name[1] <= '5')
            return std::string("element count of the method's array ") + name[1];
        return "GLU's {@code " + name + "}";
    }
}

std::string resultDoc(const glgen::Catalogue &cat, const Function &f)
{
    switch (f.result) {
    case Result::Void: return "";
    case Result::String: return "GLU's text, or \"GLU-String not avaiable !\" when it has none";
    default: {
        std::vector<std::string> ret = glgen::identifiers(f.returnType);
        if (cat.handles.count(ret[0]))
            return "the new handle, 0 when GLU has none";
        return "GLU's result";
    }
    }
}

std::string javadoc(const glgen::Catalogue &cat, const Function &f)
{
    std::ostringstream o;
    o << "    /**\n     * " << (f.doc.empty() ? "GLU's " + f.name + "." : f.doc) << "\n     *\n";
    for (const Param &p : f.params)
        o << "     * @param " << p.javaName << " " << paramDoc(cat, p) << "\n";
    std::string result = resultDoc(cat, f);
    if (!result.empty())
        o << "     * @return " << result << "\n";
    o << "     */\n";
    return o.str();
}

const char *kHeader = "// Generated by glugen from glu/glu.catalogue; do not edit.\n";

// GLU's natives lend arrays of counts known from the arguments; what the GL
// catalogue says beyond that has no meaning here.
void checkGLU(const glgen::Catalogue &cat)
{
    for (const Function &f : cat.functions) {
        if (f.linked || !f.alias.empty())
            fail(f.where, "GLU has no linked or alias entry points");
        for (const Param &p : f.params) {
            bool counted = p.count == Count::None || p.count == Count::Fixed || p.count == Count::Arg ||
                           p.count == Count::Rule;
            if (!counted || p.nullable || p.kept || p.kind == Kind::UntypedArrayOfArrays)
                fail(f.where, "GLU counts an array by a number, an argument or a rule, and no more: " +
                                  p.name);
        }
    }
}

void emit(const glgen::Catalogue &cat, const std::string &outDir)
{
    checkGLU(cat);
    std::vector<Native> all = glgen::natives(cat);

    std::ostringstream cpp;
    cpp << kHeader << "#include \"glu_frame.h\"\n\nextern \"C\" {\n\n";
    for (const Native &n : all)
        cpp << emitNative(cat, n);
    cpp << "} // extern \"C\"\n";
    writeFile(outDir + "/OpenGLU_KoxJNI_natives.cpp", cpp.str());

    std::ostringstream api, impl;
    api << "// Generated by glugen from glu/glu.catalogue; do not edit.\npackage tarvek;\n\n"
        << "/**\n * The GLU 1.2 entry points of tarvek, one method per native of {@link GLUFuncKoxJNI}.\n"
        << " * GLU objects are int handles; 0 and handles of deleted objects or of another kind\n"
        << " * are ignored. Arrays are read or written only for the duration of the call.\n"
        << " * An implementation may sit between a program and GLUFuncKoxJNI, to trace calls\n"
        << " * or check errors.\n */\npublic interface GLUFunc extends GLUEnum {\n"
        << "    /**\n     * The vendor of the native GLU binding library.\n     *\n"
        << "     * @return the vendor text\n     */\n"
        << "    String getNativeVendor();\n\n"
        << "    /**\n     * The version of the native GLU binding library.\n     *\n"
        << "     * @return the version text\n     */\n"
        << "    String getNativeVersion();\n";
    impl << "// Generated by glugen from glu/glu.catalogue; do not edit.\npackage tarvek;\n\n"
         << "/** GLU 1.2 through the native GLU binding library. */\n"
         << "public class GLUFuncKoxJNI implements GLUFunc {\n"
         << "    static {\n        NativeLibraries.load(\"TarvekKoxGLUJNI\");\n    }\n\n"
         << "    /** A GLU binding; its class loads the native library of the variant. */\n"
         << "    public GLUFuncKoxJNI() {\n    }\n\n"
         << "    @Override\n    public native String getNativeVendor();\n\n"
         << "    @Override\n    public native String getNativeVersion();\n";
    for (const Native &n : all) {
        api << "\n" << javadoc(cat, *n.f) << "    " << n.javaDeclaration() << ";\n";
        impl << "\n    @Override\n    public native " << n.javaDeclaration() << ";\n";
    }
    api << "}\n";
    impl << "}\n";
    writeFile(outDir + "/java/tarvek/GLUFunc.java", api.str());
    writeFile(outDir + "/java/tarvek/GLUFuncKoxJNI.java", impl.str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: glugen CATALOGUE OUT_DIR\n";
        return 2;
    }
    glgen::Catalogue cat = glgen::readCatalogue(argv[1], "", glgen::Library::GLU);
    cat.javaClass = kJavaClass;
    emit(cat, argv[2]);
    return 0;
}
