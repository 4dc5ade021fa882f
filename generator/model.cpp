// The model's own answers: prototypes, table sizes, natives.
#include "model.h"

#include "jni_names.h"

namespace glgen {

// Says only whether untyped data calls for one native per letter. Buffer and Offset shapes also
// make several natives of one name, which nativesOf adds to this answer. Internal parameters do
// not count, as they never reach a Java signature.
bool Function::overloaded() const
{
    for (const Param &p : params)
        if (!p.internal && (p.kind == Kind::Untyped || p.kind == Kind::UntypedArrayOfArrays))
            return true;
    return false;
}

const Param *Function::keptPointer() const
{
    if (hand)
        return nullptr;
    // The first parameter that meets all three conditions wins; a kept output array or a kept
    // non-array is passed over.
    for (const Param &p : params)
        if (p.kept && p.input && p.isArray())
            return &p;
    return nullptr;
}

std::string Function::javaNameOf(const std::string &cName) const
{
    for (const Param &p : params)
        if (p.name == cName)
            return p.javaName;
    fail(where, "a count of no parameter " + cName);
}

std::string Function::prototype() const
{
    // A type ending in a star takes no space before the name, so const void * and p give "const
    // void *p", while GLenum and mode give "GLenum mode". An empty list is written as void.
    std::string out = returnType + (returnType.back() == '*' ? "" : " ") + name + "(";
    for (size_t i = 0; i < params.size(); i++) {
        const Param &p = params[i];
        out += (i ? ", " : "") + p.cType + (p.cType.back() == '*' ? "" : " ") + p.name;
    }
    return out + (params.empty() ? "void)" : ")");
}

std::string Function::entryType(const std::string &typeName) const
{
    // With an empty typeName this is a plain pointer type, such as void (APIENTRY *)(GLenum); with
    // a name, the name stands right after the star.
    std::string out = returnType + " (APIENTRY *" + typeName + ")(";
    for (size_t i = 0; i < params.size(); i++)
        out += (i ? ", " : "") + params[i].cType;
    return out + (params.empty() ? "void)" : ")");
}

long PnameTable::largest() const
{
    // Starts from the count for unlisted values, so the result covers them as well as the entries;
    // block builds on it.
    long best = otherwise;
    for (const auto &e : entries)
        best = std::max(best, e.second);
    return best;
}

std::string PnameTable::largestName() const
{
    // Looks at the entries alone, not at otherwise. Starting from -1 lets an entry of 0 be named,
    // the strict comparison keeps the first of equal counts, and an empty table gives an empty
    // name.
    long best = -1;
    std::string name;
    for (const auto &e : entries)
        if (e.second > best) {
            best = e.second;
            name = e.first;
        }
    return name;
}


char Native::elementLetter(const Param &p) const
{
    // Arrays and written strings have a fixed element type, so their letter comes from the GL type
    // even when the native's own letter is 0. Untyped data has only the overload's letter.
    if (p.kind == Kind::Array || p.kind == Kind::StringOut)
        return scalarType(p.glType).letter;
    return letter;
}

bool Native::asBuffer(const Param &p) const
{
    return shape == Shape::Buffer && (p.kind == Kind::Array || p.kind == Kind::Untyped ||
                                      p.kind == Kind::UntypedArrayOfArrays || p.kind == Kind::StringOut);
}

bool Native::asOffset(const Param &p) const
{
    // The target alone is not enough: the same parameter is an array in the Array shape and a
    // buffer in the Buffer shape.
    return shape == Shape::Offset && !p.offsetTarget.empty();
}

namespace {

std::string javaClassName(const Param &p)
{
    // With no slash, rfind gives npos, and adding 1 wraps to 0, so the whole name is returned.
    return p.javaClass.substr(p.javaClass.rfind('/') + 1);
}

} // namespace

std::string Native::javaType(const Param &p) const
{
    // The shape is settled before the kind. Buffer and Offset natives are made with letter 0, so
    // an untyped parameter falling through to the switch would ask javaTypeOfLetter for a letter
    // it does not have.
    if (asOffset(p))
        return p.kind == Kind::UntypedArrayOfArrays ? "long[]" : "long";
    if (asBuffer(p)) {
        if (p.kind == Kind::UntypedArrayOfArrays)
            return "java.nio.Buffer[]";
        return p.kind == Kind::Untyped ? "java.nio.Buffer"
                                       : std::string("java.nio.") + bufferOfLetter(elementLetter(p));
    }
    switch (p.kind) {
    case Kind::Scalar: return scalarType(p.glType).javaType;
    case Kind::Array:
    case Kind::StringOut: return std::string(scalarType(p.glType).javaType) + "[]";
    case Kind::Untyped: return std::string(javaTypeOfLetter(letter)) + "[]";
    case Kind::UntypedArrayOfArrays: return std::string(javaTypeOfLetter(letter)) + "[][]";
    case Kind::Handle: return "int";
    case Kind::Object: return "Object";
    case Kind::JavaString:
    case Kind::StringIn: return "String";
    case Kind::StringArray: return "String[]";
    case Kind::Sync: return "long";
    case Kind::Callback: return javaClassName(p);
    }
    return "";
}

std::string Native::nativeType(const Param &p) const
{
    // A buffer is replaced by its address here, and strings by their bytes. Everything else,
    // offsets included, has the public method's type, so the default goes back to javaType.
    if (asBuffer(p))
        return p.kind == Kind::UntypedArrayOfArrays ? "java.nio.Buffer[]" : "long";
    switch (p.kind) {
    case Kind::StringIn: return "byte[]";
    case Kind::StringArray: return "byte[][]";
    default: return javaType(p);
    }
}

std::string Native::jniType(const Param &p) const
{
    // The arrays of pointers must be tested before the general jlong answer below: they cross as
    // Java arrays even in these shapes. A kept buffer gives only its address type here; the Buffer
    // object passed before it appears in descriptor and nativeDeclaration.
    if (asBuffer(p) && p.kind == Kind::UntypedArrayOfArrays)
        return "jobjectArray";
    if (asOffset(p) && p.kind == Kind::UntypedArrayOfArrays)
        return "jlongArray";
    if (asBuffer(p) || asOffset(p))
        return "jlong";
    switch (p.kind) {
    case Kind::Scalar: return scalarType(p.glType).jniType;
    case Kind::Array:
    case Kind::Untyped:
    case Kind::StringOut: return jniArrayOfLetter(elementLetter(p));
    case Kind::UntypedArrayOfArrays: return "jobjectArray";
    case Kind::Handle: return "jint";
    case Kind::Object: return "jobject";
    case Kind::JavaString: return "jstring";
    case Kind::StringIn: return "jbyteArray";
    case Kind::StringArray: return "jobjectArray";
    case Kind::Sync: return "jlong";
    case Kind::Callback: return "jobject";
    }
    return "";
}

// Must agree with nativeDeclaration parameter by parameter, since the export name of an overload
// is built from it. For a void function of a GLenum, a GLsizei and a kept untyped pointer, the F
// overload gives (II[F)V and the Buffer shape (IILjava/nio/Buffer;J)V.
std::string Native::descriptor() const
{
    std::string out = "(";
    for (const Param &p : f->params) {
        if (p.internal)
            continue;
        if (asOffset(p)) {
            out += p.kind == Kind::UntypedArrayOfArrays ? "[J" : "J";
            continue;
        }
        if (asBuffer(p)) {
            out += p.kind == Kind::UntypedArrayOfArrays ? "[Ljava/nio/Buffer;" : p.kept ? "Ljava/nio/Buffer;J" : "J";
            continue;
        }
        switch (p.kind) {
        case Kind::Scalar: out += scalarType(p.glType).letter; break;
        case Kind::Array:
        case Kind::Untyped:
        case Kind::StringOut: out += std::string("[") + elementLetter(p); break;
        case Kind::UntypedArrayOfArrays: out += std::string("[[") + letter; break;
        case Kind::Handle: out += "I"; break;
        case Kind::Object: out += "Ljava/lang/Object;"; break;
        case Kind::JavaString: out += "Ljava/lang/String;"; break;
        case Kind::StringIn: out += "[B"; break;
        case Kind::StringArray: out += "[[B"; break;
        case Kind::Sync: out += "J"; break;
        case Kind::Callback: out += "L" + p.javaClass + ";"; break;
        }
    }
    out += ")";
    switch (f->result) {
    case Result::Void: return out + "V";
    case Result::Boolean: return out + "Z";
    case Result::Int: return out + "I";
    case Result::String: return out + "Ljava/lang/String;";
    case Result::Long:
    case Result::Sync: return out + "J";
    }
    return out;
}

std::string Native::exportName(const std::string &javaClass) const
{
    // Only the text between the parentheses goes into the name, without the result: in (I[F)V the
    // closing one is at index 4, so substr(1, 3) gives I[F, which is mangled to I_3F. The glgen::
    // is needed because this member hides the free function of the same name.
    std::string d = descriptor();
    return glgen::exportName(javaClass, f->name, overloadedName, d.substr(1, d.find(')') - 1));
}

std::string Native::javaResult() const
{
    switch (f->result) {
    case Result::Void: return "void";
    case Result::Boolean: return "boolean";
    case Result::Int: return "int";
    case Result::String: return "String";
    case Result::Long:
    case Result::Sync: return "long";
    }
    return "";
}

std::string Native::jniResult() const
{
    switch (f->result) {
    case Result::Void: return "void";
    case Result::Boolean: return "jboolean";
    case Result::Int: return "jint";
    case Result::String: return "jstring";
    case Result::Long:
    case Result::Sync: return "jlong";
    }
    return "";
}

std::string Native::javaDeclaration() const
{
    std::string out = javaResult() + " " + f->name + "(";
    // A flag and not the index decides the comma, since the first parameters may be internal and
    // skipped.
    bool first = true;
    for (const Param &p : f->params) {
        if (p.internal)
            continue;
        out += (first ? "" : ", ") + javaType(p) + " " + p.javaName;
        first = false;
    }
    return out + ")";
}

std::string Native::nativeDeclaration() const
{
    std::string out = javaResult() + " " + f->name + "(";
    bool first = true;
    for (const Param &p : f->params) {
        if (p.internal)
            continue;
        if (!first)
            out += ", ";
        first = false;
        // A kept buffer takes two parameters, the object and then its address: for p,
        // "java.nio.Buffer pBuffer, long p". The order has to match the pair that descriptor
        // writes.
        if (asBuffer(p) && p.kept && p.kind != Kind::UntypedArrayOfArrays)
            out += "java.nio.Buffer " + p.javaName + "Buffer, ";
        out += nativeType(p) + " " + p.javaName;
    }
    return out + ")";
}

namespace {

// f's natives; withClassic: also the Array shape of a classic function.
std::vector<Native> nativesOf(const Catalogue &cat, const Function &f, bool withClassic)
{
    std::vector<Native> out;
    // Both flags are settled over all parameters before any native is made, because every native
    // of the function carries the same overloaded mark.
    bool buffer = false, offset = false;
    for (const Param &p : f.params) {
        buffer |= cat.shapes && !p.internal &&
                  (p.kind == Kind::Array || p.kind == Kind::Untyped || p.kind == Kind::StringOut);
        offset |= cat.shapes && !p.offsetTarget.empty();
    }
    // In a catalogue with shapes, a function with one GLfloat array gets an Array and a Buffer
    // native, both marked as overloaded; a function of scalars gets one unmarked native.
    const bool overloaded = f.overloaded() || buffer || offset;
    // A classic function's Array natives are left out only in a catalogue with shapes, and only
    // when the caller does not ask for them.
    if (!cat.shapes || !f.classic || withClassic) {
        if (f.overloaded()) {
            for (char letter : untypedLetters)
                out.push_back({&f, letter, Shape::Array, overloaded});
        } else {
            out.push_back({&f, 0, Shape::Array, overloaded});
        }
    }
    if (buffer)
        out.push_back({&f, 0, Shape::Buffer, overloaded});
    if (offset)
        out.push_back({&f, 0, Shape::Offset, overloaded});
    return out;
}

const Param *countArg(const Function &f, const Param &p)
{
    // Only a count that is exactly one argument has an answer; a count over several arguments
    // gives null. A bad index throws from at. The result points into f.params, so callers can
    // compare it by address.
    if (p.count != Count::Arg || p.countArgs.size() != 1)
        return nullptr;
    return &f.params.at(p.countArgs[0]);
}

} // namespace

// Each Native points at its Function inside cat, so cat must outlive the result and its functions
// must not be moved or resized meanwhile.
std::vector<Native> natives(const Catalogue &cat)
{
    std::vector<Native> out;
    for (const Function &f : cat.functions) {
        std::vector<Native> own = nativesOf(cat, f, false);
        out.insert(out.end(), own.begin(), own.end());
    }
    return out;
}

std::optional<WrittenString> writtenString(const Function &f)
{
    if (f.hand)
        return std::nullopt;
    WrittenString w;
    for (const Param &p : f.params) {
        if (p.kind != Kind::StringOut)
            continue;
        // A second written string rules the form out, since a method can return only one String.
        if (w.string)
            return std::nullopt;
        w.string = &p;
        w.bufSize = countArg(f, p);
    }
    if (!w.string || !w.bufSize)
        return std::nullopt;
    // The length pointer is recognised by its shape: an output array of GLsizei fixed at one
    // element. If several parameters match, the last one is taken.
    for (const Param &p : f.params)
        if (p.kind == Kind::Array && p.glType == "GLsizei" && !p.input && p.count == Count::Fixed && p.fixed == 1)
            w.length = &p;
    if (!w.length)
        return std::nullopt;
    return w;
}

std::optional<VarargsStrings> varargsStrings(const Function &f)
{
    if (f.hand)
        return std::nullopt;
    VarargsStrings v;
    for (const Param &p : f.params) {
        if (p.internal)
            continue;
        // Before the string array any parameter is accepted. After it, at most one may follow: an
        // array counted by the same argument, compared by address. Anything else refuses the form,
        // because Java allows String... only at the end.
        if (v.strings) {
            // Only the lengths may follow the strings.
            if (v.lengths || p.kind != Kind::Array || countArg(f, p) != v.count)
                return std::nullopt;
            v.lengths = &p;
        } else if (p.kind == Kind::StringArray) {
            v.strings = &p;
            v.count = countArg(f, p);
            if (!v.count)
                return std::nullopt;
        }
    }
    if (!v.strings)
        return std::nullopt;
    return v;
}

std::vector<const Param *> JavaMethod::params() const
{
    std::vector<const Param *> out;
    std::optional<WrittenString> w;
    std::optional<VarargsStrings> v;
    // Looked up again from the same Function that the loop below walks, so the parameters to drop
    // can be told by address. A Written or Varargs method must come from a function its lookup
    // accepts, as javaMethods ensures; the dereference of w at the end relies on it.
    if (form == Form::Written || form == Form::WrittenByQuery)
        w = writtenString(*n.f);
    if (form == Form::Varargs)
        v = varargsStrings(*n.f);
    for (const Param &p : n.f->params) {
        if (p.internal)
            continue;
        if (w && (&p == w->string || &p == w->bufSize || &p == w->length))
            continue;
        if (v && (&p == v->count || &p == v->lengths))
            continue;
        out.push_back(&p);
    }
    // For parameters shader, bufSize, length and infoLog, Written leaves shader and then bufSize,
    // and WrittenByQuery leaves shader alone.
    if (form == Form::Written)
        out.push_back(w->bufSize);
    return out;
}

std::string JavaMethod::result() const
{
    return form == Form::Written || form == Form::WrittenByQuery ? "String" : n.javaResult();
}

std::string JavaMethod::declaration() const
{
    // These two forms keep the native's whole parameter list; the others go through params, which
    // drops what Java can work out itself.
    if (form == Form::Classic || form == Form::Native)
        return n.javaDeclaration();
    std::string out = result() + " " + n.f->name + "(";
    std::vector<const Param *> ps = params();
    for (size_t i = 0; i < ps.size(); i++) {
        const Param &p = *ps[i];
        // String... is valid here because params has removed the lengths and varargsStrings has
        // refused anything else after the strings.
        std::string type = p.kind == Kind::StringArray && form == Form::Varargs ? "String..." : n.javaType(p);
        out += (i ? ", " : "") + type + " " + p.javaName;
    }
    return out + ")";
}

std::vector<JavaMethod> javaMethods(const Catalogue &cat, const Function &f)
{
    std::vector<JavaMethod> out;
    // Asks for the classic Array shapes too, which natives leaves out: the method belongs to the
    // interface even where its native is declared elsewhere.
    for (const Native &n : nativesOf(cat, f, true))
        out.push_back({n, f.classic && n.shape == Shape::Array ? Form::Classic : Form::Native});
    const Native array{&f, 0, Shape::Array, true};
    if (std::optional<WrittenString> w = writtenString(f)) {
        out.push_back({array, Form::Written});
        // Without a length query there is nothing to size the buffer by, so only the form with a
        // bufSize argument is offered.
        if (w->string->stringLength)
            out.push_back({array, Form::WrittenByQuery});
    }
    if (varargsStrings(f))
        out.push_back({array, Form::Varargs});
    return out;
}

} // namespace glgen
