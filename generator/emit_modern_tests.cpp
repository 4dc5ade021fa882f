// The tests' view of the modern natives: a row per native, with the counts
// its checks need and arguments whose counts are known, and a stand-in GL
// whose modern entry points record what they receive.
#include "modern_emitters.h"

#include <algorithm>
#include <set>

#include "emitters.h"
#include "jni_types.h"
#include "modern_crossing.h"

namespace glgen {

namespace {

// What the stand-in answers GL_TEXTURE_COMPRESSED_IMAGE_SIZE with: a few
// bytes, as many as each Java type holds whole, so that a row's array is
// exactly that long.
const long compressedImageBytes = 24;

// The arguments of a row: a table's key gets the value the table counts
// most of (its count known from the table, so a short array shows), every
// other parameter some count reads gets 3.
struct RowArguments {
    std::set<std::string> threes;
    std::map<std::string, std::pair<std::string, long>> keys;  // key parameter: Java value, count
};

// A pixel transfer's format and type: four bytes a pixel, whatever the
// alignment, so that the stand-in's pixel-store state of zeros leaves its
// rows packed.
const char *const pixelFormat = "GL_RGBA";
const char *const pixelType = "GL_UNSIGNED_BYTE";

long pixelEntry(const Catalogue &cat, const std::string &table, const std::string &name)
{
    for (const auto &e : cat.pixelTables.at(table).entries)
        if (e.first == name)
            return e.second;
    fail(cat.path, table + " has no " + name);
}

void collectKeys(const Catalogue &cat, const CountExpr &e, RowArguments &a)
{
    if (e.kind() == CountExpr::Kind::Table && e.operands().at(0).kind() == CountExpr::Kind::Parameter) {
        const PnameTable &t = cat.tables.at(e.name());
        std::string name = t.largestName();
        if (!name.empty())
            a.keys[e.operands()[0].name()] = {"GLModernEnum." + name, t.largest()};
        return;
    }
    if (e.kind() == CountExpr::Kind::Rule && e.name() == "imageBytes") {
        const CountExpr &format = e.operands().at(5), &type = e.operands().at(6);
        if (format.kind() == CountExpr::Kind::Parameter)
            a.keys[format.name()] = {std::string("GLModernEnum.") + pixelFormat,
                                     pixelEntry(cat, "components", pixelFormat)};
        if (type.kind() == CountExpr::Kind::Parameter)
            a.keys[type.name()] = {std::string("GLModernEnum.") + pixelType,
                                   pixelEntry(cat, "componentbytes", pixelType)};
    }
    // Indirect commands packed (a stride of 0): the GL reads them one after another.
    if (e.kind() == CountExpr::Kind::Rule && e.name() == "indirectBytes" &&
        e.operands().at(1).kind() == CountExpr::Kind::Parameter)
        a.keys[e.operands()[1].name()] = {"0", 0};
    for (const CountExpr &o : e.operands())
        collectKeys(cat, o, a);
}

// Of an array of index arrays (glMultiDrawElements' indices), the counts of
// indices a draw, beside a type; or nothing.
const Param *drawCounts(const Function &f, const Param &indices)
{
    bool typed = false;
    for (const Param &p : f.params)
        typed = typed || (p.kind == Kind::Scalar && p.name == "type");
    for (const Param &p : f.params)
        if (typed && indices.size && p.kind == Kind::Array && p.input && p.glType == "GLsizei" && p.size &&
            p.size->java() == indices.size->java())
            return &p;
    return nullptr;
}

// The elements of the library's block for p, the value its table does not
// list given: the table's block, or a count of at most so many.
long blockElements(const Catalogue &cat, const Param &p)
{
    return p.count == Count::AtMost ? p.fixed : cat.tables.at(p.table).block();
}

RowArguments rowArguments(const Catalogue &cat, const Function &f, bool block = false, bool indices = false)
{
    RowArguments a;
    for (const Param &p : f.params)
        if (p.size)
            collectKeys(cat, *p.size, a);
    // Indices in memory (what may be an offset into the element array
    // buffer) of the widest type the GL draws by: a type only their count's
    // table lists the GL refuses, and then reads nothing.
    const PnameTable &indexTypes = cat.tables.at("indextype");
    const decltype(a.keys)::mapped_type widestIndex{"GLModernEnum." + indexTypes.largestName(),
                                                     indexTypes.largest()};
    for (const Param &p : f.params) {
        if (!indices || p.offsetTarget != "GL_ELEMENT_ARRAY_BUFFER")
            continue;
        if (p.size)
            for (const CountExpr &o : p.size->operands())
                if (o.kind() == CountExpr::Kind::Table && o.operands().at(0).kind() == CountExpr::Kind::Parameter)
                    a.keys[o.operands()[0].name()] = widestIndex;
        if (drawCounts(f, p))
            a.keys["type"] = widestIndex;
    }
    // The block native's row: its key names a value the table does not list.
    if (const Param *b = block ? blockParam(cat, f) : nullptr)
        if (b->count == Count::ByPname)
            a.keys[b->size->operands().at(0).name()] = {std::to_string(outsideValue), blockElements(cat, *b)};
    for (const Param &p : f.params)
        if (p.size)
            for (const std::string &name : p.size->parameters())
                if (!a.keys.count(name))
                    a.threes.insert(name);
    return a;
}

std::string javaTypeName(const std::string &t)
{
    if (t == "String")
        return "java.lang.String";
    if (t == "String[]")
        return "java.lang.String[]";
    return t;
}

std::optional<int64_t> rowValue(const RowArguments &a, const CountExpr &e)
{
    auto three = [&](const std::string &name) -> std::optional<int64_t> {
        if (a.threes.count(name))
            return 3;
        return std::nullopt;
    };
    auto keyed = [&](const std::string &, const std::string &key) -> std::optional<int64_t> {
        auto it = a.keys.find(key);
        if (it == a.keys.end())
            return std::nullopt;
        return it->second.second;
    };
    // With no pixel-store state and four bytes a pixel, an image's bytes are
    // its pixels' bytes.
    if (e.kind() == CountExpr::Kind::Rule && e.name() == "imageBytes") {
        int64_t bytes = 1;
        for (size_t i = 2; i < e.operands().size(); i++) {
            const CountExpr &o = e.operands()[i];
            std::optional<int64_t> v =
                i < 5 ? o.evaluate(three) : o.kind() == CountExpr::Kind::Parameter ? keyed("", o.name()) : std::nullopt;
            if (!v)
                return std::nullopt;
            bytes *= *v;
        }
        return bytes;
    }
    // The stand-in's compressed image, whatever the level.
    if (e.kind() == CountExpr::Kind::Rule && e.name() == "compressedImageBytes")
        return compressedImageBytes;
    // Packed commands: so many of so many bytes each.
    if (e.kind() == CountExpr::Kind::Rule && e.name() == "indirectBytes") {
        std::optional<int64_t> commands = e.operands().at(0).evaluate(three), bytes = e.operands().at(2).constant();
        if (!commands || !bytes || !a.keys.count(e.operands()[1].name()))
            return std::nullopt;
        return *commands * *bytes;
    }
    return e.evaluate(three, keyed);
}

std::optional<int64_t> rowCount(const Catalogue &cat, const Function &f, const Param &p, bool block = false)
{
    if (block && &p == blockParam(cat, f))
        return blockElements(cat, p);
    if (!p.size)
        return std::nullopt;
    return rowValue(rowArguments(cat, f, block), *p.size);
}

long countOf(const Catalogue &cat, const Function &f, const Param &p, bool block)
{
    std::optional<int64_t> v = rowCount(cat, f, p, block);
    if (!v)
        fail(f.where, f.name + " " + p.name + ": no count for the test's arguments");
    return (long)*v;
}

// Why the stand-in cannot drive a native, or nothing. A Java array or a
// direct buffer reaches a kept pointer, an element draw of a hand-written
// native or a pointer query only through the library's client-array state,
// which reads that state back from the GL: the stand-in keeps none.
const char *undrivable(const Native &n)
{
    const Function &f = *n.f;
    if (!f.hand || f.classic)
        return nullptr;
    for (const Param &p : f.params) {
        if (p.internal)
            continue;
        if (p.kind == Kind::UntypedArrayOfArrays && n.shape == Shape::Array)
            return "Java arrays reach the GL through the client-array state, which the stand-in does not keep";
        if ((p.kind == Kind::Untyped || p.kind == Kind::UntypedArrayOfArrays) && n.shape != Shape::Offset &&
            (p.kept || n.shape == Shape::Array))
            return "Java arrays and kept buffers reach the GL through the client-array state, which the stand-in does not keep";
    }
    return nullptr;
}

// Why a native has no row, or nothing: the stand-in cannot drive it, or a
// pointer it lends (but an offset) has no count the row's arguments give.
std::optional<std::string> untabled(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    if (const char *why = undrivable(n))
        return std::string(why);
    for (const Param &p : f.params)
        if (!p.internal && !n.asOffset(p) && (p.isArray() || p.kind == Kind::StringArray) &&
            !rowCount(cat, f, p, n.block))
            return p.name + ": the rows evaluate no count " +
                   (p.size ? "of the form " + p.size->cpp() : std::string("that the GL state gives"));
    return std::nullopt;
}

// The input GLint lengths beside a string array, if the call has one.
const Param *lengthsOfStrings(const Function &f)
{
    const Param *strings = nullptr;
    for (const Param &p : f.params)
        if (p.kind == Kind::StringArray)
            strings = &p;
    if (!strings)
        return nullptr;
    for (const Param &p : f.params)
        if (p.kind == Kind::Array && p.input && p.glType == "GLint" && p.size && strings->size &&
            p.size->java() == strings->size->java())
            return &p;
    return nullptr;
}

// A row; for the block native, with its block array (or buffer) of length
// elements in place of the count's.
std::string emitRow(const Catalogue &cat, const Native &n, long blockLength = 0)
{
    const Function &f = *n.f;
    RowArguments chosen = rowArguments(cat, f, n.block, n.shape != Shape::Offset);
    const Param *block = n.block ? blockParam(cat, f) : nullptr;
    // A Buffer[] of indices, one a draw, each as long as its count says.
    const Param *indexArrays = nullptr;
    for (const Param &p : f.params)
        if (p.kind == Kind::UntypedArrayOfArrays && n.asBuffer(p))
            indexArrays = &p;
    const Param *lengths = lengthsOfStrings(f);
    std::string types;
    for (const Param &p : f.params)
        if (!p.internal)
            types += std::string(types.empty() ? "" : ",") + (p.kind == Kind::Callback ? "tarvek." : "") + javaTypeName(n.javaType(p));
    std::string out = "        rows.add(new ModernNativeRow(\"" + f.name + "\", \"" + types + "\", \"" +
                      modernNativeName(n) + "(" + modernDescriptor(n) + ")\")";
    // A pointer that may be an offset into a binding is memory only while
    // nothing is bound there: the hand-written natives ask.
    bool unbound = false;
    for (const Param &p : f.params)
        unbound = unbound || (f.hand && n.shape != Shape::Offset && !p.offsetTarget.empty());
    if (unbound)
        out += "\n                .unbound()";
    // A heap buffer's indices reach the GL through the library's
    // client-array state, which the stand-in does not give it.
    if (unbound && n.shape == Shape::Buffer)
        out += "\n                .directOnly()";
    for (const Param &p : f.params) {
        if (p.internal)
            continue;
        if (p.kind == Kind::Scalar) {
            auto key = chosen.keys.find(p.name);
            if (key != chosen.keys.end())
                out += "\n                .value(\"" + p.glType + "\", " + key->second.first + ")";
            else
                out += "\n                .scalar(\"" + p.glType + "\"" + (chosen.threes.count(p.name) ? ", 3" : "") + ")";
        } else if (p.kind == Kind::Callback) {
            out += "\n                .listener()";
        } else if (p.kind == Kind::Sync) {
            out += "\n                .sync()";
        } else if (p.kind == Kind::StringIn) {
            out += "\n                .string()";
        } else if (p.kind == Kind::StringArray) {
            out += "\n                .strings(" + std::string(lengths ? "true" : "false") + ")";
        } else if (p.kind == Kind::UntypedArrayOfArrays && n.asBuffer(p)) {
            out += "\n                .indexBuffers(" + std::to_string(cat.tables.at("indextype").largest()) + ")";
        } else if (indexArrays && &p == drawCounts(f, *indexArrays)) {
            out += "\n                .drawCounts()";
        } else if (n.asOffset(p) && p.kind == Kind::UntypedArrayOfArrays) {
            out += "\n                .offsets(" + std::to_string(countOf(cat, f, p, false)) + ")";
        } else if (n.asOffset(p)) {
            out += "\n                .offset()";
        } else if (p.isArray()) {
            long count = countOf(cat, f, p, n.block);
            int size = p.kind == Kind::Untyped ? 1 : letterSize(scalarType(p.glType).letter);
            long bytes = count * size;
            int element = letterSize(n.asBuffer(p) && p.kind == Kind::Untyped ? 'B' : n.elementLetter(p));
            long length = (bytes + element - 1) / element;
            // A classic entry point's stand-in reads or writes a fixed few
            // bytes of what it cannot count; the binding wants them all.
            if (f.classic && !p.checked() && &p != block) {
                length = (std::max(bytes, uncountedBytes) + element - 1) / element;
                bytes = uncountedBytes;
            }
            if (&p == block)
                length = blockLength;
            out += "\n                ." + std::string(&p == lengths ? "lengths" : n.asBuffer(p) ? "buffer" : "array") +
                   "(" + (p.input ? "true" : "false") + ", " + std::to_string(length) + ", " + std::to_string(bytes) +
                   ", " + (p.nullable ? "true" : "false") + ")" + (&p == block ? ".throughBlock()" : "");
        } else {
            fail(f.where, f.name + " " + p.name + ": no row for this kind");
        }
    }
    return out + ");\n";
}

const char *recorder(const std::string &glType)
{
    if (glType == "GLfloat" || glType == "GLclampf")
        return "f";
    if (glType == "GLdouble" || glType == "GLclampd")
        return "d";
    if (glType == "GLint" || glType == "GLsizei" || glType == "GLshort" || glType == "GLbyte" ||
        glType == "GLint64" || glType == "GLintptr" || glType == "GLsizeiptr")
        return "i";
    return "u";
}

// The bytes the stand-in reads or writes of a counted pointer: the tables'
// counts, an image under its own pixel-store state (all zeros).
std::string standInBytes(const Function &f, const Param &p)
{
    CountExpr::Dialect d;
    d.naming = [&f](const std::string &name) { return f.javaNameOf(name); };
    d.widen = [](const std::string &v) { return "(long long)" + v; };
    d.table = [](const std::string &table, const std::string &key) { return "tarvek_count_" + table + "(" + key + ")"; };
    d.rule = [&f, &p](const std::string &rule, const std::vector<std::string> &a) {
        if (rule == "indirectBytes")
            return CountExpr::called("tarvek_standin::indirectBytes", a);
        if (rule == "compressedImageBytes")
            return std::string("tarvek_standin::compressedImageBytes");
        if (rule != "imageBytes")
            fail(f.where, p.name + ": the stand-in has no form of the count rule " + rule);
        return "tarvek::pixel::transferBytes(" + a.at(1) + ", 0, 0, 0, 0, 0, 0, " + a.at(2) + ", " + a.at(3) + ", " +
               a.at(4) + ", " + a.at(5) + ", " + a.at(6) + ")";
    };
    std::string count = p.size->print(d);
    return p.kind == Kind::Untyped ? count : "(" + count + ") * (long long)sizeof(" + p.glType + ")";
}

std::string emitStandIn(const Catalogue &cat, const Function &f)
{
    const Param *lengths = lengthsOfStrings(f);
    std::string params;
    for (size_t i = 0; i < f.params.size(); i++)
        params += (i ? ", " : "") + f.params[i].cType + " " + f.params[i].javaName;
    std::string out = "static " + f.returnType + " APIENTRY standin_" + f.name + "(" +
                      (params.empty() ? "void" : params) + ")\n{\n    tarvek_standin::Record record_(\"" + f.name +
                      "\");\n";
    auto naming = [&f](const std::string &name) { return f.javaNameOf(name); };
    for (size_t i = 0; i < f.params.size(); i++) {
        const Param &p = f.params[i];
        const std::string &v = p.javaName;
        if (p.internal) {
            out += "    (void)" + v + ";\n";
        } else if (p.kind == Kind::Scalar) {
            out += std::string("    record_.") + recorder(p.glType) + "(" + v + ");\n";
        } else if (p.kind == Kind::Callback) {
            out += "    record_.address(reinterpret_cast<const void *>(" + v + "));\n";
        } else if (p.kind == Kind::Sync) {
            out += "    record_.sync(" + v + ", &fence);\n";
        } else if (p.kind == Kind::StringIn) {
            out += "    record_.str(" + v + ");\n";
        } else if (p.kind == Kind::StringArray) {
            out += "    record_.strs(" + p.size->cpp(naming) + ", " + v + ", " + (lengths ? lengths->javaName : "nullptr") +
                   ");\n";
        } else if (p.kind == Kind::UntypedArrayOfArrays) {
            const Param *counts = drawCounts(f, p);
            out += counts ? "    record_.draws(" + v + ", " + p.size->cpp(naming) + ", " + counts->javaName +
                                ", tarvek_count_indextype(" + f.javaNameOf("type") + "));\n"
                          : "    record_.address(" + v + ");\n";
        } else if (p.isArray()) {
            // What no row's arguments count (a kept pointer, a rule's count)
            // is recorded by its pointer alone.
            std::string bytes = rowCount(cat, f, p) ? standInBytes(f, p) : "0";
            if (&p == blockParam(cat, f))
                bytes = standInBlockBytes(cat, f, p, bytes);
            out += p.input ? "    record_.in(" + v + ", " + bytes + ");\n"
                           : "    record_.out(" + v + ", " + bytes + ", " + std::to_string(i + 1) + ");\n";
        } else {
            out += "    (void)" + v + ";\n";
        }
    }
    switch (f.result) {
    case Result::Boolean: out += "    return GL_TRUE;\n"; break;
    case Result::Int: out += "    return (" + f.returnType + ")tarvek_standin::intResult;\n"; break;
    case Result::Long: out += "    return (" + f.returnType + ")0x123456789abcdefll;\n"; break;
    case Result::Sync: out += "    return (GLsync)&fence;\n"; break;
    case Result::String: out += "    return (const GLubyte *)\"standin\";\n"; break;
    default: break;
    }
    return out + "}\n\n";
}

} // namespace

std::string standInBlockBytes(const Catalogue &cat, const Function &f, const Param &p, const std::string &counted)
{
    const std::string bytes = std::to_string(blockElements(cat, p)) + " * (long long)sizeof(" + p.glType + ")";
    if (p.count == Count::AtMost)
        return bytes;
    for (const auto &group : cat.enumGroups)
        if (group.second.count((uint32_t)outsideValue))
            fail(f.where, "the rows' value outside the tables is " + group.second.at((uint32_t)outsideValue) + " of " +
                              group.first);
    return "(" + f.javaNameOf(p.size->operands().at(0).name()) + " == " + std::to_string(outsideValue) + " ? " + bytes +
           " : " + counted + ")";
}

void emitModernTestTable(const Catalogue &cat, const std::string &outDir)
{
    std::string java = "// Generated by glgen modern from " + cat.path + "; do not edit.\npackage tarvek;\n\n"
                       "import java.util.ArrayList;\nimport java.util.List;\n\n"
                       "/** Every built native of GLModernKoxJNI, with arguments whose counts are known. */\n"
                       "final class GLModernNativeTable {\n    private GLModernNativeTable() {\n    }\n\n"
                       "    static List<ModernNativeRow> rows() {\n        List<ModernNativeRow> rows = new ArrayList<>();\n";
    // Methods of so many rows each keep every one under the class file's size limit.
    const int rowsAMethod = 400;
    std::string body;
    int rows = 0, methods = 0;
    // The natives without a row, each with the reason.
    std::string left;
    for (const Native &n : declaredNatives(cat)) {
        if (std::optional<std::string> why = untabled(cat, n)) {
            left += modernExport(n, cat.javaClass) + " " + *why + "\n";
            continue;
        }
        if (rows++ % rowsAMethod == 0) {
            std::string name = "rows" + std::to_string(++methods);
            java += "        " + name + "(rows);\n";
            body += std::string(methods > 1 ? "    }\n\n" : "") + "    private static void " + name +
                    "(List<ModernNativeRow> rows) {\n";
        }
        if (n.block) {
            // The block's share: all an array shorter than the block holds,
            // no more than the block of a longer one.
            const long elements = blockElements(cat, *blockParam(cat, *n.f));
            body += emitRow(cat, n, std::max(1L, elements / 2));
            body += emitRow(cat, n, elements + 3);
        } else {
            body += emitRow(cat, n);
        }
    }
    java += "        return rows;\n    }\n\n" + body + (methods ? "    }\n" : "") + "}\n";
    writeFile(outDir + "/tests/GLModernNativeTable.java", java);
    writeFile(outDir + "/tests/gl_modern_untabled.txt", left);

    std::string cpp = "// Generated by glgen modern from " + cat.path +
                      "; do not edit.\n// The stand-in GL's modern entry points: each records its arguments.\n"
                      "#define GL_GLEXT_PROTOTYPES 1\n#include <jni.h>\n\n#include \"standin_record.h\"\n#include \"tarvek_pixel_layout.h\"\n\n"
                      "// What the stand-in's glFenceSync makes.\nstatic int fence;\n\n"
                      "const long tarvek_standin::compressedImageBytes = " + std::to_string(compressedImageBytes) + ";\n\n";
    for (const auto &t : cat.tables)
        cpp += countFunction(t.second);
    std::string table = "extern const tarvek_standin::Entry tarvek_standin_modern_entries[] = {\n";
    for (const Function &f : cat.functions) {
        if (f.classic)
            continue;
        cpp += emitStandIn(cat, f);
        table += "    {\"" + f.name + "\", reinterpret_cast<tarvek_standin::Proc>(standin_" + f.name + ")},\n";
    }
    cpp += table + "    {nullptr, nullptr},\n};\n";
    writeFile(outDir + "/tests/gl_modern_standin.cpp", cpp);
}

} // namespace glgen
