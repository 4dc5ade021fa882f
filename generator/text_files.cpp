/*
 * Small text helpers for the generators: whole-file reading and writing, trimming, and three ways
 * of cutting a line into tokens. Failures with files or quotes go through fail(), which reports
 * and ends the process, so callers get no error value to check.
 */
#include "text_files.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace glgen {

void report(const std::string &where, const std::string &what)
{
    std::cerr << "glgen: " << where << ": " << what << "\n";
}

void fail(const std::string &where, const std::string &what)
{
    report(where, what);
    std::exit(1);
}

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    // Cannot be npos here, since a non-blank character was found above. For "  a b \n" b is 2 and
    // e is 4, giving "a b".
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string &path, const std::string &text)
{
    // The comparison must come before the ofstream, whose opening empties the file. A file that
    // cannot be opened for reading counts as changed.
    std::ifstream old(path);
    if (old) {
        std::stringstream ss;
        ss << old.rdbuf();
        if (ss.str() == text)
            return;
    }
    std::ofstream out(path);
    if (!out)
        fail(path, "cannot write");
    out << text;
}

bool isIdentChar(char c)
{
    // The cast matters: isalnum is undefined for negative char values.
    return std::isalnum((unsigned char)c) || c == '_';
}

std::vector<std::string> identifiers(const std::string &text)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (isIdentChar(c)) {
            cur += c;
        } else {
            // The pending word goes out before the star, so "GLubyte *p[4]" gives GLubyte, *, p,
            // 4.
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
            if (c == '*')
                out.push_back("*");
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

std::vector<std::string> splitQuoted(const std::string &text, const std::string &where)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace((unsigned char)text[i])) {
            i++;
        } else if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                fail(where, "unclosed quote");
            out.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A quote inside a bare word is an ordinary character: a"b c" yields a"b and c".
            size_t end = i;
            while (end < text.size() && !std::isspace((unsigned char)text[end]))
                end++;
            out.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

} // namespace glgen
