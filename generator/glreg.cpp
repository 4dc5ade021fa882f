// glreg: reads the Khronos GL registry (gl.xml).
//
//   glreg report GL_XML
//       prints what the registry says of the commands beyond GL 1.2
//   glreg availability GL_XML OUT_HEADER
//       writes the C++ table of which GL version, profile and extension
//       offers each command
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "registry_outputs.h"

using namespace glgen;

namespace {

// Only when the text changes, so that what includes it rebuilds only then.
void writeIfChanged(const std::string &path, const std::string &text)
{
    std::ifstream old(path, std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw std::runtime_error(path + ": cannot be written");
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "report") {
            std::cout << registry::report(registry::readFile(args[1]));
            return 0;
        }
        if (args.size() == 3 && args[0] == "availability") {
            writeIfChanged(args[2], registry::availabilityHeader(registry::readFile(args[1])));
            return 0;
        }
    } catch (const std::exception &e) {
        std::cerr << "glreg: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: glreg report GL_XML\n"
                 "       glreg availability GL_XML OUT_HEADER\n";
    return 2;
}
