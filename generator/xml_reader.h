// A small XML reader for the Khronos registry files: elements, attributes,
// text with the predefined and numeric entities, comments and processing
// instructions. Mixed content keeps its order (a registry parameter is text,
// a <ptype>, more text and a <name>). No DTDs, no CDATA, no namespaces.
#ifndef GLGEN_XML_READER_H
#define GLGEN_XML_READER_H

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace glgen {
namespace xml {

// A malformed document; what() names the source and line.
class Error : public std::runtime_error {
public:
    Error(const std::string &where, int line, const std::string &what);
    int line() const { return line_; }

private:
    int line_;
};

// An element, or a run of text between markup (name empty).
struct Node {
    std::string name;
    std::string text;  // of a text node, entities replaced
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order
    std::vector<Node> children;
    int line = 0;      // where it starts

    bool isText() const { return name.empty(); }
    // The attribute's value, or null when the element has none of that name.
    const std::string *attribute(const std::string &key) const;
    // The attribute's value, empty when absent.
    std::string get(const std::string &key) const;
    // Child elements of this name, in order.
    std::vector<const Node *> elements(const std::string &childName) const;
    // The first child element of this name, or null.
    const Node *first(const std::string &childName) const;
    // Every character of text below this node, in document order.
    std::string textContent() const;
};

// The root element of the document in text; where names it in errors.
Node parse(const std::string &text, const std::string &where);
Node parseFile(const std::string &path);

} // namespace xml
} // namespace glgen

#endif
