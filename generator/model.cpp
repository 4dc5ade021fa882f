// The model's own answers: prototypes, table sizes, natives.
#include "model.h"

#include "jni_names.h"

namespace glgen {

bool Function::overloaded() const
{
    for (const Param &p : params)
        if (p.kind == Kind::Untyped || p.kind == Kind::UntypedArrayOfArrays)
            return true;
    return false;
}

const Param *Function::keptPointer() const
{
    if (hand)
        return nullptr;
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
    std::string out = returnType + (returnType.back() == '*' ? "" : " ") + name + "(";
    for (size_t i = 0; i < params.size(); i++) {
        const Param &p = params[i];
        out += (i ? ", " : "") + p.cType + (p.cType.back() == '*' ? "" : " ") + p.name;
    }
    return out + (params.empty() ? "void)" : ")");
}

std::string Function::entryType(const std::string &typeName) const
{
    std::string out = returnType + " (APIENTRY *" + typeName + ")(";
    for (size_t i = 0; i < params.size(); i++)
        out += (i ? ", " : "") + params[i].cType;
    return out + (params.empty() ? "void)" : ")");
}

long PnameTable::largest() const
{
    long best = otherwise;
    for (const auto &e : entries)
        best = std::max(best, e.second);
    return best;
}

std::string PnameTable::largestName() const
{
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
    if (p.kind == Kind::Array)
        return scalarType(p.glType).letter;
    return letter;
}

std::string Native::javaType(const Param &p) const
{
    switch (p.kind) {
    case Kind::Scalar: return scalarType(p.glType).javaType;
    case Kind::Array: return std::string(scalarType(p.glType).javaType) + "[]";
    case Kind::Untyped: return std::string(javaTypeOfLetter(letter)) + "[]";
    case Kind::UntypedArrayOfArrays: return std::string(javaTypeOfLetter(letter)) + "[][]";
    case Kind::Handle: return "int";
    case Kind::Object: return "Object";
    case Kind::JavaString: return "String";
    }
    return "";
}

std::string Native::jniType(const Param &p) const
{
    switch (p.kind) {
    case Kind::Scalar: return scalarType(p.glType).jniType;
    case Kind::Array:
    case Kind::Untyped: return jniArrayOfLetter(elementLetter(p));
    case Kind::UntypedArrayOfArrays: return "jobjectArray";
    case Kind::Handle: return "jint";
    case Kind::Object: return "jobject";
    case Kind::JavaString: return "jstring";
    }
    return "";
}

std::string Native::descriptor() const
{
    std::string out = "(";
    for (const Param &p : f->params) {
        switch (p.kind) {
        case Kind::Scalar: out += scalarType(p.glType).letter; break;
        case Kind::Array:
        case Kind::Untyped: out += std::string("[") + elementLetter(p); break;
        case Kind::UntypedArrayOfArrays: out += std::string("[[") + letter; break;
        case Kind::Handle: out += "I"; break;
        case Kind::Object: out += "Ljava/lang/Object;"; break;
        case Kind::JavaString: out += "Ljava/lang/String;"; break;
        }
    }
    out += ")";
    switch (f->result) {
    case Result::Void: return out + "V";
    case Result::Boolean: return out + "Z";
    case Result::Int: return out + "I";
    case Result::String: return out + "Ljava/lang/String;";
    }
    return out;
}

std::string Native::exportName(const std::string &javaClass) const
{
    std::string d = descriptor();
    return glgen::exportName(javaClass, f->name, f->overloaded(), d.substr(1, d.find(')') - 1));
}

std::string Native::javaResult() const
{
    switch (f->result) {
    case Result::Void: return "void";
    case Result::Boolean: return "boolean";
    case Result::Int: return "int";
    case Result::String: return "String";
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
    }
    return "";
}

std::string Native::javaDeclaration() const
{
    std::string out = javaResult() + " " + f->name + "(";
    for (size_t i = 0; i < f->params.size(); i++)
        out += (i ? ", " : "") + javaType(f->params[i]) + " " + f->params[i].javaName;
    return out + ")";
}

std::vector<Native> natives(const Catalogue &cat)
{
    std::vector<Native> out;
    for (const Function &f : cat.functions) {
        if (f.overloaded()) {
            for (char letter : untypedLetters)
                out.push_back({&f, letter});
        } else {
            out.push_back({&f, 0});
        }
    }
    return out;
}

} // namespace glgen
