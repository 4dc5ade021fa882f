// How GL types cross JNI: the scalar types, the Java array element types by
// descriptor letter (the overloads of untyped data), and Java's names.
#ifndef GLGEN_JNI_TYPES_H
#define GLGEN_JNI_TYPES_H

#include <string>

namespace glgen {

// How a GL scalar type crosses JNI. GLchar is a byte, as the element of a
// written string; 64-bit integers and GLintptr/GLsizeiptr are Java longs.
struct TypeInfo {
    const char *jniType;   // C type of the JNI argument or result
    char letter;           // descriptor letter
    const char *javaType;  // Java type
};
bool isScalarType(const std::string &glType);
const TypeInfo &scalarType(const std::string &glType);

// The element types of the seven overloads of an untyped pointer.
extern const char untypedLetters[7];
const char *javaTypeOfLetter(char letter);
const char *jniArrayOfLetter(char letter);    // jbyteArray ...
const char *jniElementOfLetter(char letter);  // jbyte ...
// Bytes of one element of a Java array of this descriptor letter.
int letterSize(char letter);
// The java.nio buffer class of the elements of a letter ("FloatBuffer").
const char *bufferOfLetter(char letter);
// The letter of the array that a heap buffer of that class wraps (a
// ByteBuffer of booleans wraps a byte[]).
char bufferArrayLetter(char letter);

// A C name as a Java name: a Java keyword gets a trailing _.
std::string javaName(const std::string &cName);

} // namespace glgen

#endif
