#include "modern_crossing.h"

#include <algorithm>

#include <map>

#include "jni_names.h"

namespace glgen {

bool lentAsBuffer(const Native &n, const Param &p)
{
    return n.asBuffer(p) && p.isArray() && p.kind != Kind::UntypedArrayOfArrays;
}

std::vector<Crossing> crossings(const Native &n, const Param &p)
{
    const Function &f = *n.f;
    if (p.internal)
        return {};
    if (n.asOffset(p))
        return {{n.javaType(p), n.jniType(p), p.kind == Kind::UntypedArrayOfArrays ? "[J" : "J", p.javaName}};
    if (p.kind == Kind::UntypedArrayOfArrays && n.asBuffer(p))
        // Each buffer as one alone crosses: its array (null: direct), where, letter.
        return {{"java.nio.Buffer[]", "jobjectArray", "[Ljava/nio/Buffer;", p.javaName},
                {"Object[]", "jobjectArray", "[Ljava/lang/Object;", p.javaName + "Arrays"},
                {"long[]", "jlongArray", "[J", p.javaName + "Where"},
                {"char[]", "jcharArray", "[C", p.javaName + "Letters"}};
    if (p.kind == Kind::UntypedArrayOfArrays)
        return {{n.nativeType(p), "jobjectArray", std::string("[[") + n.letter, p.javaName}};
    if (lentAsBuffer(n, p)) {
        std::vector<Crossing> out;
        // A hand function also gets the buffer: the one the GL keeps, or
        // the one whose refusal it names.
        if (p.kept || f.hand)
            out.push_back({"java.nio.Buffer", "jobject", "Ljava/nio/Buffer;", p.javaName + "Buffer"});
        out.push_back({"Object", "jobject", "Ljava/lang/Object;", p.javaName + "Array"});
        out.push_back({"long", "jlong", "J", p.javaName});
        if (p.kind == Kind::Untyped)
            out.push_back({"char", "jchar", "C", p.javaName + "Letter"});
        return out;
    }
    switch (p.kind) {
    case Kind::Scalar: {
        const TypeInfo &t = scalarType(p.glType);
        return {{t.javaType, t.jniType, std::string(1, t.letter), p.javaName}};
    }
    case Kind::Sync: return {{"long", "jlong", "J", p.javaName}};
    case Kind::StringIn: return {{"byte[]", "jbyteArray", "[B", p.javaName}};
    case Kind::StringArray:
        return {{"byte[]", "jbyteArray", "[B", p.javaName}, {"int[]", "jintArray", "[I", p.javaName + "Offsets"}};
    case Kind::Array:
    case Kind::Untyped:
    case Kind::StringOut: {
        char letter = n.elementLetter(p);
        return {{std::string(javaTypeOfLetter(letter)) + "[]", jniArrayOfLetter(letter),
                 std::string("[") + letter, p.javaName}};
    }
    case Kind::Callback: return {{n.javaType(p), "jobject", "L" + p.javaClass + ";", p.javaName}};
    default: break;
    }
    fail(f.where, f.name + " " + p.name + ": no crossing of this kind in the modern natives");
}

bool handWritten(const Native &n)
{
    const Function &f = *n.f;
    if (!f.hand)
        return false;
    // The classic ones take arrays, as GLFuncKoxJNI's natives; those whose
    // pointer may be an offset (the element draws) take every shape.
    if (f.classic && n.shape != Shape::Array)
        return std::any_of(f.params.begin(), f.params.end(), [](const Param &p) { return !p.offsetTarget.empty(); });
    return true;
}

std::string modernNativeName(const Function &f)
{
    return "n" + f.name;
}

std::string modernDescriptor(const Native &n)
{
    std::string out;
    for (const Param &p : n.f->params)
        for (const Crossing &c : crossings(n, p))
            out += c.descriptor;
    return out;
}

std::vector<Native> declaredNatives(const Catalogue &cat)
{
    std::vector<Native> out;
    for (const Native &n : natives(cat))
        if (!n.f->hand || handWritten(n))
            out.push_back(n);
    // A name declared once is exported by its short JNI name (a classic
    // entry point's only native here is its Buffer shape).
    std::map<const Function *, int> count;
    for (const Native &n : out)
        count[n.f]++;
    for (Native &n : out)
        n.overloadedName = count[n.f] > 1;
    return out;
}

std::string modernExport(const Native &n, const std::string &javaClass)
{
    return exportName(javaClass, modernNativeName(*n.f), n.overloadedName, modernDescriptor(n));
}

std::string bindingOf(const std::string &target)
{
    // GL_PIXEL_UNPACK_BUFFER: GL_PIXEL_UNPACK_BUFFER_BINDING; GL_ARRAY_BUFFER: GL_ARRAY_BUFFER_BINDING.
    return target + "_BINDING";
}

} // namespace glgen
