#include "jni_types.h"

#include <map>
#include <set>

#include "text_files.h"

namespace glgen {

namespace {

const std::map<std::string, TypeInfo> &scalarTypes()
{
    static const std::map<std::string, TypeInfo> types = {
        {"GLenum", {"jint", 'I', "int"}},          {"GLbitfield", {"jint", 'I', "int"}},
        {"GLint", {"jint", 'I', "int"}},           {"GLuint", {"jint", 'I', "int"}},
        {"GLsizei", {"jint", 'I', "int"}},         {"GLfloat", {"jfloat", 'F', "float"}},
        {"GLclampf", {"jfloat", 'F', "float"}},    {"GLdouble", {"jdouble", 'D', "double"}},
        {"GLclampd", {"jdouble", 'D', "double"}},  {"GLshort", {"jshort", 'S', "short"}},
        {"GLushort", {"jshort", 'S', "short"}},    {"GLbyte", {"jbyte", 'B', "byte"}},
        {"GLubyte", {"jbyte", 'B', "byte"}},       {"GLboolean", {"jboolean", 'Z', "boolean"}},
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
};

const LetterInfo letters[] = {
    {'B', "byte", "jbyte", "jbyteArray", 1},         {'S', "short", "jshort", "jshortArray", 2},
    {'I', "int", "jint", "jintArray", 4},            {'F', "float", "jfloat", "jfloatArray", 4},
    {'D', "double", "jdouble", "jdoubleArray", 8},   {'Z', "boolean", "jboolean", "jbooleanArray", 1},
    {'J', "long", "jlong", "jlongArray", 8},
};

const LetterInfo &letterInfo(char letter)
{
    for (const LetterInfo &l : letters)
        if (l.letter == letter)
            return l;
    fail("glgen", std::string("no array type of letter ") + letter);
}

} // namespace

const char untypedLetters[7] = {'B', 'S', 'I', 'F', 'D', 'Z', 'J'};

bool isScalarType(const std::string &glType)
{
    return scalarTypes().count(glType) != 0;
}

const TypeInfo &scalarType(const std::string &glType)
{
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

std::string javaName(const std::string &cName)
{
    return javaKeywords.count(cName) ? cName + "_" : cName;
}

} // namespace glgen
