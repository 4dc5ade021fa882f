// glgen: makes the GL natives and their Java declarations from the catalogue,
// and the Java constant interfaces from the system's GL and GLU headers.
//
//   glgen gl CATALOGUE INCLUDE_DIR OUT_DIR
//       OUT_DIR/OpenGL_KoxJNI_dynfuncs.cpp, OUT_DIR/gl_exports.txt and
//       OUT_DIR/java/tarvek/{GLEnum,GLFunc,GLFuncKoxJNI}.java
//   glgen glu-constants GLU_HEADER OUT_DIR
//       OUT_DIR/java/tarvek/GLUEnum.java
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &where, const std::string &what)
{
    std::cerr << "glgen: " << where << ": " << what << "\n";
    std::exit(1);
}

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool isIdentChar(char c)
{
    return std::isalnum((unsigned char)c) || c == '_';
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string &path, const std::string &text)
{
    // Only touch the file when it changes, so that dependants rebuild only then.
    std::ifstream old(path);
    if (old) {
        std::stringstream ss;
        ss << old.rdbuf();
        if (ss.str() == text)
            return;
    }
    std::ofstream out(path);
    if (!out)
        fail(path, "cannot write");
    out << text;
}

// ---------------------------------------------------------------------------
// GL types and how they cross JNI

struct TypeInfo {
    const char *jniType;   // C type of the JNI argument or result
    char letter;           // descriptor letter
    const char *javaType;  // Java type
};

const std::map<std::string, TypeInfo> &scalarTypes()
{
    static const std::map<std::string, TypeInfo> types = {
        {"GLenum", {"jint", 'I', "int"}},          {"GLbitfield", {"jint", 'I', "int"}},
        {"GLint", {"jint", 'I', "int"}},           {"GLuint", {"jint", 'I', "int"}},
        {"GLsizei", {"jint", 'I', "int"}},         {"GLfloat", {"jfloat", 'F', "float"}},
        {"GLclampf", {"jfloat", 'F', "float"}},    {"GLdouble", {"jdouble", 'D', "double"}},
        {"GLclampd", {"jdouble", 'D', "double"}},  {"GLshort", {"jshort", 'S', "short"}},
        {"GLushort", {"jshort", 'S', "short"}},    {"GLbyte", {"jbyte", 'B', "byte"}},
        {"GLubyte", {"jbyte", 'B', "byte"}},       {"GLboolean", {"jboolean", 'Z', "boolean"}},
    };
    return types;
}

// The element types of the seven overloads of an untyped pointer.
const char untypedLetters[] = {'B', 'S', 'I', 'F', 'D', 'Z', 'J'};

const char *javaTypeOfLetter(char letter)
{
    switch (letter) {
    case 'B': return "byte";
    case 'S': return "short";
    case 'I': return "int";
    case 'F': return "float";
    case 'D': return "double";
    case 'Z': return "boolean";
    case 'J': return "long";
    }
    return nullptr;
}

enum class Kind { Scalar, Array, Untyped, UntypedArrayOfArrays };

struct Param {
    std::string glType;  // pointee type for pointers
    std::string name;
    Kind kind = Kind::Scalar;
    bool input = true;  // const pointee
};

enum class Result { Void, Boolean, Int, String };

struct Function {
    std::string name;
    std::string group;
    std::string returnType;
    Result result = Result::Void;
    std::vector<Param> params;
    bool linked = false;
    std::string where;

    bool overloaded() const
    {
        for (const Param &p : params)
            if (p.kind == Kind::Untyped || p.kind == Kind::UntypedArrayOfArrays)
                return true;
        return false;
    }
    bool hasArrays() const
    {
        for (const Param &p : params)
            if (p.kind != Kind::Scalar)
                return true;
        return false;
    }
};

const std::set<std::string> javaKeywords = {
    "abstract", "boolean", "byte", "char", "class", "const", "default", "do", "double",
    "final", "float", "for", "goto", "int", "long", "native", "new", "package", "private",
    "protected", "public", "return", "short", "static", "super", "switch", "this", "throw",
    "try", "void", "volatile", "while", "enum", "interface", "case", "catch", "else"};

std::vector<std::string> identifiers(const std::string &text)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (isIdentChar(c)) {
            cur += c;
        } else {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
            if (c == '*')
                out.push_back("*");
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

Param parseParam(const std::string &text, const std::string &where)
{
    std::vector<std::string> tokens = identifiers(text);
    if (tokens.size() < 2)
        fail(where, "parameter without a name: " + text);
    Param p;
    p.name = tokens.back();
    tokens.pop_back();
    if (javaKeywords.count(p.name))
        p.name += "_";
    int stars = 0;
    bool isConst = false;
    std::string base;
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
    p.input = isConst;
    if (stars == 0) {
        if (!scalarTypes().count(base))
            fail(where, "no Java mapping for scalar type " + base);
        p.kind = Kind::Scalar;
    } else if (base == "GLvoid") {
        if (stars > 2)
            fail(where, "pointer too deep: " + text);
        p.kind = stars == 1 ? Kind::Untyped : Kind::UntypedArrayOfArrays;
    } else {
        if (stars != 1 || !scalarTypes().count(base) || base == "GLbitfield")
            fail(where, "no Java array for " + text);
        p.kind = Kind::Array;
    }
    return p;
}

Function parsePrototype(const std::string &line, const std::string &group, const std::string &where)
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
    while (!modifiers.empty()) {
        if (modifiers[0] != '[')
            fail(where, "unreadable modifiers: " + modifiers);
        size_t close = modifiers.find(']');
        if (close == std::string::npos)
            fail(where, "unclosed modifier");
        std::string m = trim(modifiers.substr(1, close - 1));
        if (m == "linked")
            f.linked = true;
        else
            fail(where, "unknown modifier [" + m + "]");
        modifiers = trim(modifiers.substr(close + 1));
    }
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        fail(where, "prototype without a parameter list");
    std::string head = trim(text.substr(0, open));
    size_t nameStart = head.size();
    while (nameStart > 0 && isIdentChar(head[nameStart - 1]))
        nameStart--;
    f.name = head.substr(nameStart);
    f.returnType = trim(head.substr(0, nameStart));
    if (f.name.empty() || f.returnType.empty())
        fail(where, "prototype without a name or result type");

    std::vector<std::string> ret = identifiers(f.returnType);
    if (f.returnType == "void")
        f.result = Result::Void;
    else if (f.returnType == "GLboolean")
        f.result = Result::Boolean;
    else if (f.returnType == "GLenum" || f.returnType == "GLint" || f.returnType == "GLuint")
        f.result = Result::Int;
    else if (ret == std::vector<std::string>{"const", "GLubyte", "*"})
        f.result = Result::String;
    else
        fail(where, "no Java mapping for result type " + f.returnType);
    if (f.result == Result::String && !f.linked)
        fail(where, "a text result is only made by linked entry points");

    std::string args = trim(text.substr(open + 1, close - open - 1));
    if (args != "void" && !args.empty()) {
        std::stringstream ss(args);
        std::string piece;
        while (std::getline(ss, piece, ','))
            f.params.push_back(parseParam(trim(piece), where));
    }
    return f;
}

// ---------------------------------------------------------------------------
// Constants

struct Constant {
    std::string name;
    std::string javaType;
    std::string value;
};

// Reads '#define NAME VALUE' as a Java constant; false for what is no number.
bool readDefine(const std::string &line, const std::string &prefix,
                const std::map<std::string, Constant> &known, Constant &out)
{
    std::istringstream in(line);
    std::string hash, name, value, rest;
    in >> hash >> name >> value;
    if (hash != "#define" || name.compare(0, prefix.size(), prefix) != 0 || value.empty())
        return false;
    // Version and extension guards (GL_VERSION_1_2, GL_EXT_texture3D) are no constants.
    if (name.compare(prefix.size(), 8, "VERSION_") == 0)
        return false;
    for (char c : name)
        if (std::islower((unsigned char)c))
            return false;
    if (in >> rest && rest.compare(0, 2, "/*") != 0)
        return false;
    out.name = name;
    if (known.count(value)) {
        out.javaType = known.at(value).javaType;
        out.value = value;
        return true;
    }
    bool isFloat = value.find('.') != std::string::npos ||
                   (value.find_first_of("eE") != std::string::npos &&
                    value.compare(0, 2, "0x") != 0 && value.compare(0, 2, "0X") != 0);
    if (isFloat) {
        char *end = nullptr;
        std::strtod(value.c_str(), &end);
        if (*end != '\0')
            return false;
        out.javaType = "double";
        out.value = value;
        return true;
    }
    while (!value.empty() && std::strchr("uUlL", value.back()))
        value.pop_back();
    char *end = nullptr;
    unsigned long long v = std::strtoull(value.c_str(), &end, 0);
    if (value.empty() || *end != '\0')
        return false;
    if (v > 0xffffffffULL) {
        out.javaType = "long";
        out.value = value + "L";
    } else {
        out.javaType = "int";
        out.value = value;
        // Hexadecimal keeps values above 0x7fffffff legal as Java ints.
        if (v > 0x7fffffffULL) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "0x%llX", v);
            out.value = buf;
        }
    }
    return true;
}

class Constants {
public:
    void add(const Constant &c, const std::string &where)
    {
        auto it = known_.find(c.name);
        if (it != known_.end()) {
            if (it->second.value != c.value)
                fail(where, c.name + " defined twice with different values");
            return;
        }
        known_[c.name] = c;
        order_.push_back(c.name);
    }

    // Macros before the first line holding upto (all when empty), and inside #ifndef SECTION.
    void addHeader(const std::string &path, const std::string &prefix, const std::string &upto,
                   const std::set<std::string> &sections)
    {
        std::istringstream in(readFile(path));
        std::string line;
        bool beforeMarker = true;
        std::vector<std::string> open;  // stack of #if blocks, named when #ifndef
        while (std::getline(in, line)) {
            std::string t = trim(line);
            if (!upto.empty() && t.find(upto) != std::string::npos)
                beforeMarker = false;
            if (t.compare(0, 3, "#if") == 0) {
                std::istringstream w(t);
                std::string directive, name;
                w >> directive >> name;
                open.push_back(directive == "#ifndef" ? name : "");
                continue;
            }
            if (t.compare(0, 6, "#endif") == 0) {
                if (!open.empty())
                    open.pop_back();
                continue;
            }
            bool inSection = false;
            for (const std::string &s : open)
                inSection = inSection || sections.count(s);
            bool topLevel = !upto.empty() && beforeMarker;
            if (!inSection && !topLevel)
                continue;
            Constant c;
            if (readDefine(t, prefix, known_, c))
                add(c, path);
        }
    }

    std::string java(const std::string &interface, const std::string &doc) const
    {
        std::string out = "// Generated by glgen from the system headers; do not edit.\npackage tarvek;\n\n/** " +
                          doc + " */\npublic interface " + interface + " {\n";
        for (const std::string &name : order_) {
            const Constant &c = known_.at(name);
            out += "    " + c.javaType + " " + c.name + " = " + c.value + ";\n";
        }
        return out + "}\n";
    }

    size_t size() const { return order_.size(); }

private:
    std::map<std::string, Constant> known_;
    std::vector<std::string> order_;
};

// ---------------------------------------------------------------------------
// Catalogue

struct Catalogue {
    std::vector<Function> functions;
    Constants constants;
};

std::vector<std::string> splitWords(const std::string &text, const std::string &where)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace((unsigned char)text[i])) {
            i++;
        } else if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                fail(where, "unclosed quote");
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < text.size() && !std::isspace((unsigned char)text[end]))
                end++;
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

Catalogue readCatalogue(const std::string &path, const std::string &includeDir)
{
    Catalogue cat;
    std::istringstream in(readFile(path));
    std::string line, group;
    std::set<std::string> names;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::string where = path + ":" + std::to_string(number);
        std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        if (t.compare(0, 6, "group ") == 0) {
            group = trim(t.substr(6));
            continue;
        }
        if (t.compare(0, 10, "constants ") == 0) {
            std::vector<std::string> words = splitWords(t.substr(10), where);
            if (words.empty())
                fail(where, "constants without a header");
            std::string upto;
            std::set<std::string> sections;
            for (size_t i = 1; i < words.size(); i++) {
                if (words[i] == "upto" && i + 1 < words.size())
                    upto = words[++i];
                else
                    sections.insert(words[i]);
            }
            cat.constants.addHeader(includeDir + "/" + words[0], "GL_", upto, sections);
            continue;
        }
        if (group.empty())
            fail(where, "entry point before the first group");
        Function f = parsePrototype(t, group, where);
        if (!names.insert(f.name).second)
            fail(where, f.name + " listed twice");
        cat.functions.push_back(f);
    }
    return cat;
}

// ---------------------------------------------------------------------------
// Emitting

// JNI's escape of a name or descriptor in an export name.
std::string mangle(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '_')
            out += "_1";
        else if (c == ';')
            out += "_2";
        else if (c == '[')
            out += "_3";
        else if (c == '/')
            out += "_";
        else
            out += c;
    }
    return out;
}

struct Native {
    const Function *f;
    char letter;  // element type of the untyped arrays, 0 when not overloaded

    std::string javaType(const Param &p) const
    {
        switch (p.kind) {
        case Kind::Scalar: return scalarTypes().at(p.glType).javaType;
        case Kind::Array: return std::string(scalarTypes().at(p.glType).javaType) + "[]";
        case Kind::Untyped: return std::string(javaTypeOfLetter(letter)) + "[]";
        case Kind::UntypedArrayOfArrays: return std::string(javaTypeOfLetter(letter)) + "[][]";
        }
        return "";
    }
    std::string descriptorLetters(const Param &p) const
    {
        switch (p.kind) {
        case Kind::Scalar: return std::string(1, scalarTypes().at(p.glType).letter);
        case Kind::Array: return std::string("[") + scalarTypes().at(p.glType).letter;
        case Kind::Untyped: return std::string("[") + letter;
        case Kind::UntypedArrayOfArrays: return std::string("[[") + letter;
        }
        return "";
    }
    std::string exportName() const
    {
        std::string name = "Java_tarvek_GLFuncKoxJNI_" + mangle(f->name);
        if (!f->overloaded())
            return name;
        std::string args;
        for (const Param &p : f->params)
            args += descriptorLetters(p);
        return name + "__" + mangle(args);
    }
    std::string javaResult() const
    {
        switch (f->result) {
        case Result::Void: return "void";
        case Result::Boolean: return "boolean";
        case Result::Int: return "int";
        case Result::String: return "String";
        }
        return "";
    }
    std::string jniResult() const
    {
        switch (f->result) {
        case Result::Void: return "void";
        case Result::Boolean: return "jboolean";
        case Result::Int: return "jint";
        case Result::String: return "jstring";
        }
        return "";
    }
    std::string javaDeclaration() const
    {
        std::string out = javaResult() + " " + f->name + "(";
        for (size_t i = 0; i < f->params.size(); i++)
            out += (i ? ", " : "") + javaType(f->params[i]) + " " + f->params[i].name;
        return out + ")";
    }
};

std::vector<Native> natives(const Catalogue &cat)
{
    std::vector<Native> out;
    for (const Function &f : cat.functions) {
        if (f.overloaded()) {
            for (char letter : untypedLetters)
                out.push_back({&f, letter});
        } else {
            out.push_back({&f, 0});
        }
    }
    return out;
}

std::string emitWrapper(const Native &n)
{
    const Function &f = *n.f;
    if (f.hasArrays())
        fail(f.where, f.name + ": array parameters are not generated by this version of glgen");
    std::string args, call, types;
    for (size_t i = 0; i < f.params.size(); i++) {
        const Param &p = f.params[i];
        args += std::string(", ") + scalarTypes().at(p.glType).jniType + " " + p.name;
        call += (i ? ", " : "") + std::string("(") + p.glType + ")" + p.name;
        types += (i ? ", " : "") + p.glType;
    }
    if (types.empty())
        types = "void";
    std::string out = "JNIEXPORT " + n.jniResult() + " JNICALL " + n.exportName() +
                      "(JNIEnv *" + (f.result == Result::String ? "env" : "") + ", jobject" +
                      args + ")\n{\n";
    if (f.linked) {
        if (f.result != Result::String)
            fail(f.where, "only the text query is linked");
        out += "    const GLubyte *text = " + f.name + "(" + call + ");\n";
        out += "    return env->NewStringUTF(text ? (const char *)text : _gl_n_a_string);\n}\n\n";
        return out;
    }
    std::string missing = f.result == Result::Void ? "" : f.result == Result::Boolean ? " JNI_FALSE" : " 0";
    out += "    typedef " + f.returnType + " (APIENTRY *Entry)(" + types + ");\n";
    out += "    static std::atomic<Entry> __func_ptr__{nullptr};\n";
    out += "    Entry entry = boundEntry(__func_ptr__, \"" + f.name + "\");\n";
    out += "    if (!entry)\n        return" + missing + ";\n";
    switch (f.result) {
    case Result::Void: out += "    entry(" + call + ");\n"; break;
    case Result::Boolean: out += "    return (jboolean)(entry(" + call + ") & 0xff);\n"; break;
    case Result::Int: out += "    return (jint)entry(" + call + ");\n"; break;
    case Result::String: break;
    }
    return out + "}\n\n";
}

void emitGL(const Catalogue &cat, const std::string &catPath, const std::string &outDir)
{
    std::vector<Native> all = natives(cat);

    std::string cpp = "// Generated by glgen from " + catPath +
                      "; do not edit.\n#include \"dynfuncs_frame.h\"\n\nextern \"C\" {\n\n";
    std::string group;
    for (const Native &n : all) {
        if (n.f->group != group) {
            group = n.f->group;
            cpp += "// " + group + "\n\n";
        }
        cpp += emitWrapper(n);
    }
    cpp += "} // extern \"C\"\n";
    writeFile(outDir + "/OpenGL_KoxJNI_dynfuncs.cpp", cpp);

    std::string exports = "Java_tarvek_GLFuncKoxJNI_getNativeVendor\nJava_tarvek_GLFuncKoxJNI_getNativeVersion\n";
    for (const Native &n : all)
        exports += n.exportName() + "\n";
    writeFile(outDir + "/gl_exports.txt", exports);

    std::string iface =
        "// Generated by glgen from the GL catalogue; do not edit.\npackage tarvek;\n\n"
        "/**\n * The GL entry points of tarvek, one method per native of {@link GLFuncKoxJNI}.\n"
        " * An implementation may sit between a program and GLFuncKoxJNI, to trace calls\n"
        " * or check errors.\n */\npublic interface GLFunc extends GLEnum {\n"
        "    /** The vendor text of the native GL binding library. */\n"
        "    String getNativeVendor();\n\n"
        "    /** The version text of the native GL binding library. */\n"
        "    String getNativeVersion();\n";
    std::string impl =
        "// Generated by glgen from the GL catalogue; do not edit.\npackage tarvek;\n\n"
        "/**\n * OpenGL through the native GL binding library. Each method binds its entry\n"
        " * point at its first call; an entry point the GL lacks does nothing, returns\n"
        " * 0 or false, and names itself on standard output at every call.\n */\n"
        "public class GLFuncKoxJNI implements GLFunc {\n"
        "    static {\n        NativeLibraries.load(\"TarvekKoxGLJNI\");\n    }\n\n"
        "    public GLFuncKoxJNI() {\n    }\n\n"
        "    @Override\n    public native String getNativeVendor();\n\n"
        "    @Override\n    public native String getNativeVersion();\n";
    group.clear();
    for (const Native &n : all) {
        if (n.f->group != group) {
            group = n.f->group;
            iface += "\n    // " + group + "\n";
            impl += "\n    // " + group + "\n";
        }
        iface += "    " + n.javaDeclaration() + ";\n";
        impl += "    @Override\n    public native " + n.javaDeclaration() + ";\n";
    }
    iface += "}\n";
    impl += "}\n";
    writeFile(outDir + "/java/tarvek/GLFunc.java", iface);
    writeFile(outDir + "/java/tarvek/GLFuncKoxJNI.java", impl);
    writeFile(outDir + "/java/tarvek/GLEnum.java",
              cat.constants.java("GLEnum", "GL constants of the entry points in {@link GLFunc}."));
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "gl") {
        Catalogue cat = readCatalogue(args[1], args[2]);
        emitGL(cat, args[1], args[3]);
        return 0;
    }
    if (args.size() == 3 && args[0] == "glu-constants") {
        Constants c;
        c.addHeader(args[1], "GLU_", "", {"__glu_h__"});
        if (c.size() == 0)
            fail(args[1], "no GLU constants found");
        writeFile(args[2] + "/java/tarvek/GLUEnum.java",
                  c.java("GLUEnum", "GLU constants of the entry points in {@link GLUFunc}."));
        return 0;
    }
    std::cerr << "usage: glgen gl CATALOGUE INCLUDE_DIR OUT_DIR\n"
                 "       glgen glu-constants GLU_HEADER OUT_DIR\n";
    return 2;
}
