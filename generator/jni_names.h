// JNI's export names of native methods.
#ifndef GLGEN_JNI_NAMES_H
#define GLGEN_JNI_NAMES_H

#include <string>

namespace glgen {

// JNI's escape of a name or descriptor in an export name.
std::string mangle(const std::string &s);
// Java_CLASS_METHOD, with the parameters' descriptor (without its
// parentheses) after "__" for an overloaded method. cls is dotted or slashed.
std::string exportName(const std::string &cls, const std::string &method, bool overloaded,
                       const std::string &paramDescriptor);

} // namespace glgen

#endif
