// How many elements a pointer parameter holds, as a small expression: a
// number, a parameter, a product, quotient, sum or difference of two, a pname
// table looked up by a parameter, a value that is 0 unless its guards are
// positive, a named rule of the binding's (the size of a pixel image, a GL
// state, GLU's curve points), or COMPSIZE(a, b, ...) (the registry's word for
// "computed from these parameters by rules it does not state"). Parsed from
// the registry's len attribute or a catalogue's count; prints itself as C++
// and as Java, and evaluates where the parameters' values are known. Each
// count formula is this tree once, whatever prints it.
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
    enum class Kind {
        Number, Parameter, Product, Quotient, Compsize,
        Sum, Difference,
        Word,     // a name printed as it stands: a GL constant, true, a GL query's name
        Table,    // the pnames table name() looked up by the one operand
        Guarded,  // the first operand where every other one is above 0, else 0
        Rule,     // the binding's rule name() of the operands
    };

    // Throws std::invalid_argument naming the text and what is wrong with it.
    // With rules, NAME(COUNT, ...) is the rule NAME; without, only COMPSIZE.
    static CountExpr parse(const std::string &text, bool rules = false);
    static CountExpr number(int64_t n);
    static CountExpr parameter(const std::string &name);
    static CountExpr product(CountExpr a, CountExpr b);
    static CountExpr quotient(CountExpr a, CountExpr b);
    static CountExpr compsize(std::vector<std::string> parameters);
    static CountExpr sum(CountExpr a, CountExpr b);
    static CountExpr difference(CountExpr a, CountExpr b);
    static CountExpr word(const std::string &text);
    static CountExpr table(const std::string &table, CountExpr key);
    static CountExpr guarded(CountExpr value, std::vector<CountExpr> guards);
    static CountExpr rule(const std::string &name, std::vector<CountExpr> operands);

    Kind kind() const { return kind_; }
    int64_t value() const { return number_; }             // of a Number
    const std::string &name() const { return name_; }       // of a Parameter, Word, Table, Rule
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

    // How one language writes what the tree does not spell out: parameter
    // names, the widening of an operand to 64 bits, a table's lookup and a
    // rule's call, each from the operands as printed.
    struct Dialect {
        Naming naming;
        std::function<std::string(const std::string &)> widen;
        std::function<std::string(const std::string &table, const std::string &key)> table;
        std::function<std::string(const std::string &rule, const std::vector<std::string> &)> rule;
    };
    std::string print(const Dialect &dialect) const;
    // NAME(a, b, ...): how a dialect most often writes a rule.
    static std::string called(const std::string &name, const std::vector<std::string> &operands);

    // The count for these parameter values; nothing for COMPSIZE, for a
    // parameter the lookup does not know, or for a division by zero.
    using Lookup = std::function<std::optional<int64_t>(const std::string &)>;
    std::optional<int64_t> evaluate(const Lookup &lookup) const;
    // As evaluate, with a table's entry for the key parameter's value from
    // tables; a Word or Rule has no value.
    using TableLookup = std::function<std::optional<int64_t>(const std::string &table,
                                                             const std::string &key)>;
    std::optional<int64_t> evaluate(const Lookup &lookup, const TableLookup &tables) const;
    // The value without any parameter: a number, where the count is constant.
    std::optional<int64_t> constant() const;

private:
    Kind kind_ = Kind::Number;
    int64_t number_ = 0;
    std::string name_;
    std::vector<CountExpr> operands_;

    std::string print(const Dialect &dialect, bool operand) const;
    static CountExpr leaf(Kind kind, const std::string &name);
};

} // namespace glgen

#endif
