// Reading, splitting and writing the generators' text.
#ifndef GLGEN_TEXT_FILES_H
#define GLGEN_TEXT_FILES_H

#include <string>
#include <vector>

namespace glgen {

// Prints "glgen: WHERE: WHAT" and ends the generator with status 1.
[[noreturn]] void fail(const std::string &where, const std::string &what);
// Prints "glgen: WHERE: WHAT" and goes on, for an error of several.
void report(const std::string &where, const std::string &what);
std::string trim(const std::string &s);
std::string readFile(const std::string &path);
// Writes only when the text changes, so that dependants rebuild only then.
void writeFile(const std::string &path, const std::string &text);

bool isIdentChar(char c);
// The identifiers of a C declaration, with each '*' a token of its own.
std::vector<std::string> identifiers(const std::string &text);
// Whitespace-separated words.
std::vector<std::string> words(const std::string &text);
// Words, where a double-quoted one may hold spaces.
std::vector<std::string> splitQuoted(const std::string &text, const std::string &where);

} // namespace glgen

#endif
