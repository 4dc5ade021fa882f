// How the natives of the modern surface take their arguments from Java: the
// values each parameter crosses JNI as, in each shape of a native. Strings
// cross as NUL-terminated UTF-8 in a byte[]; a string array as one packed
// byte[] with the offset of each string; a pointer in the Buffer shape as
// the heap buffer's array (null for a direct buffer) and a long: the direct
// buffer's address at its position, or the byte offset of that element in
// the array (untyped data adds the array's element letter); a hand function,
// and a kept pointer, also takes the buffer itself. A Buffer[] crosses as
// itself and, for each buffer, its array, where and letter in three arrays.
#ifndef GLGEN_MODERN_CROSSING_H
#define GLGEN_MODERN_CROSSING_H

#include <string>
#include <vector>

#include "model.h"

namespace glgen {

struct Crossing {
    std::string javaType;    // in the private native's declaration
    std::string jniType;     // in the C++ native
    std::string descriptor;  // JNI descriptor letters
    std::string name;        // parameter name, Java and C++ alike
};

std::vector<Crossing> crossings(const Native &n, const Param &p);
// A [hand] native whose function of tarvek::hand exists: every shape of a
// [hand] entry point, but a classic one's buffer and offset shapes where it
// takes no offset (its arrays are GLFuncKoxJNI's).
bool handWritten(const Native &n);
// The natives GLModernKoxJNI declares, in catalogue order, each marked
// overloaded where another one has its name.
std::vector<Native> declaredNatives(const Catalogue &cat);
// The Java name of the native of an entry point ("nglUniform4f"), and of
// one native ("nglGetInteger64vBlock" for a block native).
std::string modernNativeName(const Function &f);
std::string modernNativeName(const Native &n);
// The parameter whose values Java may not count (a count of at most, or a
// pnames table that leaves values to the library's block); null for none.
// A build error where the call has another pointer or a result.
const Param *blockParam(const Catalogue &cat, const Function &f);
// A block native's parameter of that kind: it crosses with the block's size
// in elements (Block), a buffer also with its elements remaining (Length).
bool blockLent(const Native &n, const Param &p);
// The native's parameter descriptor, and its JNI export name for javaClass.
std::string modernDescriptor(const Native &n);
std::string modernExport(const Native &n, const std::string &javaClass);
// What a pointer parameter needs to be used in this shape: a heap buffer's
// array pinned, or an offset checked against its binding.
bool lentAsBuffer(const Native &n, const Param &p);
// The *_BINDING query of the target an offset points into.
std::string bindingOf(const std::string &target);

} // namespace glgen

#endif
