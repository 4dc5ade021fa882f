// A parsed catalogue, GL or GLU: entry points, their parameters with what the
// catalogue says about each, the pname tables, and the natives they make.
// Emitters read this model and nothing else.
#ifndef GLGEN_MODEL_H
#define GLGEN_MODEL_H

#include <algorithm>
#include <cstdint>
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
// The registry's kinds (the modern surface):
//   Sync         GLsync: a long handle of the library's table in Java, never an address
//   StringIn     const GLchar *: a Java String, crossing as NUL-terminated UTF-8 in a byte[]
//   StringOut    GLchar *: a string the GL writes; byte[] or ByteBuffer like an array
//                of GLubyte (stringLength: the query that says how long it can be)
//   StringArray  const GLchar *const *: a String[], crossing as byte[][] of UTF-8;
//                its lengths are a parameter of their own
//   Callback     a function pointer type (GLDEBUGPROC): the Java interface javaClass
// 64-bit integers and GLintptr/GLsizeiptr are scalar types (Java long) and
// arrays of them Arrays (long[], LongBuffer).
enum class Kind {
    Scalar, Array, Untyped, UntypedArrayOfArrays, Handle, Object, JavaString,
    Sync, StringIn, StringOut, StringArray, Callback,
};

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
    Rule,      // a named rule of the binding's over the arguments (GLU's, and
               // the directives' indirectBytes and compressedImageBytes)
    Expr,      // size alone: a number, arguments, their products and quotients
               // (the registry's len, or a directive's count that is one)
    AtMost,    // at most fixed elements, as many as the arguments and the GL's
               // objects decide (a uniform's value by its type): the GL always
               // gets a block of the library's of that many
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
    // From the registry (empty in the classic catalogue):
    std::string group;        // the enum group of its values, for tracing constant names
    std::string objectClass;  // the kind of GL object it names ("program", "texture"), for javadoc
    std::string len;          // the registry's len as written ("COMPSIZE(pname)", "count*16")
    // The binding whose bound buffer a long byte offset may point into, in the
    // Offset shape ("GL_ARRAY_BUFFER"); empty: no offset form.
    std::string offsetTarget;
    // StringOut: how long the string the GL would write is, as a rule named by
    // the query over its operands (glGetShaderiv(shader, GL_INFO_LOG_LENGTH));
    // nothing where no query says it.
    std::optional<CountExpr> stringLength;
    // Callback: the Java interface receiving the calls, as JNI names a class
    // ("tarvek/GLDebugListener").
    std::string javaClass;
    // The library gives the GL a value of its own here (a callback's user
    // data): no Java parameter, no native argument.
    bool internal = false;
    // The count as one expression over the parameters' C names: GL elements
    // (untyped data: bytes; pixel transfers: bytes), for every count but
    // None and a plain State. Every emitter prints or evaluates this one.
    std::optional<CountExpr> size;

    bool isArray() const
    {
        return kind == Kind::Array || kind == Kind::Untyped || kind == Kind::UntypedArrayOfArrays ||
               kind == Kind::StringOut;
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
               count == Count::ByPname || count == Count::Map1 || count == Count::Map2 ||
               count == Count::Expr;
    }
    // The plain wrapper queries the GL state the length depends on, then checks.
    bool queried() const
    {
        return count == Count::MapValues || (count == Count::State && !table.empty());
    }
};

// Long: a 64-bit integer or GLintptr/GLsizeiptr; Sync: a GLsync, as a long handle.
enum class Result { Void, Boolean, Int, String, Long, Sync };

struct Function {
    std::string name;
    std::string group;
    std::string returnType;
    Result result = Result::Void;
    std::string resultGroup;  // the registry's enum group of a GLenum result (empty: none)
    std::vector<Param> params;
    bool linked = false;
    bool hand = false;
    // The core entry point whose modifiers an extension's line takes: the
    // same call under the extension's name, bound by that name.
    std::string alias;
    std::string where;  // FILE:LINE of its catalogue line (gl.xml's, for a registry command)
    std::string doc;    // the "##" line before it, if any
    // Rules that refuse what the library cannot compute, checked after the
    // lengths (GLU).
    std::vector<CountExpr> limits;
    // Where the gl API has it, from the registry's features (empty in the
    // classic catalogue): the version that introduced it ("1.0" ... "4.6"),
    // the first whose core profile has it (empty: only the compatibility
    // profile ever had it), the one whose core profile removed it (empty:
    // never), and a later one that brought it back (glGetPointerv: 4.3).
    std::string version;
    std::string coreVersion;
    std::string coreRemoved;
    std::string coreRestored;
    // Bound by the classic catalogue: its Array shape is GLFunc's method (and
    // GLFuncKoxJNI's native); a catalogue with shapes adds its other shapes.
    bool classic = false;

    bool overloaded() const;
    // The input array whose pointer the GL keeps for a client array, in a
    // generated wrapper: it gets library memory in the array's place.
    const Param *keptPointer() const;
    // The Java name of the parameter of this C name; a catalogue error if none.
    std::string javaNameOf(const std::string &cName) const;
    std::string prototype() const;  // C prototype, as in the catalogue
    // C function pointer type; with a name, the declarator of a typedef of it.
    std::string entryType(const std::string &typeName = "") const;
    // In the core profile of the latest version (4.6).
    bool inCore() const { return !coreVersion.empty() && (coreRemoved.empty() || !coreRestored.empty()); }
};

// Counts of one array parameter by the value of another argument. A table
// without `else` (open) counts only what it lists: other values go through a
// block of the library's (see gl/pname_counts.h).
struct PnameTable {
    std::string name;
    std::vector<std::pair<std::string, long>> entries;  // GL constant name, count
    // Values whose count is a GL state: an integer query of the second name.
    std::vector<std::pair<std::string, std::string>> queried;
    // Values whose count another query of the same object answers (the
    // indices of a uniform block's uniforms: as many as its active uniforms):
    // a rule named by the query, over parameters of the call that looks the
    // table up and GL names (Words), its one value written last.
    std::vector<std::pair<std::string, CountExpr>> asked;
    std::vector<std::string> refused;  // values that crash the GL's query itself
    // Why refused values are refused, where it is not that (the directives'
    // tables: their count follows the object queried).
    std::string refusal;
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
    // The class that declares the natives, as JNI names it ("tarvek/GLFuncKoxJNI");
    // set by the front end that reads the catalogue.
    std::string javaClass;
    // Natives in every shape (the modern surface: arrays, NIO buffers, byte
    // offsets); without, arrays only.
    bool shapes = false;
    // Registry commands the binding leaves out, with the reason.
    std::map<std::string, std::string> leftOut;
    // Function pointer types of the registry (GLDEBUGPROC) by the Java
    // interface that stands for them (JNI's name: "tarvek/GLDebugListener").
    std::map<std::string, std::string> callbacks;
    std::map<std::string, HandleType> handles;
    std::vector<Function> functions;
    std::map<std::string, PnameTable> tables;
    Constants constants;
    // The pixel layout's tables, and the values of the names they list.
    std::map<std::string, PnameTable> pixelTables;
    std::map<std::string, std::string> pixelValues;
    // The registry's enum groups that a GLenum or GLbitfield parameter or
    // result names: each value of the group with the one name it prints as.
    std::map<std::string, std::map<uint32_t, std::string>> enumGroups;
};

// How a native takes its pointer parameters (Array, UntypedArrayOfArrays and
// StringOut ones; strings, string arrays and callbacks are the same in each):
//   Array   Java arrays (untyped data: one overload per letter)
//   Buffer  java.nio buffers of the element type (untyped data: java.nio.Buffer),
//           crossing as a long address already advanced to the buffer's
//           position; a kept pointer's buffer crosses too, before its
//           address, so that the native can hold it; an array of untyped
//           pointers is a java.nio.Buffer[], which crosses as it is
//   Offset  the parameters with an offsetTarget as a long byte offset into
//           the buffer bound there; the other pointers as arrays
enum class Shape { Array, Buffer, Offset };

// One Java native method: an entry point, or one typed overload of it.
struct Native {
    const Function *f;
    char letter;  // element type of the untyped arrays, 0 when not overloaded
    Shape shape = Shape::Array;
    // Java has more than one native of this name (letters or shapes): the
    // export name carries the descriptor.
    bool overloadedName = false;
    // GLModernKoxJNI's native that gives the GL a block of the library's in
    // the array's or buffer's place (a value whose count Java does not know,
    // or a count of at most); the Java elements take or give their own
    // length's worth.
    bool block = false;

    char elementLetter(const Param &p) const;  // of an array parameter
    // The parameter in the public Java method, and in the native's
    // declaration (the same but for strings and Buffer shapes).
    std::string javaType(const Param &p) const;
    std::string nativeType(const Param &p) const;
    std::string jniType(const Param &p) const;
    // A pointer parameter that this shape passes as a buffer, or as an offset.
    bool asBuffer(const Param &p) const;
    bool asOffset(const Param &p) const;
    std::string descriptor() const;
    // The export name by the JNI rule for javaClass ("tarvek/GLFuncKoxJNI").
    std::string exportName(const std::string &javaClass) const;
    std::string javaResult() const;
    std::string jniResult() const;
    // The public method: RESULT NAME(TYPE NAME, ...), and the native's.
    std::string javaDeclaration() const;
    std::string nativeDeclaration() const;
};

// Every native, in catalogue order: per entry point its Array shape (one per
// letter where overloaded), then, for a catalogue with shapes, its Buffer
// shape where it has a pointer and its Offset shape where one has an
// offsetTarget. A classic function's Array shape is GLFuncKoxJNI's, so a
// catalogue with shapes leaves it out.
std::vector<Native> natives(const Catalogue &cat);

// What a public Java method of the modern interfaces is:
//   Classic         GLFunc's method of a classic function (Array shape)
//   Native          the method of one native, in the native's shape
//   Written         the one string the GL writes returned as a String: the
//                   string, its buffer size and its length pointer leave the
//                   parameters, the buffer size comes last (String f(..., int bufSize))
//   WrittenByQuery  as Written, sized by the string's length query (String f(...))
//   Varargs         the string array last, as String... without count and lengths
enum class Form { Classic, Native, Written, WrittenByQuery, Varargs };

struct JavaMethod {
    Native n;  // the native it calls (Array shape but for Native)
    Form form;

    // The parameters the method takes, in order; for Written the buffer size
    // is last. Java's RESULT NAME(TYPE NAME, ...).
    std::vector<const Param *> params() const;
    std::string declaration() const;
    std::string result() const;
};

// The parameters of a Written form: the string, its buffer size (an argument
// of the string's count) and its length pointer (GLsizei *, 1 element), or
// nothing when the function writes no such single string.
struct WrittenString {
    const Param *string = nullptr, *bufSize = nullptr, *length = nullptr;
};
std::optional<WrittenString> writtenString(const Function &f);
// The count and lengths of a string array that Varargs can take, or nothing.
struct VarargsStrings {
    const Param *strings = nullptr, *count = nullptr, *lengths = nullptr;
};
std::optional<VarargsStrings> varargsStrings(const Function &f);

// Every public method of the modern interfaces for f, in order.
std::vector<JavaMethod> javaMethods(const Catalogue &cat, const Function &f);

} // namespace glgen

#endif
