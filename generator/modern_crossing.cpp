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
        return {{"long", "jlong", "J", p.javaName}};
    if (p.kind == Kind::UntypedArrayOfArrays)
        return {{n.nativeType(p), "jobjectArray", n.asBuffer(p) ? "[Ljava/nio/Buffer;" : std::string("[[") + n.letter,
                 p.javaName}};
    if (lentAsBuffer(n, p) && f.hand)
        return {{"java.nio.Buffer", "jobject", "Ljava/nio/Buffer;", p.javaName + "Buffer"},
                {"long", "jlong", "J", p.javaName}};
    if (lentAsBuffer(n, p)) {
        std::vector<Crossing> out;
        if (p.kept)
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
    if (f.classic && n.shape == Shape::Array)
        return true;
    if (f.classic &&
        std::none_of(f.params.begin(), f.params.end(), [](const Param &p) { return !p.offsetTarget.empty(); }))
        return false;
    if (n.shape != Shape::Buffer)
        return true;
    // In buffers, the hand functions take untyped data: a kept pointer, or
    // the indices of an element draw.
    for (const Param &p : f.params)
        if (n.asBuffer(p) && p.kind != Kind::Untyped)
            return false;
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
