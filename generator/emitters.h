// The outputs glgen makes from the model, one function each.
#ifndef GLGEN_EMITTERS_H
#define GLGEN_EMITTERS_H

#include <string>

#include "model.h"

namespace glgen {

// OUT/gl_counts.h: the pnames tables and the counts of evaluator points, for
// the wrappers and the stand-in GL of the tests.
void emitCounts(const Catalogue &cat, const std::string &outDir);
// OUT/OpenGL_KoxJNI_dynfuncs.cpp: every native of GLFuncKoxJNI.
void emitWrappers(const Catalogue &cat, const std::string &outDir);
// OUT/gl_exports.txt: the export names, one a line.
void emitExports(const Catalogue &cat, const std::string &outDir);
// OUT/FILE: fails to compile when a prototype differs from the headers.
void emitHeaderProof(const Catalogue &cat, const std::string &outDir, const std::string &file);
// OUT/java/tarvek/GLCore.java, GLCompat.java and GLModernEnum.java (constants):
// the modern interfaces, with javadoc.
void emitModernJava(const Catalogue &cat, const Constants &constants, const std::string &outDir);
// OUT/java/tarvek/GLFunc.java and GLFuncKoxJNI.java, with javadoc.
void emitJava(const Catalogue &cat, const std::string &outDir);
// OUT/tests/GLNativeTable.java and OUT/tests/gl_standin.cpp: every native as a
// row of arguments, and a GL that records what it receives.
void emitTestTable(const Catalogue &cat, const std::string &outDir);
// OUT/java/tarvek/CheckingGL.java and TracingGL.java: GLFuncs that wrap another.
void emitLayers(const Catalogue &cat, const std::string &outDir);
// OUT/java/tarvek/{CheckingGLModern,TracingGLModern}.java: the layers of GLCompat.
void emitModernLayers(const Catalogue &classic, const Catalogue &modern, const std::string &outDir);
// OUT/tarvek_pixel_layout.h and OUT/java/tarvek/PixelLayout.java: the pixel
// tables and the size of an image under the pixel-store state.
void emitPixelLayout(const Catalogue &cat, const std::string &outDir);

// How a Java GL layer writes a count: long arithmetic over the arguments,
// the methods javaCountTables declares (count<Table>(int value): kNoCount for what
// an open table does not list, kRefused for a refused value), stateValue(int),
// mapValues(int, int) and PixelStore's rules through a GLFunc named gl.
std::string javaTableFunction(const std::string &table);
CountExpr::Dialect javaDialect(const Function &f);
std::string javaCountTables(const Catalogue &cat);
// Lines one level deeper: a method's body inside the class.
std::string indented(const std::string &lines);

// The javadoc's sentence of how many elements an array parameter must hold.
std::string lengthDoc(const Catalogue &cat, const Function &f, const Param &p);

// C expressions, over the arguments named by their Java names, of what a
// checked array parameter needs: in elements of the native's Java array, and
// in the bytes the GL reads or writes.
std::string neededElements(const Native &n, const Param &p);
std::string neededBytes(const Function &f, const Param &p);
// The statement that opens a wrapper's scope deferring debug messages to its
// end: always where it makes JNI calls after GL calls of its own, in JNI 1.2
// where it pins arrays (a critical region); empty otherwise.
std::string debugDeferralScope(bool ownJniWork, bool pinsArrays);
// The format and type of a pixel transfer: the arguments' names, or a
// bitmap's GL_COLOR_INDEX and GL_BITMAP, as C++ and Java both write them.
std::string pixelFormat(const Function &f, const Param &p);
std::string pixelType(const Function &f, const Param &p);

// The statements, in C++ or Java alike, that answer how many values
// glGetMap writes for target and query: GL_ORDER and GL_DOMAIN by the map's
// variables, GL_COEFF by its order, which orderQuery reads into order, an
// array of two declared by orderDeclaration.
// count declares a count's type; table(NAME) calls a pnames table.
std::string mapValuesBody(const std::string &count, const std::string &orderDeclaration,
                          const std::string &orderQuery, std::string (*table)(const std::string &));

} // namespace glgen

#endif
