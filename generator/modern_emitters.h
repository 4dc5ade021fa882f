// The outputs of the modern surface, made from a catalogue with shapes.
#ifndef GLGEN_MODERN_EMITTERS_H
#define GLGEN_MODERN_EMITTERS_H

#include <string>

#include "model.h"

namespace glgen {

// OUT/GLModernKoxJNI_natives.cpp and OUT/gl_modern_exports.txt (the exports
// of the library, one a line). A [hand] native in a shape no hand function
// takes is left out, and its Java method refuses the call.
void emitModernNatives(const Catalogue &cat, const std::string &outDir);
// OUT/java/tarvek/GLModernKoxJNI.java: the classic methods handed to a
// GLFuncKoxJNI, every other one checked in Java before its native.
void emitModernBinding(const Catalogue &classic, const Catalogue &modern, const std::string &outDir);

// OUT/tests/GLModernNativeTable.java and OUT/tests/gl_modern_standin.cpp:
// every built native as a row of arguments, and the stand-in GL's modern
// entry points, which record what they receive; OUT/tests/gl_modern_untabled.txt:
// the natives without a row, an export and the reason a line.
void emitModernTestTable(const Catalogue &cat, const std::string &outDir);

} // namespace glgen

#endif
