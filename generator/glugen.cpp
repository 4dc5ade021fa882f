// Generates the natives of tarvek.GLUFuncKoxJNI and its Java declarations
// from the GLU catalogue (glu/glu.catalogue).
//
//   glugen CATALOGUE OUT_DIR
//
// Writes OUT_DIR/OpenGLU_KoxJNI_natives.cpp, OUT_DIR/java/tarvek/GLUFunc.java
// and OUT_DIR/java/tarvek/GLUFuncKoxJNI.java.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "count_expr.h"
#include "jni_names.h"
#include "jni_types.h"
#include "text_files.h"

namespace {

// How one C parameter or result crosses JNI.
enum class Kind { Scalar, Handle, InArray, OutArray, Typed, Object, String, Text, Void };

struct Type {
    Kind kind = Kind::Void;
    std::string c;      // C type (element type for arrays, object type for handles)
    std::string jni;    // JNI C type
    std::string java;   // Java type
    std::string letter; // JNI descriptor
};

struct Param {
    Type type;
    std::string name;
};

struct Entry {
    std::string doc;
    Type result;
    std::string name;
    std::vector<Param> params;
    bool hand = false;
    std::map<std::string, glgen::CountExpr> checks; // array name -> elements (untyped: bytes)
    std::vector<glgen::CountExpr> limits;           // rules that refuse what GLU cannot compute
};

using glgen::fail;
using glgen::trim;
using glgen::writeFile;

// The JNI and Java forms of a scalar C type, by element type.
bool scalar(const std::string &c, Type &t)
{
    if (!glgen::isScalarType(c))
        return false;
    const glgen::TypeInfo &info = glgen::scalarType(c);
    t = {Kind::Scalar, c, info.jniType, info.javaType, std::string(1, info.letter)};
    return true;
}

// The type of a parameter or result as the catalogue writes it.
Type parseType(std::string text, const std::string &where, bool isResult = false)
{
    text = trim(text);
    bool isConst = false;
    if (text.rfind("const ", 0) == 0) {
        isConst = true;
        text = trim(text.substr(6));
    }
    int stars = 0;
    while (!text.empty() && text.back() == '*') {
        ++stars;
        text = trim(text.substr(0, text.size() - 1));
    }
    Type t;
    if (stars == 0) {
        if (text == "void")
            return t;
        if (text == "Object")
            return {Kind::Object, "", "jobject", "Object", "Ljava/lang/Object;"};
        if (text == "String")
            return {Kind::String, "", "jstring", "String", "Ljava/lang/String;"};
        if (!scalar(text, t) || text == "GLubyte")
            fail(where, "unknown scalar type " + text);
        return t;
    }
    if (stars != 1)
        fail(where, "pointer to pointer");
    if (text == "GLUnurbs" || text == "GLUquadric" || text == "GLUtesselator")
        return {Kind::Handle, text, "jint", "int", "I"};
    if (text == "void" || text == "GLvoid")
        return {Kind::Typed, "", "", "", ""};
    if (!scalar(text, t))
        fail(where, "unknown pointee " + text);
    if (isResult && isConst && text == "GLubyte")
        return {Kind::Text, "", "jstring", "String", "Ljava/lang/String;"};
    t.kind = isConst ? Kind::InArray : Kind::OutArray;
    t.jni += "Array";
    t.java += "[]";
    t.letter = "[" + t.letter;
    return t;
}

glgen::CountExpr countOf(const std::string &text, const std::string &where)
{
    try {
        return glgen::CountExpr::parse(trim(text), true);
    } catch (const std::invalid_argument &e) {
        fail(where, e.what());
    }
}

// One catalogue line: RESULT NAME(PARAMS);  [hand]
Entry parseEntry(const std::string &line, const std::string &doc, const std::string &where)
{
    Entry e;
    e.doc = doc;
    size_t open = line.find('(');
    size_t close = line.rfind(')', line.find(';'));
    if (open == std::string::npos || close == std::string::npos || close < open)
        fail(where, "not a prototype");
    std::string head = trim(line.substr(0, open));
    size_t cut = head.find_last_of(" *");
    if (cut == std::string::npos)
        fail(where, "no result type");
    e.name = head.substr(cut + 1);
    e.result = parseType(head.substr(0, cut + 1), where, true);
    std::string tail = trim(line.substr(close + 1));
    if (tail.empty() || tail[0] != ';')
        fail(where, "missing ';'");
    tail = trim(tail.substr(1));
    std::string checks;
    if (tail == "hand")
        e.hand = true;
    else if (tail.rfind("check ", 0) == 0)
        checks = tail.substr(6);
    else if (!tail.empty())
        fail(where, "unknown marker " + tail);

    std::string params = line.substr(open + 1, close - open - 1);
    if (trim(params) == "void")
        return e;
    std::stringstream in(params);
    std::string one;
    while (std::getline(in, one, ',')) {
        one = trim(one);
        size_t nameAt = one.find_last_of(" *");
        if (nameAt == std::string::npos)
            fail(where, "parameter without a name: " + one);
        Param p;
        p.name = one.substr(nameAt + 1);
        p.type = parseType(one.substr(0, nameAt + 1), where);
        e.params.push_back(p);
    }
    std::stringstream list(checks);
    while (std::getline(list, one, '|')) {
        size_t colon = one.find(':');
        if (colon == std::string::npos)
            fail(where, "check without ':': " + one);
        std::string name = trim(one.substr(0, colon));
        if (name == "limit") {
            e.limits.push_back(countOf(one.substr(colon + 1), where));
            if (e.limits.back().kind() != glgen::CountExpr::Kind::Rule)
                fail(where, "limit is no call: " + one);
            continue;
        }
        bool known = false;
        for (const Param &p : e.params)
            known = known || (p.name == name && p.type.kind != Kind::Scalar);
        if (!known)
            fail(where, "check of " + name + ", which is no array parameter");
        e.checks.emplace(name, countOf(one.substr(colon + 1), where));
    }
    return e;
}

// A check's expression in the native's terms: parameters become p0, p1, ...
// and the rules are the functions of tarvek::glu. A limit's rule also takes
// the environment and the native's name, before the operands.
std::string checkExpression(const Entry &e, const glgen::CountExpr &count, bool limit = false)
{
    glgen::CountExpr::Dialect d;
    d.naming = [&e](const std::string &name) {
        for (size_t k = 0; k < e.params.size(); ++k)
            if (e.params[k].name == name)
                return "p" + std::to_string(k);
        if (name == "true" || name == "false")
            return name;
        fail(e.name, "a check of no parameter " + name);
    };
    d.widen = [](const std::string &v) { return "(jlong)" + v; };
    d.table = [&e](const std::string &table, const std::string &) -> std::string {
        fail(e.name, "GLU checks have no table " + table);
    };
    d.rule = [&e, limit](const std::string &rule, const std::vector<std::string> &operands) {
        std::vector<std::string> all;
        if (limit)
            all = {"env", "\"" + e.name + "\""};
        all.insert(all.end(), operands.begin(), operands.end());
        return glgen::CountExpr::called("tarvek::glu::" + rule, all);
    };
    return count.print(d);
}

std::vector<Entry> readCatalogue(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot read");
    std::vector<Entry> entries;
    std::string line, doc;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.rfind("##", 0) == 0) {
            doc = trim(t.substr(2));
        } else if (!t.empty() && t[0] != '#') {
            entries.push_back(parseEntry(t, doc, path + ":" + std::to_string(number)));
            doc.clear();
        }
    }
    return entries;
}

// An entry with its typed pointers resolved to one overload (or none).
struct Native {
    const Entry *entry;
    std::vector<Type> types;
    Type result;
    bool overloaded = false;
    std::string element;    // of the typed overload
    std::string descriptor; // parameters only
};

std::vector<Native> natives(const std::vector<Entry> &entries)
{
    std::vector<Native> out;
    for (const Entry &e : entries) {
        bool typed = false;
        for (const Param &p : e.params)
            typed = typed || p.type.kind == Kind::Typed;
        size_t variants = typed ? sizeof glgen::untypedLetters : 1;
        for (size_t v = 0; v < variants; ++v) {
            Native n;
            n.entry = &e;
            n.result = e.result;
            n.overloaded = typed;
            for (const Param &p : e.params) {
                Type t = p.type;
                if (t.kind == Kind::Typed) {
                    const char letter = glgen::untypedLetters[v];
                    // GLU only reads the untyped data it is given.
                    t = {Kind::InArray, glgen::jniElementOfLetter(letter), glgen::jniArrayOfLetter(letter),
                         std::string(glgen::javaTypeOfLetter(letter)) + "[]", std::string("[") + letter};
                    n.element = t.c;
                }
                n.descriptor += t.letter;
                n.types.push_back(t);
            }
            out.push_back(n);
        }
    }
    return out;
}

std::string exportName(const Native &n)
{
    return glgen::exportName("tarvek/GLUFuncKoxJNI", n.entry->name, n.overloaded, n.descriptor);
}

// The JNI result type of a native.
std::string jniResult(const Type &t)
{
    switch (t.kind) {
    case Kind::Void: return "void";
    case Kind::Text: return "jstring";
    default: return "jint";
    }
}

std::string javaResult(const Type &t)
{
    switch (t.kind) {
    case Kind::Void: return "void";
    case Kind::Text: return "String";
    default: return "int";
    }
}

// The element type of an array in the GL/GLU's own terms, for the pointer cast.
std::string elementJni(const Type &t)
{
    return t.jni.substr(0, t.jni.size() - 5); // strip "Array"
}

std::string emitNative(const Native &n)
{
    const Entry &e = *n.entry;
    std::ostringstream o;
    bool usesEnv = e.hand || n.result.kind == Kind::Text || !e.limits.empty();
    for (const Type &t : n.types)
        usesEnv = usesEnv || t.kind != Kind::Scalar;
    o << "JNIEXPORT " << jniResult(n.result) << " JNICALL " << exportName(n)
      << (usesEnv ? "(JNIEnv *env, jobject" : "(JNIEnv *, jobject");
    for (size_t i = 0; i < n.types.size(); ++i)
        o << ", " << n.types[i].jni << " p" << i;
    o << ")\n{\n";
    std::string ret = n.result.kind == Kind::Void ? "" : "return ";

    if (e.hand) {
        o << "    " << ret << "tarvek::glu::" << e.name
          << (n.overloaded ? "<" + n.element + ">" : "") << "(env";
        for (size_t i = 0; i < n.types.size(); ++i)
            o << ", p" << i;
        o << ");\n}\n\n";
        return o.str();
    }

    // A native on a tessellator or NURBS renderer may call back into Java.
    bool callsBack = false;
    for (size_t i = 0; i < n.types.size(); ++i) {
        const Type &t = n.types[i];
        if (t.kind == Kind::Handle) {
            o << "    tarvek::glu::Use<" << t.c << "> h" << i << "(env, p" << i << ", \"" << e.name
              << "\");\n";
            o << "    if (!h" << i << ")\n        return" << (ret.empty() ? "" : " 0") << ";\n";
            callsBack = callsBack || t.c != "GLUquadric";
        }
    }
    for (size_t i = 0; i < n.types.size(); ++i) {
        auto check = e.checks.find(e.params[i].name);
        if (check == e.checks.end())
            continue;
        std::string count = checkExpression(e, check->second);
        if (e.params[i].type.kind == Kind::Typed)
            count = "tarvek::glu::elementsOf(sizeof(" + n.element + "), " + count + ")";
        o << "    if (!tarvek::hasElements(env, p" << i << ", " << count << ", \"" << e.name
          << "\", \"" << e.params[i].name << "\"))\n        return" << (ret.empty() ? "" : " 0")
          << ";\n";
    }
    for (const glgen::CountExpr &limit : e.limits) {
        // After the arrays: a short one is the first mistake.
        o << "    if (!" << checkExpression(e, limit, true) << ")\n        return" << (ret.empty() ? "" : " 0")
          << ";\n";
    }
    std::string access = callsBack ? ", tarvek::Access::Typed" : "";
    std::vector<size_t> arrays;
    for (size_t i = 0; i < n.types.size(); ++i) {
        const Type &t = n.types[i];
        if (t.kind != Kind::InArray && t.kind != Kind::OutArray)
            continue;
        arrays.push_back(i);
        o << "    tarvek::" << (t.kind == Kind::InArray ? "In" : "Out") << "<" << elementJni(t)
          << access << "> a" << i << ";\n";
    }
    std::ostringstream call;
    call << "::" << e.name << "(";
    for (size_t i = 0; i < n.types.size(); ++i) {
        const Type &t = n.types[i];
        if (i)
            call << ", ";
        if (t.kind == Kind::Handle)
            call << "h" << i << ".get()";
        else if (t.kind == Kind::InArray || t.kind == Kind::OutArray)
            call << (t.c.empty() || n.overloaded ? "" : "(" + std::string(t.kind == Kind::InArray ? "const " : "") + t.c + " *)")
                 << "a" << i << ".get()";
        else
            call << "p" << i;
    }
    call << ")";

    std::string indent = "    ";
    if (n.result.kind == Kind::Text) {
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

std::string javaParams(const Native &n)
{
    std::ostringstream o;
    for (size_t i = 0; i < n.types.size(); ++i)
        o << (i ? ", " : "") << n.types[i].java << " " << n.entry->params[i].name;
    return o.str();
}

// What a parameter is, for its @param line.
std::string paramDoc(const Type &t, const std::string &name, bool untyped)
{
    switch (t.kind) {
    case Kind::Handle:
        return t.c == "GLUtesselator" ? "tessellator handle"
               : t.c == "GLUquadric"  ? "quadric handle"
                                      : "NURBS renderer handle";
    case Kind::InArray:
        return "GLU's {@code " + name + "}, read by GLU" + (untyped ? " as raw memory" : "");
    case Kind::OutArray: return "GLU's {@code " + name + "}, lent to GLU for writing";
    case Kind::Object: return "the object whose method is called";
    case Kind::String:
        return name == "method" ? "the method's name" : "the method's JNI signature";
    default:
        // The element counts of a tessellator registration.
        if (name.size() == 2 && name[0] == 'n' && name[1] >= '1' && name[1] <= '5')
            return std::string("element count of the method's array ") + name[1];
        return "GLU's {@code " + name + "}";
    }
}

std::string resultDoc(const Native &n)
{
    switch (n.result.kind) {
    case Kind::Void: return "";
    case Kind::Text: return "GLU's text, or \"GLU-String not avaiable !\" when it has none";
    case Kind::Handle: return "the new handle, 0 when GLU has none";
    default: return "GLU's result";
    }
}

std::string javadoc(const Native &n)
{
    const Entry &e = *n.entry;
    std::ostringstream o;
    o << "    /**\n     * " << (e.doc.empty() ? "GLU's " + e.name + "." : e.doc) << "\n     *\n";
    for (size_t i = 0; i < n.types.size(); ++i)
        o << "     * @param " << e.params[i].name << " "
          << paramDoc(n.types[i], e.params[i].name, e.params[i].type.kind == Kind::Typed) << "\n";
    std::string result = resultDoc(n);
    if (!result.empty())
        o << "     * @return " << result << "\n";
    o << "     */\n";
    return o.str();
}

const char *kHeader = "// Generated by glugen from glu/glu.catalogue; do not edit.\n";

void emit(const std::vector<Entry> &entries, const std::string &outDir)
{
    std::vector<Native> all = natives(entries);

    std::ostringstream cpp;
    cpp << kHeader << "#include \"glu_frame.h\"\n\nextern \"C\" {\n\n";
    for (const Native &n : all)
        cpp << emitNative(n);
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
        api << "\n" << javadoc(n) << "    " << javaResult(n.result) << " " << n.entry->name << "("
            << javaParams(n) << ");\n";
        impl << "\n    @Override\n    public native " << javaResult(n.result) << " " << n.entry->name
             << "(" << javaParams(n) << ");\n";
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
    emit(readCatalogue(argv[1]), argv[2]);
    return 0;
}
