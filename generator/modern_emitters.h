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

// The value the test rows give a pnames table's key to take the library's
// block: no table lists it, no enum group names it.
constexpr long outsideValue = 0x7ff0;
// The bytes the stand-in reads or writes of p, counted as the table says
// (counted), but for outsideValue (or a count of at most so many) as many as
// the library's block holds: the stand-in knows the block by the value alone.
std::string standInBlockBytes(const Catalogue &cat, const Function &f, const Param &p, const std::string &counted);

} // namespace glgen

#endif
