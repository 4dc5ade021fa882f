/*
 * Builds the symbol names a JVM looks up for native methods: exportName joins class and method,
 * each escaped by mangle, and appends the escaped parameter descriptor for overloads.
 */
#include "jni_names.h"

namespace glgen {

std::string mangle(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '_')
            out += "_1";
        else if (c == ';')
            out += "_2";
        else if (c == '[')
            out += "_3";
        else if (c == '/' || c == '.')
            out += "_";
        else
            out += c;
    }
    return out;
}

std::string exportName(const std::string &cls, const std::string &method, bool overloaded,
                       const std::string &paramDescriptor)
{
    std::string name = "Java_" + mangle(cls) + "_" + mangle(method);
    return overloaded ? name + "__" + mangle(paramDescriptor) : name;
}

} // namespace glgen
