// The Java side: the GLFunc interface with javadoc, the GLFuncKoxJNI natives.
#include "emitters.h"

namespace glgen {

namespace {

std::string code(const std::string &s)
{
    return "{@code " + s + "}";
}

std::string argList(const Function &f, const std::vector<int> &args, size_t from = 0)
{
    std::string out;
    for (size_t i = from; i < args.size(); i++) {
        if (!out.empty())
            out += i + 1 == args.size() ? " and " : ", ";
        out += args[i] < 0 ? std::to_string(-args[i] - 1) : code(f.params.at(args[i]).javaName);
    }
    return out;
}

// The dimensions of a pixel transfer, as the javadoc names them.
std::string pixelDims(const Function &f, const Param &p)
{
    std::string out;
    for (size_t i = 0; i < p.dims.size(); i++) {
        const PixelDim &d = p.dims[i];
        if (!out.empty())
            out += " by ";
        if (d.arg >= 0)
            out += code(f.params.at(d.arg).javaName);
        else if (!d.query.empty())
            out += code(d.pname) + " of " + code(d.query);
        else
            out += std::to_string(d.number);
    }
    return out;
}

} // namespace

// What the caller must give: the count, and whether it is checked here.
std::string lengthDoc(const Catalogue &cat, const Function &f, const Param &p)
{
    const std::vector<int> &a = p.countArgs;
    auto arg = [&](size_t i) { return code(f.params.at(a.at(i)).javaName); };
    switch (p.count) {
    case Count::None: return "its length is not checked";
    case Count::Fixed: return "it must hold " + std::to_string(p.fixed) + " elements";
    case Count::Arg: return "it must hold " + arg(0) + " elements";
    case Count::ArgOfType:
        return "it must hold " + arg(0) + " values of the GL type " + arg(1);
    case Count::ByPname: {
        const PnameTable &t = cat.tables.at(p.table);
        std::string out = "it must hold as many elements as " + arg(0) + " says (";
        if (!t.open) {
            for (const auto &e : t.entries)
                out += std::to_string(e.second) + " for " + e.first + ", ";
            return out + std::to_string(t.otherwise) + " otherwise)";
        }
        for (const auto &e : t.entries)
            if (e.second != 1)
                out += std::to_string(e.second) + " for " + e.first + ", ";
        out += "1 for the other values the GL accepts); ";
        for (const auto &q : t.queried)
            out += q.first + ", whose size is " + q.second + ", and ";
        for (const auto &a : t.asked)
            out += a.first + ", as many as " + a.second.java() + " answers, and ";
        out += "any value the GL does not count that way go through memory of the library's, "
               "and the array gives or takes its own length's worth";
        if (!t.refused.empty()) {
            out += "; refused with IllegalArgumentException, since " +
                   (t.refusal.empty() ? std::string("the GL's own query of them fails") : t.refusal) + ":";
            for (const std::string &r : t.refused)
                out += " " + r;
        }
        return out;
    }
    case Count::Map1:
    case Count::Map2:
        return "it must hold the control points that " + argList(f, a) + " describe";
    case Count::Image:
    case Count::Bitmap:
        return "it must hold " + std::string(p.count == Count::Image ? "an image" : "a bitmap") + " of " +
               pixelDims(f, p) + " under the pixel-store state" +
               (p.count == Count::Image ? " in " + arg(0) + " and " + arg(1) : std::string());
    case Count::TexImage:
        return "it must hold the image of texture level " + arg(1) + " in " + arg(2) + " and " +
               arg(3) + " under the pixel-store state";
    case Count::State:
        if (p.queried())
            return "it must hold as many elements as the GL state says that " +
                   cat.tables.at(p.table).name + " names for " + arg(0) + " (the wrapper queries it)";
        return "its length follows from GL state and is not checked";
    case Count::MapValues:
        return "it must hold the values " + arg(1) + " asks of map " + arg(0) +
               " (by its order for GL_COEFF, which the wrapper queries)";
    case Count::Rule:
    case Count::Expr: return "it must hold " + code(p.size->java()) + " elements";
    case Count::AtMost:
        return "the GL reads or writes at most " + std::to_string(p.fixed) +
               " elements, through memory of the library's: the array gives or takes its own length's worth";
    }
    return "";
}

namespace {

std::string paramDoc(const Catalogue &cat, const Function &f, const Param &p)
{
    std::string out = "     * @param " + p.javaName + " ";
    if (!p.isArray())
        return out + code(p.cType) + "\n";
    if (p.kind == Kind::UntypedArrayOfArrays)
        out += "element 0 receives the Java array the GL points to, or null where there is none";
    else if (p.kept && p.input)
        out += "the GL reads its elements as they are at each later drawing call";
    else if (p.kept)
        out += "receives what the GL writes in this mode when glRenderMode ends it";
    else if (p.input)
        out += "lent to the GL for reading during the call";
    else
        out += "lent to the GL, which writes it during the call";
    out += "; " + lengthDoc(cat, f, p);
    // The hand-written natives check their own arrays.
    if (p.pixels()) {
        out += ": a shorter array throws ArrayIndexOutOfBoundsException, a format or type of no "
               "known layout IllegalArgumentException";
        out += p.nullable ? ", null is no data" : ", null throws NullPointerException";
    } else if (p.checked() && !f.hand) {
        out += ": a shorter array throws ArrayIndexOutOfBoundsException";
        out += p.nullable ? ", null is no data" : ", null throws NullPointerException";
    } else if (p.nullable) {
        out += "; null is no data";
    }
    return out + "\n";
}

std::string methodDoc(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    std::string out = "    /**\n     * " + code(f.prototype()) + " (" + f.group + ").\n";
    if (!f.alias.empty())
        out += "     * The extension's name of " + code(f.alias) + ", bound by its own name.\n";
    if (n.letter)
        out += "     * The untyped data travels as a " + std::string(javaTypeOfLetter(n.letter)) +
               " array, in the machine's byte order.\n";
    if (f.linked)
        out += "     * Called directly; the text is \"GL-String not avaiable !\" when the GL has none.\n";
    else if (f.result == Result::Void)
        out += "     * Does nothing when the GL lacks the entry point.\n";
    else
        out += "     * Does nothing and answers " + std::string(f.result == Result::Int ? "0" : "false") +
               " when the GL lacks the entry point.\n";
    if (!f.params.empty())
        out += "     *\n";
    for (const Param &p : f.params)
        out += paramDoc(cat, f, p);
    switch (f.result) {
    case Result::Void: break;
    case Result::Boolean: out += "     * @return the GL's answer; false when the GL lacks the entry point\n"; break;
    case Result::Int: out += "     * @return the GL's answer; 0 when the GL lacks the entry point\n"; break;
    case Result::String: out += "     * @return the GL's text\n"; break;
    case Result::Long:
    case Result::Sync: fail(f.where, "a 64-bit result in the classic interface");
    }
    return out + "     */\n";
}

} // namespace

void emitJava(const Catalogue &cat, const std::string &outDir)
{
    std::string iface =
        "// Generated by glgen from the GL catalogue; do not edit.\npackage tarvek;\n\n"
        "/**\n * The GL entry points of tarvek, one method per native of {@link GLFuncKoxJNI}.\n"
        " * An implementation may sit between a program and GLFuncKoxJNI, to trace calls\n"
        " * or check errors.\n"
        " *\n * <p>Arrays are lent to the GL for the one call. Where the arguments alone say how\n"
        " * many elements the GL reads or writes, a shorter array throws\n"
        " * ArrayIndexOutOfBoundsException and a null one NullPointerException, before the GL\n"
        " * is called.\n */\npublic interface GLFunc extends GLEnum {\n"
        "    /**\n     * The vendor of the native GL binding library.\n     *\n"
        "     * @return its vendor text\n     */\n"
        "    String getNativeVendor();\n\n"
        "    /**\n     * The version of the native GL binding library.\n     *\n"
        "     * @return its version text\n     */\n"
        "    String getNativeVersion();\n";
    std::string impl =
        "// Generated by glgen from the GL catalogue; do not edit.\npackage tarvek;\n\n"
        "/**\n * OpenGL through the native GL binding library. Each method binds its entry\n"
        " * point at its first call; an entry point the GL lacks does nothing, returns\n"
        " * 0 or false, and names itself on standard output at every call.\n */\n"
        "public class GLFuncKoxJNI implements GLFunc {\n"
        "    static {\n        NativeLibraries.load(\"TarvekKoxGLJNI\");\n    }\n\n"
        "    /** A binding to the GL current on the calling thread, whichever it is. */\n"
        "    public GLFuncKoxJNI() {\n    }\n\n"
        "    @Override\n    public native String getNativeVendor();\n\n"
        "    @Override\n    public native String getNativeVersion();\n";
    std::string group;
    for (const Native &n : natives(cat)) {
        if (n.f->group != group) {
            group = n.f->group;
            iface += "\n    // " + group + "\n";
            impl += "\n    // " + group + "\n";
        }
        iface += "\n" + methodDoc(cat, n) + "    " + n.javaDeclaration() + ";\n";
        impl += "    @Override\n    public native " + n.javaDeclaration() + ";\n";
    }
    iface += "}\n";
    impl += "}\n";
    writeFile(outDir + "/java/tarvek/GLFunc.java", iface);
    writeFile(outDir + "/java/tarvek/GLFuncKoxJNI.java", impl);
    writeFile(outDir + "/java/tarvek/GLEnum.java",
              cat.constants.java("GLEnum", "GL constants of the entry points in {@link GLFunc}."));
}

} // namespace glgen
