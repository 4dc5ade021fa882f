/*
 * Turns XML text into a tree of Node values in one forward pass and answers lookups on that tree.
 * A Parser holds the position and line; document() skips what precedes the root, element() reads a
 * start tag, and content() reads up to the matching end tag, calling element() again for a child.
 * Malformed input leaves as an exception carrying source and line, so a caller gets no partial
 * tree. The finished nodes own their strings and do not refer back to the input.
 */
#include "xml_reader.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "find_named.h"

namespace glgen {
namespace xml {

// The message reads like "gl.xml:12: no root element"; the line is also kept as a number so that a
// caller need not parse it back out.
Error::Error(const std::string &where, int line, const std::string &what)
    : std::runtime_error(where + ":" + std::to_string(line) + ": " + what), line_(line)
{
}

// The result points into this node's attributes, so it lasts only until they change or the node
// goes away.
const std::string *Node::attribute(const std::string &key) const
{
    for (const auto &a : attributes)
        if (a.first == key)
            return &a.second;
    return nullptr;
}

// An absent attribute and one written as "" look alike here; attribute() tells them apart.
std::string Node::get(const std::string &key) const
{
    const std::string *v = attribute(key);
    return v ? *v : std::string();
}

// Looks at direct children only. The pointers lead into children, so adding to that vector or
// destroying this node invalidates them.
std::vector<const Node *> Node::elements(const std::string &childName) const
{
    std::vector<const Node *> found;
    for (const Node &c : children)
        if (c.name == childName)
            found.push_back(&c);
    return found;
}

const Node *Node::first(const std::string &childName) const { return findNamed(children, childName); }

// Recurses depth first, so mixed content joins up again: <param>const <ptype>GLuint</ptype>
// *<name>ids</name></param> gives "const GLuint *ids".
std::string Node::textContent() const
{
    if (isText())
        return text;
    std::string all;
    for (const Node &c : children)
        all += c.textContent();
    return all;
}

namespace {

// Bytes from 0x80 up are accepted so that names with multi-byte UTF-8 characters pass whole, and
// ':' so that a prefix stays part of the name.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.' || c == ':' || (static_cast<unsigned char>(c) >= 0x80);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Writes cp as one to four UTF-8 bytes; entity() has already limited it to 1 through 0x10FFFF. For
// 0x20AC the third branch gives E2 82 AC: the top 4 bits, then two groups of 6.
void appendUtf8(std::string &out, unsigned long cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Parser {
public:
    Parser(const std::string &text, const std::string &where) : s_(text), where_(where)
    {
        // Steps over a UTF-8 byte order mark, which would otherwise count as text before the root.
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos_ = 3;
    }

    Node document()
    {
        skipMisc();
        if (atEnd() || s_[pos_] != '<')
            fail("no root element");
        // skipMisc() does not step over a doctype, so one ends up here and fails in name(), which
        // finds '!' after the '<'.
        Node root = element();
        skipMisc();
        if (!atEnd())
            fail("content after the root element");
        return root;
    }

private:
    // A reference, not a copy: the text must outlive the Parser.
    const std::string &s_;
    std::string where_;
    // Stays at or below s_.size(), which lookingAt() relies on, because compare() throws for a
    // start beyond the end. Moves that may cross a line break go through advance(), or line_ falls
    // behind.
    size_t pos_ = 0;
    int line_ = 1;

    [[noreturn]] void fail(const std::string &what) const { throw Error(where_, line_, what); }
    bool atEnd() const { return pos_ >= s_.size(); }
    bool lookingAt(const char *t) const { return s_.compare(pos_, std::strlen(t), t) == 0; }

    void advance(size_t n)
    {
        for (size_t i = 0; i < n && pos_ < s_.size(); ++i)
            if (s_[pos_++] == '\n')
                ++line_;
    }

    // Moves past the terminator, failing with what when it never comes.
    void skipPast(const char *terminator, const char *what)
    {
        // With pos_ at 10 and "?>" found at 30, the step is 30 + 2 - 10 = 22, leaving pos_ at 32,
        // just behind the terminator.
        size_t end = s_.find(terminator, pos_);
        if (end == std::string::npos)
            fail(what);
        advance(end + std::strlen(terminator) - pos_);
    }

    void skipSpace()
    {
        while (!atEnd() && isSpace(s_[pos_]))
            advance(1);
    }

    // Comments and processing instructions where no text may stand.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (lookingAt("<!--"))
                comment();
            else if (lookingAt("<?"))
                skipPast("?>", "unterminated processing instruction");
            else
                return;
        }
    }

    void comment()
    {
        advance(4);
        // XML allows "--" in a comment only as part of its end, so the first one found must begin
        // "-->". Moving there before the check makes the error name that line.
        size_t end = s_.find("--", pos_);
        if (end == std::string::npos)
            fail("unterminated comment");
        advance(end - pos_);
        if (!lookingAt("-->"))
            fail("\"--\" inside a comment");
        advance(3);
    }

    std::string name()
    {
        size_t start = pos_;
        // Moves pos_ directly, since no name character is a line break and line_ cannot change.
        while (!atEnd() && isNameChar(s_[pos_]))
            ++pos_;
        if (pos_ == start)
            fail("a name was expected");
        return s_.substr(start, pos_ - start);
    }

    void entity(std::string &out)
    {
        size_t end = s_.find(';', pos_);
        // pos_ is at the '&', so at most 11 characters may stand before the ';'. The limit makes a
        // stray '&' an error here instead of pairing it with a semicolon far away.
        if (end == std::string::npos || end - pos_ > 12)
            fail("a \"&\" that starts no entity");
        std::string e = s_.substr(pos_ + 1, end - pos_ - 1);
        advance(end + 1 - pos_);
        if (e == "lt") out += '<';
        else if (e == "gt") out += '>';
        else if (e == "amp") out += '&';
        else if (e == "quot") out += '"';
        else if (e == "apos") out += '\'';
        else if (e.size() > 1 && e[0] == '#') {
            bool hex = e[1] == 'x';
            std::string digits = e.substr(hex ? 2 : 1);
            // Checked before stoul, which would throw its own exception on an empty string and
            // would accept a sign or leading space.
            if (digits.empty() ||
                digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
                fail("bad character reference &" + e + ";");
            unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
            if (cp == 0 || cp > 0x10FFFF)
                fail("bad character reference &" + e + ";");
            appendUtf8(out, cp);
        } else {
            fail("unknown entity &" + e + ";");
        }
    }

    std::string attributeValue()
    {
        if (atEnd() || (s_[pos_] != '"' && s_[pos_] != '\''))
            fail("an attribute value in quotes was expected");
        // Only the same kind of quote ends the value, so "it's" may hold an apostrophe.
        char quote = s_[pos_];
        advance(1);
        std::string value;
        for (;;) {
            if (atEnd())
                fail("unterminated attribute value");
            char c = s_[pos_];
            if (c == quote) {
                advance(1);
                return value;
            }
            if (c == '<')
                fail("\"<\" inside an attribute value");
            if (c == '&') {
                entity(value);
            } else {
                // A line break or tab in a value reads as a space; one written
                // as a character reference stays.
                value += isSpace(c) ? ' ' : c;
                advance(1);
            }
        }
    }

    Node element()
    {
        Node n;
        n.line = line_;
        advance(1);  // '<'
        n.name = name();
        for (;;) {
            // Must be noted before skipSpace() consumes the evidence. It is tested only after both
            // tag endings, so <a> and <a/> need no space, while <a b="1"c="2"> fails at c.
            bool spaced = !atEnd() && isSpace(s_[pos_]);
            skipSpace();
            if (atEnd())
                fail("unterminated start tag <" + n.name + ">");
            // An element closed this way has no content, so content() is not run and children
            // stays empty.
            if (lookingAt("/>")) {
                advance(2);
                return n;
            }
            if (s_[pos_] == '>') {
                advance(1);
                break;
            }
            if (!spaced)
                fail("attributes of <" + n.name + "> must be separated by white space");
            std::string key = name();
            skipSpace();
            if (atEnd() || s_[pos_] != '=')
                fail("attribute " + key + " of <" + n.name + "> has no value");
            advance(1);
            skipSpace();
            std::string value = attributeValue();
            if (n.attribute(key))
                fail("attribute " + key + " twice in <" + n.name + ">");
            n.attributes.emplace_back(key, value);
        }
        content(n);
        return n;
    }

    void content(Node &parent)
    {
        // Collects the current run of text. Only a child element or the end tag flushes it, so
        // text on both sides of a comment or processing instruction becomes one node: "a<!-- x
        // -->b" gives "ab".
        Node text;
        auto flushText = [&] {
            if (!text.text.empty())
                parent.children.push_back(std::move(text));
            // Needed after the move, which leaves the old strings in an unspecified state; the
            // next run starts from an empty node.
            text = Node();
        };
        for (;;) {
            if (atEnd())
                fail("<" + parent.name + "> (line " + std::to_string(parent.line) + ") is never closed");
            char c = s_[pos_];
            if (c == '<') {
                if (lookingAt("</")) {
                    flushText();
                    advance(2);
                    std::string closing = name();
                    if (closing != parent.name)
                        fail("</" + closing + "> closes <" + parent.name + "> of line " +
                             std::to_string(parent.line));
                    skipSpace();
                    if (atEnd() || s_[pos_] != '>')
                        fail("unterminated end tag </" + closing + ">");
                    advance(1);
                    return;
                }
                // Must precede the "<!" test, which would match comments too.
                if (lookingAt("<!--")) {
                    comment();
                } else if (lookingAt("<?")) {
                    skipPast("?>", "unterminated processing instruction");
                } else if (lookingAt("<!")) {
                    fail("CDATA sections and declarations are not read");
                } else {
                    // Flushing first keeps the text ahead of the child in children, which
                    // preserves document order.
                    flushText();
                    parent.children.push_back(element());
                }
            } else {
                // The first character of a run fixes its line. Runs of white space alone are kept
                // as nodes as well, so indentation shows up among the children.
                if (text.text.empty())
                    text.line = line_;
                if (c == '&') {
                    entity(text.text);
                } else {
                    text.text += c;
                    advance(1);
                }
            }
        }
    }
};

} // namespace

Node parse(const std::string &text, const std::string &where)
{
    return Parser(text, where).document();
}

Node parseFile(const std::string &path)
{
    // Binary mode hands over the bytes unchanged on every platform; '\r' is dealt with by
    // isSpace().
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(path, 0, "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path);
}

} // namespace xml
} // namespace glgen
