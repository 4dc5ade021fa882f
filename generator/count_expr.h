// How many elements a pointer parameter holds, as a small expression: a
// number, a parameter, a product or quotient of two, or COMPSIZE(a, b, ...)
// (the registry's word for "computed from these parameters by rules it does
// not state"). Parsed from the registry's len attribute; prints itself as C++
// and as Java, and evaluates where the parameters' values are known.
#ifndef GLGEN_COUNT_EXPR_H
#define GLGEN_COUNT_EXPR_H

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glgen {

class CountExpr {
public:
    enum class Kind { Number, Parameter, Product, Quotient, Compsize };

    // Throws std::invalid_argument naming the text and what is wrong with it.
    static CountExpr parse(const std::string &text);
    static CountExpr number(int64_t n);
    static CountExpr parameter(const std::string &name);
    static CountExpr product(CountExpr a, CountExpr b);
    static CountExpr quotient(CountExpr a, CountExpr b);
    static CountExpr compsize(std::vector<std::string> parameters);

    Kind kind() const { return kind_; }
    int64_t value() const { return number_; }             // of a Number
    const std::string &name() const { return name_; }       // of a Parameter
    const std::vector<CountExpr> &operands() const { return operands_; }  // two, or COMPSIZE's

    // Every parameter the count reads, each once, in order of appearance.
    std::vector<std::string> parameters() const;

    // Parameters are printed by the caller's naming (a Java keyword may need a
    // suffix); products and quotients are computed in 64 bits, so that a count
    // of two 32-bit arguments cannot wrap. COMPSIZE prints as a call of that name.
    using Naming = std::function<std::string(const std::string &)>;
    std::string cpp(const Naming &naming) const;
    std::string java(const Naming &naming) const;
    std::string cpp() const;   // parameters as they are named
    std::string java() const;

    // The count for these parameter values; nothing for COMPSIZE, for a
    // parameter the lookup does not know, or for a division by zero.
    using Lookup = std::function<std::optional<int64_t>(const std::string &)>;
    std::optional<int64_t> evaluate(const Lookup &lookup) const;

private:
    Kind kind_ = Kind::Number;
    int64_t number_ = 0;
    std::string name_;
    std::vector<CountExpr> operands_;

    std::string print(bool java, const Naming &naming, bool operand) const;
};

} // namespace glgen

#endif
