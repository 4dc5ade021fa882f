// glgen: makes the GL natives, their Java declarations, the proof against the
// GL headers and the tests' table from the catalogue, and the Java constant
// interfaces from the system's GL and GLU headers.
//
//   glgen gl CATALOGUE INCLUDE_DIR OUT_DIR
//       OUT_DIR/{OpenGL_KoxJNI_dynfuncs.cpp,gl_counts.h,gl_header_proof.cpp,gl_exports.txt,
//       tarvek_pixel_layout.h},
//       OUT_DIR/java/tarvek/{GLEnum,GLFunc,GLFuncKoxJNI,CheckingGL,PixelLayout}.java and
//       OUT_DIR/tests/{GLNativeTable.java,gl_standin.cpp}
//   glgen modern GL_XML DIRECTIVES CATALOGUE INCLUDE_DIR OUT_DIR
//       the registry's commands (with the catalogue's core ones) under the directives:
//       OUT_DIR/{gl_modern_header_proof.cpp,GLModernKoxJNI_natives.cpp,gl_modern_exports.txt},
//       OUT_DIR/java/tarvek/{GLCore,GLCompat,GLModernEnum,GLModernKoxJNI}.java,
//       OUT_DIR/java/tarvek/{CheckingGLModern,TracingGLModern,TracingGL,GLConstantNames}.java and
//       OUT_DIR/tests/{GLModernNativeTable.java,gl_modern_standin.cpp,GLCompatOverGLFunc.java}
//   glgen glu-constants GLU_HEADER OUT_DIR
//       OUT_DIR/java/tarvek/GLUEnum.java
#include <iostream>
#include <string>
#include <vector>

#include "catalogue_reader.h"
#include "emitters.h"
#include "modern_emitters.h"
#include "model.h"
#include "registry_front.h"

using namespace glgen;

namespace {

// The classic wrappers lend Java arrays and scalars only; strings, GLsync,
// callbacks and 64-bit values are the modern surface's.
void refuseModernKinds(const Catalogue &cat)
{
    for (const Function &f : cat.functions) {
        if (f.result == Result::Long || f.result == Result::Sync)
            fail(f.where, f.name + ": the classic wrappers return no " + f.returnType);
        for (const Param &p : f.params) {
            bool modern = p.kind == Kind::Sync || p.kind == Kind::StringIn || p.kind == Kind::StringOut ||
                          p.kind == Kind::StringArray || p.kind == Kind::Callback;
            if (modern || (p.kind != Kind::Untyped && p.kind != Kind::UntypedArrayOfArrays &&
                           scalarType(p.glType).letter == 'J'))
                fail(f.where, f.name + " " + p.name + ": the classic wrappers take no " + p.cType);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "gl") {
        Catalogue cat = readCatalogue(args[1], args[2]);
        cat.javaClass = "tarvek/GLFuncKoxJNI";
        refuseModernKinds(cat);
        const std::string &out = args[3];
        emitCounts(cat, out);
        emitWrappers(cat, out);
        emitExports(cat, out);
        emitHeaderProof(cat, out, "gl_header_proof.cpp");
        emitJava(cat, out);
        emitTestTable(cat, out);
        emitLayers(cat, out);
        emitPixelLayout(cat, out);
        return 0;
    }
    if (args.size() == 6 && args[0] == "modern") {
        registry::Registry reg;
        try {
            reg = registry::readFile(args[1]);
        } catch (const std::exception &e) {
            fail(args[1], e.what());
        }
        Catalogue classic = readCatalogue(args[3], args[4]);
        classic.javaClass = "tarvek/GLFuncKoxJNI";
        addRegistryFacts(reg, classic);
        Catalogue modern = readModern(reg, args[1], classic, args[2]);
        modern.javaClass = "tarvek/GLModernKoxJNI";
        const std::string &out = args[5];
        emitHeaderProof(modern, out, "gl_modern_header_proof.cpp");
        emitModernJava(modern, modernConstants(reg, modern, classic), out);
        emitModernNatives(modern, out);
        emitModernBinding(classic, modern, out);
        emitModernTestTable(modern, out);
        emitModernLayers(classic, modern, out);
        return 0;
    }
    if (args.size() == 3 && args[0] == "glu-constants") {
        Constants c;
        c.addHeader(args[1], "GLU_", "", {"__glu_h__"});
        if (c.size() == 0)
            fail(args[1], "no GLU constants found");
        writeFile(args[2] + "/java/tarvek/GLUEnum.java",
                  c.java("GLUEnum", "GLU constants of the entry points in {@link GLUFunc}."));
        return 0;
    }
    std::cerr << "usage: glgen gl CATALOGUE INCLUDE_DIR OUT_DIR\n"
                 "       glgen modern GL_XML DIRECTIVES CATALOGUE INCLUDE_DIR OUT_DIR\n"
                 "       glgen glu-constants GLU_HEADER OUT_DIR\n";
    return 2;
}
