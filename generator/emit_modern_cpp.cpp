// The natives of GLModernKoxJNI: each binds its entry point at its first
// call, lends what Java checked, makes the one call and gives the arrays
// back. Lengths, nulls and buffer kinds were refused in Java before the
// native was called; what only GL state tells (an offset's bound buffer, a
// sync handle of the table) is checked here, before the GL.
#include "modern_emitters.h"

#include "emitters.h"
#include "jni_types.h"
#include "modern_crossing.h"

namespace glgen {

namespace {

std::string missingValue(const Function &f)
{
    switch (f.result) {
    case Result::Void: return "";
    case Result::Boolean: return " JNI_FALSE";
    case Result::String: return " nullptr";
    default: return " 0";
    }
}

std::string lent(const Param &p)
{
    return "lent_" + p.javaName;
}

// What a parameter is called with: the lent pointer, the sync, the scalar.
std::string argument(const Native &n, const Param &p)
{
    if (p.internal)
        return "nullptr";
    if (n.asOffset(p))
        return "(" + p.cType + ")(intptr_t)" + p.javaName;
    if (p.kind == Kind::Sync)
        return "sync_" + p.javaName;
    if (p.kind == Kind::StringIn)
        return "(" + p.cType + ")" + lent(p) + ".get()";
    if (p.kind == Kind::StringArray || p.isArray())
        return "(" + p.cType + ")" + lent(p) + ".get()";
    return "(" + p.cType + ")" + p.javaName;
}

// The value a call's result is given back as.
std::string resultOf(const Function &f, const std::string &call)
{
    switch (f.result) {
    case Result::Boolean: return "(jboolean)(" + call + " & 0xff)";
    case Result::Int: return "(jint)" + call;
    case Result::Long: return "(jlong)" + call;
    default: return call;
    }
}

// Where every pointer is a direct buffer (each heap buffer's array null),
// nothing is lent: the GL reads the buffers in place and the native ends in
// its call, with no deferring scope, since no critical region is held. Empty
// for a native that lends or checks anything else.
std::string directBuffersCall(const Native &n)
{
    const Function &f = *n.f;
    // A block native's buffer takes the library's block, never the GL's writes.
    // A block native's buffer takes the library's block, never the GL's writes.
    if (f.hand || n.block || f.result == Result::String || f.result == Result::Sync)
        return "";
    std::string condition, call;
    for (const Param &p : f.params) {
        std::string value = argument(n, p);
        if (lentAsBuffer(n, p)) {
            condition += (condition.empty() ? "" : " && ") + p.javaName + "Array == nullptr";
            value = "(" + p.cType + ")(intptr_t)" + p.javaName;
        } else if (!p.internal && (n.asOffset(p) || p.kind == Kind::Sync || p.kind == Kind::StringIn ||
                                   p.kind == Kind::StringArray || p.kind == Kind::StringOut || p.isArray())) {
            return "";
        }
        call += (call.empty() ? "" : ", ") + value;
    }
    if (condition.empty())
        return "";
    call = "entry(" + call + ")";
    return "    if (" + condition + ") {\n        " +
           (f.result == Result::Void ? call + ";\n        return;\n" : "return " + resultOf(f, call) + ";\n") +
           "    }\n";
}

std::string handCall(const Native &n)
{
    const Function &f = *n.f;
    std::string out = "    return tarvek::hand::" + f.name + "(env, reinterpret_cast<TarvekGLProc>(entry)";
    for (const Param &p : f.params)
        for (const Crossing &c : crossings(n, p))
            out += ", " + c.name;
    if (n.letter)
        out += std::string(", '") + n.letter + "'";
    return out + ");\n";
}

// The count parameter of a string array: its size, one parameter.
std::string stringCount(const Function &f, const Param &p)
{
    if (!p.size || p.size->kind() != CountExpr::Kind::Parameter)
        fail(f.where, f.name + " " + p.name + ": a string array is counted by one parameter");
    return f.javaNameOf(p.size->name());
}

std::string marshalledCall(const Native &n)
{
    const Function &f = *n.f;
    const std::string missing = missingValue(f);
    std::string out;
    // Checks that need the GL or the table, before anything is pinned.
    for (const Param &p : f.params) {
        if (n.asOffset(p))
            out += "    if (!tarvek::modern::offsetHasBuffer(env, " + bindingOf(p.offsetTarget) + ", \"" +
                   f.name + "\", \"" + p.javaName + "\"))\n        return" + missing + ";\n";
        if (p.kind == Kind::Sync) {
            const bool deletes = f.name == "glDeleteSync";
            out += "    GLsync sync_" + p.javaName + ";\n    if (!tarvek::modern::sync::" +
                   (deletes ? "remove" : "find") + "(env, " + p.javaName + ", &sync_" + p.javaName +
                   ", \"" + f.name + "\", \"" + p.javaName + "\"))\n        return" + missing + ";\n";
        }
    }
    std::vector<const Param *> pinned;
    const Param *block = nullptr;
    auto unwind = [&]() {
        std::string u;
        for (const Param *q : pinned)
            u += "        " + lent(*q) + ".release(env);\n";
        return u + "        return" + missing + ";\n";
    };
    for (const Param &p : f.params) {
        std::string pin;
        if (n.asOffset(p)) {
            continue;
        } else if (blockLent(n, p)) {
            // The GL gets the library's block; the Java elements take or give
            // their own length's worth after the call.
            // A heap buffer's array is of the buffer's kind (a ByteBuffer of
            // booleans wraps a byte[]), which JNI's region calls must name.
            const char letter = n.shape == Shape::Buffer ? bufferArrayLetter(n.elementLetter(p)) : n.elementLetter(p);
            const std::string element = jniElementOfLetter(letter);
            const std::string java = n.shape == Shape::Buffer
                                         ? p.javaName + "Array, " + p.javaName + ", " + p.javaName + "Length"
                                         : p.javaName;
            out += "    const auto java_" + p.javaName + " = tarvek::block::JavaElements<" + element +
                   ">::of(env, " + java + ");\n";
            out += "    tarvek::Block<" + element + "> " + lent(p) + ";\n";
            out += "    if (!" + lent(p) + ".take(env, java_" + p.javaName + ", " + (p.input ? "true" : "false") +
                   ", " + p.javaName + "Block, \"" + f.name + "\")) {\n" + unwind() + "    }\n";
            block = &p;
            continue;
        } else if (p.kind == Kind::StringIn) {
            out += "    tarvek::In<jbyte> " + lent(p) + ";\n";
            pin = lent(p) + ".pin(env, " + p.javaName + ")";
        } else if (p.kind == Kind::StringArray) {
            out += "    tarvek::modern::LentStrings " + lent(p) + ";\n";
            pin = lent(p) + ".pin(env, " + p.javaName + ", " + p.javaName + "Offsets, " + stringCount(f, p) + ")";
        } else if (lentAsBuffer(n, p)) {
            out += std::string("    tarvek::modern::LentBuffer<") + (p.input ? "false" : "true") + "> " +
                   lent(p) + ";\n";
            std::string letter = p.kind == Kind::Untyped ? p.javaName + "Letter"
                                                         : std::string("'") + bufferArrayLetter(n.elementLetter(p)) + "'";
            pin = lent(p) + ".pin(env, " + p.javaName + "Array, " + p.javaName + ", (char)" + letter + ")";
        } else if (p.isArray()) {
            if (p.kind == Kind::UntypedArrayOfArrays)
                fail(f.where, f.name + ": an array of arrays in the modern natives");
            out += std::string("    tarvek::") + (p.input ? "In" : "Out") + "<" +
                   jniElementOfLetter(n.elementLetter(p)) + "> " + lent(p) + ";\n";
            pin = lent(p) + ".pin(env, " + p.javaName + ")";
        } else {
            continue;
        }
        out += "    if (!" + pin + ") {\n" + unwind() + "    }\n";
        pinned.push_back(&p);
    }
    std::string call = "entry(";
    for (size_t i = 0; i < f.params.size(); i++)
        call += (i ? ", " : "") + argument(n, f.params[i]);
    call += ")";
    switch (f.result) {
    case Result::Void: out += "    " + call + ";\n"; break;
    case Result::Boolean: out += "    const jboolean result = " + resultOf(f, call) + ";\n"; break;
    case Result::Int: out += "    const jint result = " + resultOf(f, call) + ";\n"; break;
    case Result::Long: out += "    const jlong result = " + resultOf(f, call) + ";\n"; break;
    case Result::Sync: out += "    const GLsync made = " + call + ";\n"; break;
    case Result::String: out += "    const GLubyte *text = " + call + ";\n"; break;
    }
    for (const Param *p : pinned)
        out += "    " + lent(*p) + ".release(env);\n";
    if (block)
        out += "    " + lent(*block) + ".give(env, java_" + block->javaName + ");\n";
    switch (f.result) {
    case Result::Void: break;
    case Result::Sync: out += "    return tarvek::modern::sync::add(made);\n"; break;
    case Result::String:
        out += "    return text ? env->NewStringUTF(reinterpret_cast<const char *>(text)) : nullptr;\n";
        break;
    default: out += "    return result;\n"; break;
    }
    return out;
}

std::string emitNative(const Catalogue &cat, const Native &n)
{
    const Function &f = *n.f;
    std::string params = "JNIEnv *env, jclass";
    for (const Param &p : f.params)
        for (const Crossing &c : crossings(n, p))
            params += ", " + c.jniType + " " + c.name;
    std::string out = "JNIEXPORT " + n.jniResult() + " JNICALL " + modernExport(n, cat.javaClass) + "(" +
                      params + ")\n{\n";
    out += "    (void)env;\n";
    out += "    typedef " + f.entryType("Entry") + ";\n";
    out += "    static std::atomic<Entry> cache{nullptr};\n";
    out += "    Entry entry = boundEntry(cache, \"" + f.name + "\");\n";
    out += "    if (!entry)\n        return" + missingValue(f) + ";\n";
    // A hand function makes JNI calls after its GL calls, and a text result
    // is made after the call; a lent array or string may be a critical region.
    bool pins = false;
    for (const Param &p : f.params)
        pins = pins || (!n.asOffset(p) && (p.isArray() || p.kind == Kind::StringIn ||
                                           p.kind == Kind::StringArray || p.kind == Kind::StringOut));
    const std::string direct = directBuffersCall(n);
    std::string body = debugDeferralScope(f.hand || f.result == Result::String || n.block, pins) +
                       (f.hand ? handCall(n) : marshalledCall(n));
    if (direct.empty())
        return out + body + "}\n\n";
    // The lending in a function of its own: the direct buffers' path keeps a small frame
    // (glUniformMatrix4fv from a direct FloatBuffer: 24.6 to 25.2 ns inline, 23.9 ns so).
    return out + direct + "    return [=]() __attribute__((noinline)) {\n" + indented(body) + "    }();\n}\n\n";
}

} // namespace

void emitModernNatives(const Catalogue &cat, const std::string &outDir)
{
    std::string out = "// Generated by glgen modern from " + cat.path + "; do not edit.\n"
                      "// The natives of GLModernKoxJNI.\n"
                      "#include <jni.h>\n\n#include <atomic>\n#include <cstdint>\n\n"
                      "#include <GL/gl.h>\n#include <GL/glext.h>\n\n"
                      "#include \"debug_output.h\"\n#include \"lazy_binding.h\"\n#include \"modern_kept.h\"\n"
                      "#include \"modern_natives.h\"\n#include \"pname_counts.h\"\n#include \"tarvek_lend.h\"\n\n"
                      "extern \"C\" {\n\n";
    std::string exports;
    // A [hand] native in a shape no hand function takes is not declared.
    for (const Native &n : declaredNatives(cat)) {
        out += emitNative(cat, n);
        exports += modernExport(n, cat.javaClass) + "\n";
    }
    out += "} // extern \"C\"\n";
    writeFile(outDir + "/GLModernKoxJNI_natives.cpp", out);
    writeFile(outDir + "/gl_modern_exports.txt",
              "Java_tarvek_BufferAddress_nativeAddress\n" + exports);
}

} // namespace glgen
