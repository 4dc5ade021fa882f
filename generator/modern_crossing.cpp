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
    if (blockLent(n, p)) {
        // A buffer's elements remaining beside it, and the block's size.
        std::vector<Crossing> out = crossings(Native{n.f, n.letter, n.shape, n.overloadedName}, p);
        if (n.shape == Shape::Buffer)
            out.push_back({"int", "jint", "I", p.javaName + "Length"});
        out.push_back({"long", "jlong", "J", p.javaName + "Block"});
        return out;
    }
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

std::string modernNativeName(const Native &n)
{
    return modernNativeName(*n.f) + (n.block ? "Block" : "");
}

const Param *blockParam(const Catalogue &cat, const Function &f)
{
    if (f.hand)
        return nullptr;
    const Param *found = nullptr;
    for (const Param &p : f.params) {
        const bool uncounted =
            p.count == Count::AtMost ||
            (p.count == Count::ByPname && (cat.tables.at(p.table).open || !cat.tables.at(p.table).asked.empty()));
        if (!uncounted || p.internal)
            continue;
        if (found)
            fail(f.where, f.name + ": two parameters through the library's block");
        found = &p;
    }
    if (!found)
        return nullptr;
    for (const Param &p : f.params)
        if (&p != found && (p.isArray() || p.kind == Kind::StringIn || p.kind == Kind::StringArray))
            fail(f.where, f.name + ": the library's block in a call with another pointer");
    if (f.result != Result::Void)
        fail(f.where, f.name + ": the library's block in a call with a result");
    if (found->kind != Kind::Array)
        fail(f.where, f.name + " " + found->name + ": the library's block holds typed elements only");
    return found;
}

bool blockLent(const Native &n, const Param &p)
{
    return n.block && (p.count == Count::AtMost || p.count == Count::ByPname) && !n.asOffset(p);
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
    for (const Native &n : natives(cat)) {
        if (n.f->hand && !handWritten(n))
            continue;
        const Param *p = n.shape == Shape::Offset ? nullptr : blockParam(cat, *n.f);
        // A count of at most always takes the block; a table's values, only
        // those Java does not count, through a native of their own.
        if (!p || p->count != Count::AtMost)
            out.push_back(n);
        if (p) {
            out.push_back(n);
            out.back().block = true;
        }
    }
    // A name declared once is exported by its short JNI name (a classic
    // entry point's only native here is its Buffer shape).
    std::map<std::pair<const Function *, bool>, int> count;
    for (const Native &n : out)
        count[{n.f, n.block}]++;
    for (Native &n : out)
        n.overloadedName = count[{n.f, n.block}] > 1;
    return out;
}

std::string modernExport(const Native &n, const std::string &javaClass)
{
    return exportName(javaClass, modernNativeName(n), n.overloadedName, modernDescriptor(n));
}

std::string bindingOf(const std::string &target)
{
    // GL_PIXEL_UNPACK_BUFFER: GL_PIXEL_UNPACK_BUFFER_BINDING; GL_ARRAY_BUFFER: GL_ARRAY_BUFFER_BINDING.
    return target + "_BINDING";
}

} // namespace glgen
