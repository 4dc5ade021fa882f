// The tests' view of the catalogue: a row per native with arguments chosen so
// that every checked count is known, and a stand-in GL whose entry points
// record what they receive.
#include <algorithm>

#include "emitters.h"
#include "modern_crossing.h"
#include "modern_emitters.h"

namespace glgen {

namespace {

// Arguments that counts read get values whose counts are known; the others
// are left to the test's own choice by GL type.
struct Choice {
    std::map<int, std::string> javaValue;  // parameter index to Java expression
    std::map<int, long> value;             // the same, as a number where needed
    std::map<int, std::string> constant;   // the same, where it is a GL constant
};

const char *scalarRecorder(const std::string &glType)
{
    if (glType == "GLfloat" || glType == "GLclampf")
        return "f";
    if (glType == "GLdouble" || glType == "GLclampd")
        return "d";
    if (glType == "GLint" || glType == "GLsizei" || glType == "GLshort" || glType == "GLbyte")
        return "i";
    return "u";
}

std::string tableEntry(const Catalogue &cat, const std::string &table, const std::string &prefix)
{
    const PnameTable &t = cat.tables.at(table);
    long best = -1;
    std::string name;
    for (const auto &e : t.entries)
        if (e.first.compare(0, prefix.size(), prefix) == 0 && e.second > best &&
            cat.constants.has(e.first)) {
            best = e.second;
            name = e.first;
        }
    return name;
}

long tableCount(const Catalogue &cat, const std::string &table, const std::string &name)
{
    const PnameTable &t = cat.tables.at(table);
    for (const auto &e : t.entries)
        if (e.first == name)
            return e.second;
    return t.otherwise;
}

void choose(Choice &c, int index, const std::string &java, long value)
{
    c.javaValue[index] = java;
    c.value[index] = value;
}

void chooseConstant(Choice &c, int index, const std::string &name)
{
    c.javaValue[index] = "GLEnum." + name;
    c.constant[index] = name;
}

Choice chooseArguments(const Catalogue &cat, const Function &f)
{
    Choice c;
    for (const Param &p : f.params) {
        const std::vector<int> &a = p.countArgs;
        switch (p.count) {
        case Count::Arg: choose(c, a[0], "3", 3); break;
        case Count::ArgOfType:
            choose(c, a[0], "3", 3);
            chooseConstant(c, a[1], "GL_SHORT");
            break;
        case Count::ByPname: {
            std::string name = tableEntry(cat, p.table, "GL_");
            if (!name.empty())
                chooseConstant(c, a[0], name);
            break;
        }
        case Count::Map1:
            chooseConstant(c, a[0], tableEntry(cat, "mapdims", "GL_MAP1_"));
            choose(c, a[1], "5", 5);
            choose(c, a[2], "3", 3);
            break;
        case Count::Map2:
            chooseConstant(c, a[0], tableEntry(cat, "mapdims", "GL_MAP2_"));
            choose(c, a[1], "4", 4);
            choose(c, a[2], "2", 2);
            choose(c, a[3], "9", 9);
            choose(c, a[4], "3", 3);
            break;
        case Count::Image:
        case Count::Bitmap:
        case Count::TexImage:
            // Images of no pixels, or of a number of them: the stand-in
            // answers the pixel-store state and image sizes with 0.
            for (const PixelDim &d : p.dims)
                if (d.arg >= 0)
                    choose(c, d.arg, "0", 0);
            if (p.count != Count::Bitmap) {
                choose(c, a.end()[-2], "GLEnum.GL_RGBA", 0);
                choose(c, a.end()[-1], "GLEnum.GL_UNSIGNED_BYTE", 0);
            }
            break;
        default: break;
        }
    }
    return c;
}

// Bytes of a pixel transfer whose dimensions are all numbers, under the
// stand-in's pixel-store state of zeros (alignment 1); -1 for the others.
long numberedPixelBytes(const Param &p)
{
    if (p.count != Count::Image && p.count != Count::Bitmap)
        return -1;
    long width = 1, rows = 1;
    for (size_t i = 0; i < p.dims.size(); i++) {
        if (p.dims[i].arg >= 0 || !p.dims[i].query.empty())
            return -1;
        (i == 0 ? width : rows) *= p.dims[i].number;
    }
    // GL_RGBA bytes as chosen above, or a bitmap's bits.
    return p.count == Count::Image ? width * rows * 4 : (width + 7) / 8 * rows;
}

// The GL elements (untyped: bytes) a checked count comes to with the choice.
long glCountOf(const Catalogue &cat, const Function &f, const Param &p, const Choice &c)
{
    auto index = [&](const std::string &name) {
        for (size_t i = 0; i < f.params.size(); i++)
            if (f.params[i].name == name)
                return (int)i;
        return -1;
    };
    auto value = [&](const std::string &name) -> std::optional<int64_t> {
        auto it = c.value.find(index(name));
        if (it == c.value.end())
            return std::nullopt;
        return it->second;
    };
    auto table = [&](const std::string &t, const std::string &key) -> std::optional<int64_t> {
        auto it = c.constant.find(index(key));
        if (it == c.constant.end())
            return std::nullopt;
        return tableCount(cat, t, it->second);
    };
    std::optional<int64_t> count = p.size ? p.size->evaluate(value, table) : std::nullopt;
    if (!count)
        fail(f.where, p.name + ": no count for the test's arguments");
    return *count;
}

std::string emitRow(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    Choice c = chooseArguments(cat, f);
    std::string out = "        rows.add(new GLNativeRow(\"" + f.name + "\", \"" + n.descriptor() +
                      "\", " + (f.hand || f.keptPointer() ? "true" : "false") + ")";
    for (size_t i = 0; i < f.params.size(); i++) {
        const Param &p = f.params[i];
        if (!p.isArray()) {
            auto it = c.javaValue.find((int)i);
            out += "\n                .scalar(\"" + p.glType + "\"" +
                   (it == c.javaValue.end() ? "" : ", " + it->second) + ")";
            continue;
        }
        if (p.kind == Kind::UntypedArrayOfArrays) {
            out += "\n                .arrayOfArrays()";
            continue;
        }
        long length = uncountedBytes, bytes = uncountedBytes;
        int size = letterSize(n.elementLetter(p));
        long pixelBytes = numberedPixelBytes(p);
        bool checked = p.checked() || pixelBytes > 0;
        if (p.checked()) {
            long count = glCountOf(cat, f, p, c);
            bytes = p.kind == Kind::Untyped ? count : count * size;
            length = (bytes + size - 1) / size;
        } else if (pixelBytes > 0) {
            // The stand-in reads or writes its 8 bytes; the binding wants them all.
            length = (std::max(pixelBytes, uncountedBytes) + size - 1) / size;
        }
        out += "\n                .array(" + std::string(p.input ? "true" : "false") + ", " +
               std::to_string(length) + ", " + std::to_string(bytes) + ", " +
               (checked ? "true" : "false") + ", " + (p.nullable ? "true" : "false") + ")";
    }
    return out + ");\n";
}

bool hasScalar(const Function &f, const std::string &name)
{
    for (const Param &p : f.params)
        if (!p.isArray() && p.name == name)
            return true;
    return false;
}

std::string emitStandIn(const Catalogue &cat, const Function &f)
{
    // The modern natives' block for a classic entry point comes here too.
    const Param *block = blockParam(cat, f);
    std::string params;
    for (size_t i = 0; i < f.params.size(); i++)
        params += (i ? ", " : "") + f.params[i].cType + " " + f.params[i].javaName;
    std::string out = "static " + f.returnType + " APIENTRY standin_" + f.name + "(" +
                      (params.empty() ? "void" : params) + ")\n{\n    tarvek_standin::Record record_(\"" +
                      f.name + "\");\n";
    for (size_t i = 0; i < f.params.size(); i++) {
        const Param &p = f.params[i];
        std::string bytes = p.checked() ? neededBytes(f, p) : std::to_string(uncountedBytes);
        if (&p == block)
            bytes = standInBlockBytes(cat, f, p, bytes);
        if (!p.isArray())
            out += std::string("    record_.") + scalarRecorder(p.glType) + "(" + p.javaName + ");\n";
        else if (p.kind == Kind::UntypedArrayOfArrays)
            out += "    record_.address(" + p.javaName + ");\n";
        else if (p.input)
            out += "    record_.in(" + p.javaName + ", " + bytes + ");\n";
        else
            out += "    record_.out(" + p.javaName + ", " + bytes + ", " + std::to_string(i + 1) + ");\n";
    }
    // The state the binding's pixel checks ask of the GL.
    for (const Param &p : f.params)
        if (p.isArray() && !p.input && p.glType == "GLint" && hasScalar(f, "pname"))
            out += "    tarvek_standin::answerState(pname, " + p.javaName + ");\n";
    switch (f.result) {
    case Result::Boolean: out += "    return GL_TRUE;\n"; break;
    case Result::Int: out += "    return (" + f.returnType + ")tarvek_standin::intResult;\n"; break;
    default: break;
    }
    return out + "}\n\n";
}

} // namespace

void emitTestTable(const Catalogue &cat, const std::string &outDir)
{
    std::string java = "// Generated by glgen from the GL catalogue; do not edit.\npackage tarvek;\n\n"
                       "import java.util.ArrayList;\nimport java.util.List;\n\n"
                       "/** Every lazily bound native of GLFuncKoxJNI with arguments whose counts are known. */\n"
                       "final class GLNativeTable {\n    private GLNativeTable() {\n    }\n\n";
    // A method per group keeps each under the class file's size limit.
    std::vector<std::string> groups;
    std::string body;
    for (const Native &n : natives(cat)) {
        if (n.f->linked)
            continue;
        if (groups.empty() || groups.back() != n.f->group) {
            if (!groups.empty())
                body += "    }\n\n";
            groups.push_back(n.f->group);
            body += "    private static void group" + std::to_string(groups.size()) +
                    "(List<GLNativeRow> rows) {\n";
        }
        body += emitRow(cat, n);
    }
    body += "    }\n";
    java += "    static List<GLNativeRow> rows() {\n        List<GLNativeRow> rows = new ArrayList<>();\n";
    for (size_t i = 0; i < groups.size(); i++)
        java += "        group" + std::to_string(i + 1) + "(rows);\n";
    java += "        return rows;\n    }\n\n" + body + "}\n";
    writeFile(outDir + "/tests/GLNativeTable.java", java);

    std::string cpp = "// Generated by glgen from " + cat.path +
                      "; do not edit.\n// The stand-in GL's entry points: each records its arguments.\n"
                      "#define GL_GLEXT_PROTOTYPES 1\n#include \"standin_record.h\"\n"
                      "#include \"gl_counts.h\"\n\n";
    std::string table = "extern const tarvek_standin::Entry tarvek_standin_entries[] = {\n";
    for (const Function &f : cat.functions) {
        if (f.linked)
            continue;
        cpp += emitStandIn(cat, f);
        table += "    {\"" + f.name + "\", reinterpret_cast<tarvek_standin::Proc>(standin_" + f.name + ")},\n";
    }
    cpp += table + "    {nullptr, nullptr},\n};\n";
    writeFile(outDir + "/tests/gl_standin.cpp", cpp);
}

} // namespace glgen
