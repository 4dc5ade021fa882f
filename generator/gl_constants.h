// GL_ and GLU_ macros of the system headers, as Java constants.
#ifndef GLGEN_GL_CONSTANTS_H
#define GLGEN_GL_CONSTANTS_H

#include <map>
#include <string>
#include <vector>

namespace glgen {

struct Constant {
    std::string name;
    std::string javaType;
    std::string value;
    std::string origin;  // header, and the section of it
};

// GL_ and GLU_ macros of system headers as Java constants.
class Constants {
public:
    void add(const Constant &c, const std::string &where);
    // Macros before the first line holding upto (all when empty), and inside #ifndef SECTION.
    void addHeader(const std::string &path, const std::string &prefix, const std::string &upto,
                   const std::vector<std::string> &sections);
    // The constants as a Java interface, extending base when it is not empty.
    std::string java(const std::string &interface, const std::string &doc, const std::string &base = "") const;
    size_t size() const { return order_.size(); }
    bool has(const std::string &name) const { return known_.count(name) != 0; }
    // The value of a GL_ macro of any header read (in full, not only the
    // constants taken), or the name itself when it is a number.
    std::string value(const std::string &name) const;

private:
    std::map<std::string, Constant> known_;
    std::vector<std::string> order_;
    std::map<std::string, std::string> values_;  // every numeric macro of the headers
};

} // namespace glgen

#endif
