/*
 * Works out how each parameter of a generated native crosses JNI, and from that which natives are
 * declared and under what descriptor and export name. crossings is the base: modernDescriptor
 * joins its descriptors in parameter order, and modernExport builds the export name from the
 * result. declaredNatives takes the catalogue's natives, drops the hand functions' shapes that
 * handWritten refuses, and sets block and overloadedName on its own copies. Names depend on those
 * two marks, so they have to be set before modernExport is called.
 */
#include "modern_crossing.h"

#include <algorithm>

#include <map>

#include "jni_names.h"

namespace glgen {

// An untyped array of arrays is excluded because one array and one address cannot stand for
// several buffers; crossings gives it four parallel arrays instead.
bool lentAsBuffer(const Native &n, const Param &p)
{
    return n.asBuffer(p) && p.isArray() && p.kind != Kind::UntypedArrayOfArrays;
}

// The order of the tests matters: offset first, then the array of arrays, the block and the lent
// buffer; only what is left is chosen by kind. An internal parameter gives an empty list and so
// adds nothing to the descriptor.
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
    // The inner call gets a native without the block mark, so blockLent is false there and the
    // recursion ends after one step. In the Buffer shape a typed parameter p that is not kept
    // crosses as pArray, p, pLength and pBlock, in that order.
    if (blockLent(n, p)) {
        // A buffer's elements remaining beside it, and the block's size.
        std::vector<Crossing> out = crossings(Native{n.f, n.letter, n.shape, n.overloadedName}, p);
        if (n.shape == Shape::Buffer)
            out.push_back({"int", "jint", "I", p.javaName + "Length"});
        out.push_back({"long", "jlong", "J", p.javaName + "Block"});
        return out;
    }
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

// For a classic function outside the Array shape, one parameter with an offsetTarget is enough to
// keep the native. declaredNatives drops the hand natives for which this is false.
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
        // A ByPname table that is neither open nor has asked entries does not qualify, so such a
        // call keeps only its plain native. tables.at throws for a table the catalogue lacks.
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

// Tests the kind of count but not the table, so it relies on block being set only where blockParam
// found a parameter, as declaredNatives does.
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
        // A ByPname parameter thus yields the plain native and then its Block twin, an AtMost one
        // the Block native alone. The mark goes on the copy just pushed, so the plain one stays
        // unmarked.
        if (p) {
            out.push_back(n);
            out.back().block = true;
        }
    }
    // A name declared once is exported by its short JNI name (a classic
    // entry point's only native here is its Buffer shape).
    std::map<std::pair<const Function *, bool>, int> count;
    // The key holds block because modernNativeName appends it to the name, so a native and its
    // Block twin are no overloads of each other. The list must be complete before any mark is set:
    // an Array and a Buffer shape of one function count 2, and both are marked.
    for (const Native &n : out)
        count[{n.f, n.block}]++;
    for (Native &n : out)
        n.overloadedName = count[{n.f, n.block}] > 1;
    return out;
}

// JNI tells overloaded natives apart by the signature in their export name, so overloadedName must
// already be final here.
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
