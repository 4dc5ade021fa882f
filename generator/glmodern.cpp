// glmodern: makes GLModernKoxJNI and the natives of its library.
//
//   glmodern CLASSIC_CATALOGUE MODERN_CATALOGUE GL_XML INCLUDE_DIR OUT_DIR
//       OUT_DIR/{GLModernKoxJNI_natives.cpp,gl_modern_exports.txt,gl_modern_hand_pending.txt},
//       OUT_DIR/java/tarvek/GLModernKoxJNI.java,
//       OUT_DIR/tests/{GLModernNativeTable.java,gl_modern_standin.cpp}
//
// The modern entry points come from a catalogue of their prototypes; a
// pointer that its line does not count takes the registry's len where that
// is arithmetic over the arguments. The classic catalogue gives the methods
// handed to GLFuncKoxJNI.
#include <iostream>
#include <string>
#include <vector>

#include "catalogue_reader.h"
#include "modern_emitters.h"
#include "registry.h"

using namespace glgen;

namespace {

bool arithmetic(const CountExpr &e)
{
    switch (e.kind()) {
    case CountExpr::Kind::Number:
    case CountExpr::Kind::Parameter: return true;
    case CountExpr::Kind::Product:
    case CountExpr::Kind::Quotient:
        return arithmetic(e.operands().at(0)) && arithmetic(e.operands().at(1));
    default: return false;
    }
}

int paramIndex(const Function &f, const std::string &name)
{
    for (size_t i = 0; i < f.params.size(); i++)
        if (f.params[i].name == name)
            return (int)i;
    fail(f.where, f.name + ": the registry counts by " + name + ", no parameter of its line");
}

void sizeFromRegistry(Catalogue &cat, const registry::Registry &reg)
{
    for (Function &f : cat.functions) {
        const registry::Command *c = reg.command(f.name);
        if (c == nullptr)
            fail(f.where, f.name + " is not in the registry");
        for (Param &p : f.params) {
            if (p.count != Count::None || !(p.isArray() || p.kind == Kind::StringArray))
                continue;
            const registry::Param *rp = c->param(p.name);
            std::optional<CountExpr> len = rp ? rp->count() : std::nullopt;
            if (!len || !arithmetic(*len))
                fail(f.where, f.name + " " + p.name + ": a pointer that neither its line nor the registry sizes");
            if (len->kind() == CountExpr::Kind::Parameter) {
                p.count = Count::Arg;
                p.countArgs = {paramIndex(f, len->name())};
            } else if (len->kind() == CountExpr::Kind::Number) {
                p.count = Count::Fixed;
                p.fixed = (long)len->value();
            } else {
                p.count = Count::Expr;
                p.size = *len;
            }
            p.len = rp->len;
        }
        computeSizes(f);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 5) {
        std::cerr << "usage: glmodern CLASSIC_CATALOGUE MODERN_CATALOGUE GL_XML INCLUDE_DIR OUT_DIR\n";
        return 2;
    }
    Catalogue classic = readCatalogue(args[0], args[3]);
    classic.javaClass = "tarvek/GLFuncKoxJNI";
    Catalogue modern = readCatalogue(args[1], args[3]);
    modern.javaClass = "tarvek/GLModernKoxJNI";
    modern.shapes = true;
    sizeFromRegistry(modern, registry::readFile(args[2]));
    emitModernNatives(modern, args[4]);
    emitModernBinding(classic, modern, args[4]);
    emitModernTestTable(modern, args[4]);
    return 0;
}
