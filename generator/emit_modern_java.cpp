// The modern interfaces: GLCore (the core profile of 4.6, from 1.0 on),
// GLCompat (GLCore, GLFunc and the compatibility profile's own of 1.3 to 4.6)
// and GLModernEnum (the registry's constants GLEnum lacks), with javadoc.
#include <algorithm>
#include <set>

#include "emitters.h"

namespace glgen {

namespace {

std::string code(const std::string &s)
{
    return "{@code " + s + "}";
}

// Where the gl API has the entry point.
std::string profileDoc(const Function &f)
{
    std::string out = "OpenGL " + f.version;
    if (f.coreVersion.empty())
        return out + ", compatibility profile only";
    if (f.coreRemoved.empty())
        return out + ", core profile";
    out += ", removed from the core profile in " + f.coreRemoved;
    if (!f.coreRestored.empty())
        out += " and back in it from " + f.coreRestored;
    return out;
}

// What a scalar names, from the registry's group and class.
std::string scalarDoc(const Param &p)
{
    std::string out = code(p.cType);
    if (!p.objectClass.empty())
        out += ", the name of a " + p.objectClass + " object";
    if (!p.group.empty())
        out += ", a value of the group " + p.group;
    return out;
}

bool untyped(const Param &p)
{
    return p.kind == Kind::Untyped;
}

// How many elements (bytes for untyped data) the pointer must hold.
std::string countDoc(const Catalogue &cat, const Function &f, const Param &p)
{
    if (f.hand)
        return "the library's own code for this entry point checks it";
    if (p.kept)
        return "the GL reads it at later calls, as many elements as they need";
    if (untyped(p) && p.size && p.count != Count::ByPname && !p.pixels())
        return "it must hold " + code(p.size->java()) + " bytes";
    return lengthDoc(cat, f, p);
}

std::string pointerDoc(const Catalogue &cat, const Native &n, const Param &p)
{
    const Function &f = *n.f;
    std::string out;
    if (n.asOffset(p) && p.kind == Kind::UntypedArrayOfArrays)
        return "byte offsets into the buffer object bound to " + code(p.offsetTarget) +
               ", one for each draw, where the GL reads; a negative offset throws "
               "IllegalArgumentException, and nothing bound there IllegalStateException";
    if (n.asOffset(p))
        return "a byte offset into the buffer object bound to " + code(p.offsetTarget) +
               ", which the GL reads" + (p.input ? "" : " or writes") +
               "; a negative offset throws IllegalArgumentException, and nothing bound there "
               "IllegalStateException";
    if (p.kind == Kind::StringOut)
        out = "receives the string the GL writes, in UTF-8 with a terminating NUL";
    else if (p.kind == Kind::UntypedArrayOfArrays)
        out = "the GL's array of pointers";
    else if (p.kept && p.input)
        out = "the GL keeps the pointer and reads the elements at each later drawing call" +
              (p.offsetTarget.empty() ? std::string()
                                      : "; while a buffer is bound to " + code(p.offsetTarget) +
                                            " it takes an offset only, and an array or buffer throws "
                                            "IllegalStateException");
    else if (p.input)
        out = "read by the GL during the call";
    else
        out = "written by the GL during the call";
    out += "; " + countDoc(cat, f, p);
    if (n.asBuffer(p))
        out += "; a direct buffer is used in place from its position, a heap buffer through its "
               "array, and any other buffer throws IllegalArgumentException; fewer elements "
               "remaining throw IndexOutOfBoundsException";
    else if (!f.hand)
        out += "; a shorter array throws ArrayIndexOutOfBoundsException";
    out += p.nullable ? "; null is no data" : "; null throws NullPointerException";
    return out;
}

std::string paramDoc(const Catalogue &cat, const JavaMethod &m, const Param &p)
{
    const Native &n = m.n;
    switch (p.kind) {
    case Kind::Scalar:
        if (m.form == Form::Written && writtenString(*n.f)->bufSize == &p)
            return "the most bytes the GL may write, its terminating NUL included";
        return scalarDoc(p);
    case Kind::Sync: return "a sync object, as the handle that glFenceSync returned";
    case Kind::StringIn:
        return "the string, given to the GL in UTF-8; a NUL inside it throws IllegalArgumentException" +
               std::string(p.nullable ? ", null is none" : ", null throws NullPointerException");
    case Kind::StringArray:
        if (m.form == Form::Varargs)
            return "the strings, each given to the GL in UTF-8 and in full; a NUL inside one throws "
                   "IllegalArgumentException";
        return "the strings, given to the GL in UTF-8; " + countDoc(cat, *n.f, p) +
               "; a shorter array throws ArrayIndexOutOfBoundsException, a null one or a null "
               "string NullPointerException";
    case Kind::Callback:
        return "receives the GL's calls, delivered when the call that caused them returns; null "
               "sets none";
    default: return pointerDoc(cat, n, p);
    }
}

std::string resultDoc(const JavaMethod &m)
{
    const Function &f = *m.n.f;
    if (m.form == Form::Written || m.form == Form::WrittenByQuery)
        return "the string the GL wrote, decoded from UTF-8";
    switch (f.result) {
    case Result::Void: return "";
    case Result::Boolean: return "the GL's answer";
    case Result::Int: return "the GL's answer, " + code(f.returnType);
    case Result::Long: return "the GL's answer, " + code(f.returnType) + " as 64 bits";
    case Result::Sync: return "the new sync object's handle, 0 when the GL made none";
    case Result::String: return "the GL's string, or null where it has none";
    }
    return "";
}

std::string formDoc(const JavaMethod &m)
{
    const Function &f = *m.n.f;
    switch (m.form) {
    case Form::Classic: return "The same method as in {@link GLFunc}.";
    case Form::Native:
        if (m.n.letter)
            return "The untyped data travels as a " + std::string(javaTypeOfLetter(m.n.letter)) +
                   " array, in the machine's byte order.";
        if (m.n.shape == Shape::Buffer)
            return "The pointers travel as java.nio buffers.";
        if (m.n.shape == Shape::Offset)
            return "The data lives in a buffer object, which the offset points into.";
        return "";
    case Form::Written: {
        WrittenString w = *writtenString(f);
        return "Returns what the GL writes to " + code(w.string->javaName) + ", at most " +
               code(w.bufSize->javaName) + " bytes with the terminating NUL.";
    }
    case Form::WrittenByQuery: {
        WrittenString w = *writtenString(f);
        return "Returns what the GL writes to " + code(w.string->javaName) + ", sized by " +
               code(w.string->stringLength->java()) + ".";
    }
    case Form::Varargs: {
        VarargsStrings v = *varargsStrings(f);
        return "The strings' count " + code(v.count->javaName) + " is their number" +
               (v.lengths ? " and their lengths " + code(v.lengths->javaName) + " their own" : std::string()) +
               ".";
    }
    }
    return "";
}

std::string methodDoc(const Catalogue &cat, const JavaMethod &m)
{
    const Function &f = *m.n.f;
    std::string out = "    /**\n     * " + code(f.prototype()) + " (" + profileDoc(f) + ").\n";
    std::string form = formDoc(m);
    if (!form.empty())
        out += "     * " + form + "\n";
    std::vector<const Param *> ps = m.params();
    std::string result = resultDoc(m);
    if (!ps.empty() || !result.empty())
        out += "     *\n";
    for (const Param *p : ps)
        out += "     * @param " + p->javaName + " " + paramDoc(cat, m, *p) + "\n";
    if (!result.empty())
        out += "     * @return " + result + "\n";
    return out + "     */\n";
}

// NAME(TYPES) of a method, which must be one in an interface and its supertypes.
std::string signature(const JavaMethod &m)
{
    std::string out = m.n.f->name + "(";
    for (const Param *p : m.params())
        out += (p->kind == Kind::StringArray && m.form == Form::Varargs ? std::string("String[]")
                                                                         : m.n.javaType(*p)) +
               ",";
    return out + ")";
}

struct Interface {
    std::string text;
    std::set<std::string> signatures;
};

void add(const Catalogue &cat, Interface &to, const Function &f, std::string &version)
{
    if (f.version != version) {
        version = f.version;
        to.text += "\n    // OpenGL " + version + "\n";
    }
    for (const JavaMethod &m : javaMethods(cat, f)) {
        if (!to.signatures.insert(signature(m)).second)
            fail(f.where, f.name + ": two Java methods of the signature " + signature(m));
        to.text += "\n" + methodDoc(cat, m) + "    " + m.declaration() + ";\n";
    }
}

bool byVersion(const Function *a, const Function *b)
{
    auto key = [](const Function *f) {
        size_t dot = f->version.find('.');
        return std::make_pair(std::stoi(f->version.substr(0, dot)), std::stoi(f->version.substr(dot + 1)));
    };
    return key(a) < key(b);
}

} // namespace

void emitModernJava(const Catalogue &cat, const Constants &constants, const std::string &outDir)
{
    const std::string head = "// Generated by glgen from gl.xml and gl/gl.directives; do not edit.\npackage tarvek;\n\n";
    std::vector<const Function *> core, compat;
    for (const Function &f : cat.functions)
        (f.inCore() ? core : compat).push_back(&f);
    std::stable_sort(core.begin(), core.end(), byVersion);
    std::stable_sort(compat.begin(), compat.end(), byVersion);

    Interface coreIf;
    coreIf.text = head +
                  "/**\n * The entry points of the OpenGL 4.6 core profile, from 1.0 on. Those of\n"
                  " * OpenGL 1.0 to 1.2 keep the signatures of {@link GLFunc} and gain forms that take\n"
                  " * java.nio buffers and, where the GL reads a bound buffer object, byte offsets.\n"
                  " *\n * <p>Lengths, nulls and buffer kinds are checked before the GL is called: a\n"
                  " * shorter array throws ArrayIndexOutOfBoundsException, a buffer with fewer elements\n"
                  " * remaining IndexOutOfBoundsException, null where the GL reads or writes\n"
                  " * NullPointerException. 64-bit integers, GLintptr and GLsizeiptr are longs,\n"
                  " * GLsync a long handle, strings travel in UTF-8.\n */\n"
                  "public interface GLCore extends GLModernEnum {\n";
    std::string version;
    for (const Function *f : core)
        add(cat, coreIf, *f, version);
    coreIf.text += "}\n";

    Interface compatIf;
    compatIf.signatures = coreIf.signatures;
    compatIf.text = head +
                    "/**\n * The entry points of the OpenGL 4.6 compatibility profile: those of\n"
                    " * {@link GLCore} and {@link GLFunc}, and those of OpenGL 1.3 to 4.6 that the core\n"
                    " * profile lacks.\n */\n"
                    "public interface GLCompat extends GLCore, GLFunc {\n";
    version.clear();
    for (const Function *f : compat)
        add(cat, compatIf, *f, version);
    compatIf.text += "}\n";

    writeFile(outDir + "/java/tarvek/GLCore.java", coreIf.text);
    writeFile(outDir + "/java/tarvek/GLCompat.java", compatIf.text);
    writeFile(outDir + "/java/tarvek/GLModernEnum.java",
              constants.java("GLModernEnum",
                             "GL constants of the registry's gl API for {@link GLCore} and {@link GLCompat} "
                             "that {@link GLEnum} lacks.",
                             "GLEnum"));
}

} // namespace glgen
