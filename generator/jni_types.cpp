/*
 * Answers how values and arrays cross between GL, C and Java from two fixed tables. One is keyed
 * by GL type name and gives the JNI type, descriptor letter and Java type of a scalar; the other
 * is keyed by that letter and gives array, element size and java.nio buffer. Callers usually chain
 * them, taking a letter from scalarType and passing it to the letter functions.
 */
#include "jni_types.h"

#include <map>
#include <set>

#include "text_files.h"

namespace glgen {

namespace {

const std::map<std::string, TypeInfo> &scalarTypes()
{
    // Built on the first call and kept until exit, so references from scalarType stay valid.
    // Unsigned types share the signed Java type of their width: a GLuint of 4294967295 reaches
    // Java as the int -1.
    static const std::map<std::string, TypeInfo> types = {
        {"GLenum", {"jint", 'I', "int"}},          {"GLbitfield", {"jint", 'I', "int"}},
        {"GLint", {"jint", 'I', "int"}},           {"GLuint", {"jint", 'I', "int"}},
        {"GLsizei", {"jint", 'I', "int"}},         {"GLfloat", {"jfloat", 'F', "float"}},
        {"GLclampf", {"jfloat", 'F', "float"}},    {"GLdouble", {"jdouble", 'D', "double"}},
        {"GLclampd", {"jdouble", 'D', "double"}},  {"GLshort", {"jshort", 'S', "short"}},
        {"GLushort", {"jshort", 'S', "short"}},    {"GLbyte", {"jbyte", 'B', "byte"}},
        {"GLubyte", {"jbyte", 'B', "byte"}},       {"GLboolean", {"jboolean", 'Z', "boolean"}},
        {"GLchar", {"jbyte", 'B', "byte"}},
        {"GLint64", {"jlong", 'J', "long"}},       {"GLuint64", {"jlong", 'J', "long"}},
        {"GLintptr", {"jlong", 'J', "long"}},      {"GLsizeiptr", {"jlong", 'J', "long"}},
    };
    return types;
}

const std::set<std::string> javaKeywords = {
    "abstract", "boolean", "byte", "char", "class", "const", "default", "do", "double",
    "final", "float", "for", "goto", "int", "long", "native", "new", "package", "private",
    "protected", "public", "return", "short", "static", "super", "switch", "this", "throw",
    "try", "void", "volatile", "while", "enum", "interface", "case", "catch", "else"};

// A Java array element type by its descriptor letter.
struct LetterInfo {
    char letter;
    const char *javaType;
    const char *jniElement;
    const char *jniArray;
    int size;
    const char *buffer;  // java.nio has no buffer of booleans: bytes hold them
    char bufferArray;    // the letter of the array a heap buffer of them wraps
};

const LetterInfo letters[] = {
    {'B', "byte", "jbyte", "jbyteArray", 1, "ByteBuffer", 'B'},
    {'S', "short", "jshort", "jshortArray", 2, "ShortBuffer", 'S'},
    {'I', "int", "jint", "jintArray", 4, "IntBuffer", 'I'},
    {'F', "float", "jfloat", "jfloatArray", 4, "FloatBuffer", 'F'},
    {'D', "double", "jdouble", "jdoubleArray", 8, "DoubleBuffer", 'D'},
    {'Z', "boolean", "jboolean", "jbooleanArray", 1, "ByteBuffer", 'B'},
    {'J', "long", "jlong", "jlongArray", 8, "LongBuffer", 'J'},
};

// A linear search of the seven rows; a letter outside them, such as the 0 of a native without a
// typed overload, ends in fail.
const LetterInfo &letterInfo(char letter)
{
    for (const LetterInfo &l : letters)
        if (l.letter == letter)
            return l;
    fail("glgen", std::string("no array type of letter ") + letter);
}

} // namespace

// nativesOf makes the typed overloads in this order, and each letter needs a row in letters. The
// header's extern gives this const array external linkage.
const char untypedLetters[7] = {'B', 'S', 'I', 'F', 'D', 'Z', 'J'};

bool isScalarType(const std::string &glType)
{
    return scalarTypes().count(glType) != 0;
}

const TypeInfo &scalarType(const std::string &glType)
{
    // Throws std::out_of_range for a type not in the table; ask isScalarType first where the name
    // may be unknown.
    return scalarTypes().at(glType);
}

const char *javaTypeOfLetter(char letter)
{
    return letterInfo(letter).javaType;
}

const char *jniElementOfLetter(char letter)
{
    return letterInfo(letter).jniElement;
}

const char *jniArrayOfLetter(char letter)
{
    return letterInfo(letter).jniArray;
}

int letterSize(char letter)
{
    return letterInfo(letter).size;
}

const char *bufferOfLetter(char letter)
{
    return letterInfo(letter).buffer;
}

char bufferArrayLetter(char letter)
{
    return letterInfo(letter).bufferArray;
}

std::string javaName(const std::string &cName)
{
    return javaKeywords.count(cName) ? cName + "_" : cName;
}

} // namespace glgen
