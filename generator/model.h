// A parsed catalogue, GL or GLU: entry points, their parameters with what the
// catalogue says about each, the pname tables, and the natives they make.
// Emitters read this model and nothing else.
#ifndef GLGEN_MODEL_H
#define GLGEN_MODEL_H

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "count_expr.h"
#include "gl_constants.h"
#include "jni_types.h"
#include "text_files.h"

namespace glgen {

// Handle: a GLU object pointer, an int in Java. Object and JavaString: the
// Java values a hand-written GLU native takes (callback registrations).
enum class Kind { Scalar, Array, Untyped, UntypedArrayOfArrays, Handle, Object, JavaString };

// What fixes how many elements an array parameter holds.
enum class Count {
    None,      // nothing known
    Fixed,     // a number
    Arg,       // the value of an argument
    ArgOfType, // argument values of the GL type named by another argument
    ByPname,   // a pnames table, looked up by an argument
    Map1,      // evaluator control points of one dimension
    Map2,      // of two
    Image,     // pixels under the pixel-store state
    Bitmap,    // a bitmap under the pixel-store state
    TexImage,  // a texture level's image
    State,     // whatever GL state says; with a table, the state its entry names
    MapValues, // an evaluator query's values, by the map's order
    Rule,      // a named rule of the binding's over the arguments (GLU)
};

// One dimension of a pixel transfer: an argument, a number, or what the GL
// query answers for the call's first argument and the pname.
struct PixelDim {
    int arg = -1;
    long number = 0;
    std::string query;
    std::string pname;
};

struct Param {
    std::string cType;     // as the prototype writes it, without the name
    std::string glType;    // the pointee's type for pointers
    std::string name;      // as the prototype writes it
    std::string javaName;  // name in Java (a keyword gets a trailing _)
    Kind kind = Kind::Scalar;
    bool input = true;     // const pointee
    Count count = Count::None;
    long fixed = 0;               // Count::Fixed
    std::vector<int> countArgs;   // parameter indexes the count reads
    std::string table;            // Count::ByPname, Count::State
    std::vector<PixelDim> dims;   // Count::Image, Count::Bitmap
    bool nullable = false;
    bool kept = false;
    // The count as one expression over the parameters' C names: GL elements
    // (untyped data: bytes; pixel transfers: bytes), for every count but
    // None and a plain State. Every emitter prints or evaluates this one.
    std::optional<CountExpr> size;

    bool isArray() const
    {
        return kind == Kind::Array || kind == Kind::Untyped || kind == Kind::UntypedArrayOfArrays;
    }
    // A pixel transfer, which the plain wrapper checks under the pixel-store state.
    bool pixels() const
    {
        return count == Count::Image || count == Count::Bitmap || count == Count::TexImage;
    }
    // The plain wrapper can check the length from the arguments alone.
    bool checked() const
    {
        return count == Count::Fixed || count == Count::Arg || count == Count::ArgOfType ||
               count == Count::ByPname || count == Count::Map1 || count == Count::Map2;
    }
    // The plain wrapper queries the GL state the length depends on, then checks.
    bool queried() const
    {
        return count == Count::MapValues || (count == Count::State && !table.empty());
    }
};

enum class Result { Void, Boolean, Int, String };

struct Function {
    std::string name;
    std::string group;
    std::string returnType;
    Result result = Result::Void;
    std::vector<Param> params;
    bool linked = false;
    bool hand = false;
    // The core entry point whose modifiers an extension's line takes: the
    // same call under the extension's name, bound by that name.
    std::string alias;
    std::string where;  // FILE:LINE of its catalogue line
    std::string doc;    // the "##" line before it, if any
    // Rules that refuse what the library cannot compute, checked after the
    // lengths (GLU).
    std::vector<CountExpr> limits;

    bool overloaded() const;
    // The input array whose pointer the GL keeps for a client array, in a
    // generated wrapper: it gets library memory in the array's place.
    const Param *keptPointer() const;
    // The Java name of the parameter of this C name; a catalogue error if none.
    std::string javaNameOf(const std::string &cName) const;
    std::string prototype() const;  // C prototype, as in the catalogue
    // C function pointer type; with a name, the declarator of a typedef of it.
    std::string entryType(const std::string &typeName = "") const;
};

// Counts of one array parameter by the value of another argument. A table
// without `else` (open) counts only what it lists: other values go through a
// block of the library's (see gl/pname_counts.h).
struct PnameTable {
    std::string name;
    std::vector<std::pair<std::string, long>> entries;  // GL constant name, count
    // Values whose count is a GL state: an integer query of the second name.
    std::vector<std::pair<std::string, std::string>> queried;
    std::vector<std::string> refused;  // values that crash the GL's query itself
    bool open = false;
    long otherwise = 0;
    long largest() const;
    std::string largestName() const;
    // Elements of the library's block for a value without a count.
    long block() const { return std::max(64L, largest()); }
};

// What a count function answers for a value that is not counted (an open
// table's unlisted or queried value) and for a refused one.
constexpr long kNoCount = -1;
constexpr long kRefused = -2;

// A GLU object type, which crosses JNI as an int handle.
struct HandleType {
    std::string doc;         // what a parameter of the type is, for javadoc
    bool callsBack = false;  // a call on it may call back into Java
};

struct Catalogue {
    std::string path;
    std::map<std::string, HandleType> handles;
    std::vector<Function> functions;
    std::map<std::string, PnameTable> tables;
    Constants constants;
    // The pixel layout's tables, and the values of the names they list.
    std::map<std::string, PnameTable> pixelTables;
    std::map<std::string, std::string> pixelValues;
};

// One Java native method: an entry point, or one typed overload of it.
struct Native {
    const Function *f;
    char letter;  // element type of the untyped arrays, 0 when not overloaded

    char elementLetter(const Param &p) const;  // of an array parameter
    std::string javaType(const Param &p) const;
    std::string jniType(const Param &p) const;
    std::string descriptor() const;
    std::string exportName(const std::string &javaClass = "tarvek/GLFuncKoxJNI") const;
    std::string javaResult() const;
    std::string jniResult() const;
    std::string javaDeclaration() const;
};

std::vector<Native> natives(const Catalogue &cat);

} // namespace glgen

#endif
