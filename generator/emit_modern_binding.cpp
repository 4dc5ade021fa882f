// GLModernKoxJNI: the classic entry points handed to a GLFuncKoxJNI, and for
// every other one a public method per shape that checks its arguments in
// Java (so that a refusal costs no JNI call) before one private native.
#include "modern_emitters.h"

#include <set>

#include "emitters.h"
#include "jni_types.h"
#include "modern_crossing.h"

namespace glgen {

namespace {

std::string quoted(const std::string &s)
{
    return "\"" + s + "\"";
}

int shiftOf(int size)
{
    int shift = 0;
    while ((1 << shift) < size)
        shift++;
    return shift;
}

// The local that holds a block parameter's count, computed once.
std::string countLocal(const Param &p)
{
    return p.javaName + "Count";
}

// The count as Java computes it; one that tables, rules or GL state give
// may name a value without a count, refused where the pointer is used. A
// block parameter's count is in its local by then.
std::string javaCount(const Function &f, const Param &p, const Param *block = nullptr)
{
    if (!p.size)
        fail(f.where, f.name + " " + p.name + ": a pointer of no size");
    const std::string count = &p == block ? countLocal(p) : p.size->print(javaDialect(f));
    if (p.count == Count::Expr || p.count == Count::Fixed || p.count == Count::Arg)
        return count;
    const std::string present = p.kind == Kind::StringArray ? "true" : p.javaName + " != null";
    return "ArgumentChecks.known(" + quoted(f.name) + ", " + quoted(p.javaName) + ", " + present + ", " + count +
           ")";
}

// An input array of the call counted like beside, of which accept holds.
template <typename Accept>
const Param *countedLike(const Function &f, const Param &beside, Accept accept)
{
    for (const Param &p : f.params)
        if (p.kind == Kind::Array && p.input && p.size && beside.size &&
            p.size->java() == beside.size->java() && accept(p))
            return &p;
    return nullptr;
}

// The lengths a string array's GL call reads beside it: a GLint array, if
// the call has one.
const Param *lengthsOf(const Function &f, const Param &strings)
{
    return countedLike(f, strings, [](const Param &p) { return p.glType == "GLint"; });
}

// The counts beside an array of index arrays, one a draw.
const Param *countsOf(const Function &f, const Param &indices)
{
    return countedLike(f, indices, [](const Param &p) { return p.name == "count"; });
}

// The type of the indices of an element draw.
const Param *typeOf(const Function &f)
{
    for (const Param &p : f.params)
        if (p.kind == Kind::Scalar && p.name == "type")
            return &p;
    return nullptr;
}

const Param *stringArrayOf(const Function &f)
{
    for (const Param &p : f.params)
        if (p.kind == Kind::StringArray)
            return &p;
    return nullptr;
}

std::string checks(const Native &n, const Param *block)
{
    const Function &f = *n.f;
    std::string out;
    const std::string call = quoted(f.name);
    for (const Param &p : f.params) {
        const std::string param = quoted(p.javaName);
        if (p.internal)
            continue;
        if (p.kind == Kind::UntypedArrayOfArrays && n.asOffset(p)) {
            out += "        ArgumentChecks.offsets(" + call + ", " + param + ", " + p.javaName + ", " +
                   javaCount(f, p) + ");\n";
        } else if (p.kind == Kind::UntypedArrayOfArrays && n.asBuffer(p)) {
            // Each draw's indices: count's element of the draw, of type.
            const Param *counts = countsOf(f, p);
            const Param *type = typeOf(f);
            if (!counts || !type)
                fail(f.where, f.name + " " + p.name + ": buffers of indices with no counts and type beside them");
            out += "        BufferArrays " + p.javaName + "Lent = BufferArrays.indices(" + call + ", " + param + ", " +
                   p.javaName + ", " + javaCount(f, p) + ", " + counts->javaName + ", " +
                   CountExpr::table("typesize", CountExpr::parameter(type->name)).print(javaDialect(f)) + ");\n";
        } else if (p.kind == Kind::UntypedArrayOfArrays) {
            // The GL writes one pointer, which the library answers as an array.
            out += "        ArgumentChecks.array(" + call + ", " + param + ", " + p.javaName + " == null ? -1 : " +
                   p.javaName + ".length, 1, false);\n";
        } else if (p.kept && !p.size && !n.asOffset(p)) {
            // The draws that read a kept pointer check what they read.
            const std::string nullable = p.nullable ? "true" : "false";
            if (lentAsBuffer(n, p))
                out += "        ArgumentChecks.buffer(" + call + ", " + param + ", " + p.javaName + ", " + nullable +
                       ", false);\n";
            else
                out += "        ArgumentChecks.array(" + call + ", " + param + ", " + p.javaName +
                       " == null ? -1 : " + p.javaName + ".length, 0, " + nullable + ");\n";
        } else if (n.asOffset(p)) {
            out += "        ArgumentChecks.offset(" + call + ", " + param + ", " + p.javaName + ");\n";
        } else if (lentAsBuffer(n, p)) {
            const std::string tail = std::string(", ") + (p.nullable ? "true" : "false") + ", " +
                                     (p.input ? "false" : "true") + ");\n";
            out += std::string("        ArgumentChecks.") + (p.kind == Kind::Untyped ? "bufferBytes(" : "buffer(") +
                   call + ", " + param + ", " + p.javaName + ", " + javaCount(f, p, block) + tail;
        } else if (p.isArray()) {
            std::string need = javaCount(f, p, block);
            if (p.kind == Kind::Untyped && letterSize(n.elementLetter(p)) > 1)
                need = "ArgumentChecks.elements(" + need + ", " + std::to_string(letterSize(n.elementLetter(p))) + ")";
            out += "        ArgumentChecks.array(" + call + ", " + param + ", " + p.javaName + " == null ? -1 : " +
                   p.javaName + ".length, " + need + ", " + (p.nullable ? "true" : "false") + ");\n";
        }
    }
    if (const Param *s = stringArrayOf(f)) {
        const Param *lengths = lengthsOf(f, *s);
        out += "        GLStrings.Packed " + s->javaName + "Packed = GLStrings.pack(" + s->javaName + ", " +
               javaCount(f, *s) + ", " + (lengths ? lengths->javaName : "(int[]) null") + ", " + call + ", " +
               quoted(s->javaName) + ", " + quoted(lengths ? lengths->javaName : "") + ");\n";
    }
    return out;
}

// The arguments of the native, in its crossing order; a block native's
// block parameter adds a buffer's remaining elements and the block's size.
std::string nativeArguments(const Native &n, const std::string &blockSize = "")
{
    const Function &f = *n.f;
    const Param *strings = stringArrayOf(f);
    const Param *lengths = strings ? lengthsOf(f, *strings) : nullptr;
    std::string out;
    auto add = [&](const std::string &a) { out += (out.empty() ? "" : ", ") + a; };
    for (const Param &p : f.params) {
        if (p.internal)
            continue;
        std::string value = p.javaName;
        if (&p == lengths) // the copy checked against the strings
            value = lentAsBuffer(n, p) ? "(" + strings->javaName + "Packed.lengths == null ? null : java.nio.IntBuffer.wrap(" +
                                             strings->javaName + "Packed.lengths))"
                                       : strings->javaName + "Packed.lengths";
        if (n.asOffset(p)) {
            add(value);
        } else if (p.kind == Kind::UntypedArrayOfArrays && n.asBuffer(p)) {
            add(value);
            add(value + "Lent.arrays");
            add(value + "Lent.where");
            add(value + "Lent.letters");
        } else if (lentAsBuffer(n, p)) {
            if (p.kept || f.hand)
                add(value);
            add("BufferAddress.array(" + value + ")");
            // A typed buffer's element size is the generator's to know.
            if (p.kind == Kind::Untyped)
                add("BufferAddress.where(" + value + ")");
            else
                add("BufferAddress.where(" + value + ", " + std::to_string(shiftOf(letterSize(n.elementLetter(p)))) +
                    ")");
            if (p.kind == Kind::Untyped)
                add("BufferAddress.letter(" + value + ")");
        } else if (p.kind == Kind::StringIn) {
            add("GLStrings.encode(" + value + ", " + quoted(f.name) + ", " + quoted(p.javaName) + ")");
        } else if (p.kind == Kind::StringArray) {
            add(value + "Packed.bytes");
            add(value + "Packed.offsets");
        } else {
            add(value);
        }
        if (blockLent(n, p)) {
            if (n.shape == Shape::Buffer)
                add(value + ".remaining()");
            add(blockSize);
        }
    }
    return out;
}

// Elements of the library's block for a value Java does not count: a count
// of at most; for a table, what a query of the object answers for the values
// it asks, else the table's block.
std::string blockSize(const Catalogue &cat, const Function &f, const Param &p)
{
    if (p.count == Count::AtMost)
        return std::to_string(p.fixed);
    const PnameTable &t = cat.tables.at(p.table);
    if (t.asked.empty())
        return std::to_string(t.block());
    std::string out = "switch (" + f.javaNameOf(p.size->operands().at(0).name()) + ") {";
    for (const auto &a : t.asked) {
        std::string args;
        for (const CountExpr &o : a.second.operands())
            args += (o.kind() == CountExpr::Kind::Word ? o.name() : f.javaNameOf(o.name())) + ", ";
        out += " case " + a.first + " -> PixelStore.answer(v -> " + a.second.name() + "(" + args + "v));";
    }
    return out + " default -> " + std::to_string(t.block()) + "; }";
}

// The call of a native, with the buffers whose address alone crosses kept
// reachable to its end: a direct buffer nothing else holds may otherwise be
// collected, and its memory freed, while the GL reads it.
std::string fencedCall(const Native &n, const std::string &indent, const std::string &statement)
{
    std::string fences;
    for (const Param &p : n.f->params) {
        if (!lentAsBuffer(n, p))
            continue;
        bool crossesWhole = false;
        for (const Crossing &c : crossings(n, p))
            crossesWhole |= c.javaType == "java.nio.Buffer";
        if (!crossesWhole)
            fences += indent + "    java.lang.ref.Reference.reachabilityFence(" + p.javaName + ");\n";
    }
    if (fences.empty())
        return indent + statement + "\n";
    return indent + "try {\n" + indent + "    " + statement + "\n" + indent + "} finally {\n" + fences + indent +
           "}\n";
}

// The statements of the block path: the kind of array or buffer, the call.
std::string blockPath(const Catalogue &cat, const Native &n, const Param &p, const std::string &indent)
{
    const Function &f = *n.f;
    Native block = n;
    block.block = true;
    const std::string call = quoted(f.name), param = quoted(p.javaName);
    std::string out = indent + (n.asBuffer(p) ? "ArgumentChecks.buffer(" + call + ", " + param + ", " + p.javaName +
                                                    ", false, " + (p.input ? "false" : "true") + ");\n"
                                              : "ArgumentChecks.present(" + call + ", " + param + ", " +
                                                    p.javaName + ");\n");
    return out + fencedCall(block, indent, modernNativeName(block) + "(" + nativeArguments(block, blockSize(cat, f, p)) + ");");
}

std::string privateNative(const Native &n)
{
    std::string params;
    for (const Param &p : n.f->params)
        for (const Crossing &c : crossings(n, p))
            params += (params.empty() ? "" : ", ") + c.javaType + " " + c.name;
    return "    private static native " + n.javaResult() + " " + modernNativeName(n) + "(" + params + ");\n\n";
}

// What the array or buffer of a block parameter gets from the block, or gives it.
std::string ownShare(const Native &n, const Param &p)
{
    return std::string("through memory of the library's: the ") + (n.asBuffer(p) ? "buffer" : "array") + " " +
           (p.input ? "gives" : "takes") + " its own length's worth";
}

std::string paramDoc(const Native &n, const Param &p, const Param *block)
{
    std::string what;
    if (n.asOffset(p) && p.kind == Kind::UntypedArrayOfArrays)
        what = "byte offsets into the buffer bound to {@code " + p.offsetTarget + "}, one a draw";
    else if (n.asOffset(p))
        what = "a byte offset into the buffer bound to {@code " + p.offsetTarget + "}";
    else if (p.kind == Kind::Sync)
        what = "a sync handle of this library (0: none)";
    else if (p.kind == Kind::StringIn)
        what = "the string, given to the GL in UTF-8";
    else if (p.kind == Kind::StringArray)
        what = "the strings, given to the GL in UTF-8";
    else if (p.isArray() && p.count == Count::AtMost)
        what = std::string(p.input ? "what the GL reads" : "where the GL writes") + ": at most {@code " +
               std::to_string(p.fixed) + "} elements" + (n.asBuffer(p) ? ", from the buffer's position" : "") +
               ", " + ownShare(n, p);
    else if (p.isArray())
        what = std::string(p.input ? "what the GL reads" : "where the GL writes") +
               (p.size ? ": {@code " + p.size->java() + "}" +
                             (p.kind == Kind::Untyped ? " bytes" : " elements") : "") +
               (n.asBuffer(p) ? ", from the buffer's position" : "") + (p.nullable ? "; may be null" : "") +
               (&p == block ? "; a value the table does not count goes " + ownShare(n, p) : "");
    else
        what = "the GL's {@code " + p.name + "}";
    return "     * @param " + p.javaName + " " + what + "\n";
}

std::string resultDoc(const Function &f)
{
    switch (f.result) {
    case Result::Void: return "";
    case Result::Sync: return "     * @return a sync handle of this library; 0 when the GL made none or lacks the entry point\n";
    case Result::String: return "     * @return the GL's string; null when it gave none\n";
    case Result::Boolean: return "     * @return the GL's answer; false when the GL lacks the entry point\n";
    default: return "     * @return the GL's answer; 0 when the GL lacks the entry point\n";
    }
}

std::string method(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    std::string out = "    /**\n     * Calls {@code " + f.name + "}" +
                      (f.doc.empty() ? "" : ": " + f.doc) + ".\n     *\n";
    const Param *block = n.shape == Shape::Offset ? nullptr : blockParam(cat, f);
    for (const Param &p : f.params)
        if (!p.internal)
            out += paramDoc(n, p, block);
    out += resultDoc(f);
    out += "     */\n    public " + n.javaDeclaration() + " {\n";
    if (f.hand && !handWritten(n))
        fail(f.where, f.name + ": a form no hand function takes");
    Native blockNative = n;
    blockNative.block = true;
    if (block && block->count == Count::AtMost)
        return out + blockPath(cat, n, *block, "        ") + "    }\n\n" + privateNative(blockNative);
    if (block) {
        // Listed values pay one comparison more; the others take the block.
        out += "        long " + countLocal(*block) + " = " + block->size->print(javaDialect(f)) + ";\n";
        out += "        if (" + countLocal(*block) + " == " + std::to_string(kNoCount) +
               (block->nullable ? " && " + block->javaName + " != null" : "") + ") {\n" +
               blockPath(cat, n, *block, "            ") + "            return;\n        }\n";
    }
    out += checks(n, block);
    out += fencedCall(n, "        ", std::string(f.result == Result::Void ? "" : "return ") + modernNativeName(f) +
                                         "(" + nativeArguments(n) + ");") +
           "    }\n\n";
    out += privateNative(n);
    if (block)
        out += privateNative(blockNative);
    return out;
}

std::string declarationDoc(const Function &f, const std::vector<const Param *> &params, const std::string &what,
                           const std::string &returns)
{
    std::string out = "    /**\n     * Calls {@code " + f.name + "}" + what + ".\n     *\n";
    for (const Param *p : params)
        out += "     * @param " + p->javaName + " the GL's {@code " + p->name + "}\n";
    return out + returns + "     */\n";
}

// String f(..., int bufSize): the one string the GL writes, decoded.
std::string writtenMethod(const JavaMethod &m)
{
    const Function &f = *m.n.f;
    const WrittenString w = *writtenString(f);
    std::string args;
    for (const Param &p : f.params) {
        if (p.internal)
            continue;
        args += (args.empty() ? "" : ", ") +
                (&p == w.string ? std::string("text") : &p == w.length ? std::string("written") : p.javaName);
    }
    return declarationDoc(f, m.params(), " and decodes the string it wrote as UTF-8",
                          "     * @return the string the GL wrote; empty when it wrote none\n") +
           "    public " + m.declaration() + " {\n        byte[] text = new byte[Math.max(" + w.bufSize->javaName +
           ", 0)];\n        int[] written = new int[1];\n        " + f.name + "(" + args + ");\n" +
           "        return GLStrings.decode(text, written[0]);\n    }\n\n";
}

// String f(...): as the Written form, its size asked of the GL first.
std::string writtenByQueryMethod(const JavaMethod &m)
{
    const Function &f = *m.n.f;
    const WrittenString w = *writtenString(f);
    const CountExpr &query = *w.string->stringLength;
    std::string queryArgs, args;
    for (const CountExpr &o : query.operands())
        queryArgs += (queryArgs.empty() ? "" : ", ") +
                     (o.kind() == CountExpr::Kind::Word ? "GLModernEnum." + o.name() : f.javaNameOf(o.name()));
    for (const Param *p : m.params())
        args += (args.empty() ? "" : ", ") + p->javaName;
    return declarationDoc(f, m.params(), " for the whole string, as long as {@code " + query.name() + "} says",
                          "     * @return the string the GL wrote; empty when it wrote none\n") +
           "    public " + m.declaration() + " {\n        int[] queried = new int[1];\n        " + query.name() + "(" +
           queryArgs + ", queried);\n        return " + f.name + "(" + args + (args.empty() ? "" : ", ") +
           "Math.max(queried[0], 1));\n    }\n\n";
}

// f(..., String... strings): every string, each read up to its end.
std::string varargsMethod(const JavaMethod &m)
{
    const Function &f = *m.n.f;
    const VarargsStrings v = *varargsStrings(f);
    std::string args;
    for (const Param &p : f.params) {
        if (p.internal)
            continue;
        std::string value = p.javaName;
        if (&p == v.lengths)
            value = "(" + m.n.javaType(p) + ") null";
        else if (&p == v.count)
            value = v.strings->javaName + ".length";
        args += (args.empty() ? "" : ", ") + value;
    }
    std::vector<const Param *> documented = m.params();
    documented.pop_back();
    return declarationDoc(f, documented, " with every string, each read up to its end",
                          "     * @param " + v.strings->javaName + " the strings, given to the GL in UTF-8\n" +
                              resultDoc(f)) +
           "    public " + m.declaration() + " {\n        if (" + v.strings->javaName +
           " == null)\n            throw new NullPointerException(\"" + f.name + ": " + v.strings->javaName +
           " is null\");\n        " + (f.result == Result::Void ? "" : "return ") + f.name + "(" + args +
           ");\n    }\n\n";
}

std::string delegated(const Native &n)
{
    std::string args;
    for (const Param &p : n.f->params)
        args += (args.empty() ? "" : ", ") + p.javaName;
    return "    @Override\n    public " + n.javaDeclaration() + " {\n        " +
           (n.f->result == Result::Void ? "" : "return ") + "gl." + n.f->name + "(" + args + ");\n    }\n\n";
}

const char *kStateHelpers = R"java(    // An integer GL state, for a count that follows it.
    private long stateValue(int state) {
        int[] value = {0};
        gl.glGetIntegerv(state, value);
        return Math.max(0, value[0]);
    }

    // Values glGetMap writes for target and query.
    private long mapValues(int target, int query) {
)java";

} // namespace

void emitModernBinding(const Catalogue &classic, const Catalogue &modern, const std::string &outDir)
{
    std::string out = "// Generated by glgen modern from " + modern.path + "; do not edit.\npackage tarvek;\n\n"
                      "/**\n * OpenGL beyond the classic entry points, bound by name at each one's first call:\n"
                      " * the classic ones are those of a {@link GLFuncKoxJNI}; every other one checks\n"
                      " * its arguments here (array and buffer lengths, nulls, buffer kinds, byte\n"
                      " * offsets), naming the call and the parameter, before its native. Direct\n"
                      " * buffers are used in place from their position; heap buffers by their array.\n"
                      " * Strings go to the GL in UTF-8, GLsync objects as handles of this library.\n */\n"
                      "public final class GLModernKoxJNI implements GLCompat {\n"
                      "    static {\n        NativeLibraries.load(\"TarvekKoxGLModernJNI\");\n    }\n\n"
                      "    // The classic entry points, and the GL that the counts of their other\n"
                      "    // shapes ask for state.\n"
                      "    private final GLFuncKoxJNI gl = new GLFuncKoxJNI();\n\n"
                      "    /** A binding of the GL current on the calling thread, as GLFuncKoxJNI is. */\n"
                      "    public GLModernKoxJNI() {\n    }\n\n"
                      "    @Override\n    public String getNativeVendor() {\n        return gl.getNativeVendor();\n    }\n\n"
                      "    @Override\n    public String getNativeVersion() {\n        return gl.getNativeVersion();\n    }\n\n";
    out += javaCountTables(modern) + kStateHelpers +
           indented(mapValuesBody("long", "int[] order", "gl.glGetMapiv(target, GL_ORDER, order)", javaTableFunction)) +
           "    }\n\n";
    std::set<std::string> bound;
    for (const Function &f : modern.functions)
        if (f.classic)
            bound.insert(f.name);
    // The classic entry points the modern catalogue does not carry.
    for (const Native &n : natives(classic))
        if (!bound.count(n.f->name))
            out += delegated(n);
    for (const Function &f : modern.functions) {
        for (const JavaMethod &m : javaMethods(modern, f)) {
            switch (m.form) {
            case Form::Classic: out += delegated(m.n); break;
            case Form::Native: out += method(modern, m.n); break;
            case Form::Written: out += writtenMethod(m); break;
            case Form::WrittenByQuery: out += writtenByQueryMethod(m); break;
            case Form::Varargs: out += varargsMethod(m); break;
            }
        }
    }
    out += "}\n";
    writeFile(outDir + "/java/tarvek/GLModernKoxJNI.java", out);
}

} // namespace glgen
