/*
 * Turns the text of a count into a tree, and the tree back into source text or a number. A
 * recursive-descent parser calls the static factories bottom-up; sums, differences, words, tables
 * and guarded values have no syntax there, so other code builds them through the factories.
 * Printing and evaluation each walk the tree recursively, and both rely on the operand order that
 * the factories set. Printing leaves every language-specific spelling to a Dialect, while
 * evaluation answers with an empty optional as soon as a part it needs is unknown.
 */
#include "count_expr.h"

#include <algorithm>
#include <cctype>

namespace glgen {

namespace {

// One method per grammar level: expression() chains terms with * and /, and term() reads a number,
// a parenthesis, a name or a call. s_ is a reference, so the text must outlive the parser.
class Parser {
public:
    Parser(const std::string &text, bool rules) : s_(text), rules_(rules) {}

    CountExpr whole()
    {
        CountExpr e = expression();
        skipSpace();
        // A complete expression may still leave text behind: "a b" stops after a, and so does "a +
        // b", because + is no operator here.
        if (pos_ != s_.size())
            fail("unexpected \"" + s_.substr(pos_) + "\"");
        return e;
    }

private:
    const std::string &s_;
    bool rules_;
    size_t pos_ = 0;

    [[noreturn]] void fail(const std::string &what) const
    {
        throw std::invalid_argument("count \"" + s_ + "\": " + what);
    }

    void skipSpace()
    {
        // The cast matters: std::isspace and its relatives are undefined for negative char values.
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }

    // Consumes c if it comes next after spaces. On a mismatch just the spaces are skipped, so
    // callers can try one character after another.
    bool take(char c)
    {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::string identifier()
    {
        skipSpace();
        size_t start = pos_;
        while (pos_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            ++pos_;
        // term() takes digits before it gets here, so the digit test serves COMPSIZE's list, where
        // "COMPSIZE(4)" must fail. A start at the end of the text, as in "n *", gets its own
        // message.
        if (start == pos_ || std::isdigit(static_cast<unsigned char>(s_[start])))
            fail(start == s_.size() ? "ends where a term was expected"
                                    : "a parameter name was expected at \"" + s_.substr(start) + "\"");
        return s_.substr(start, pos_ - start);
    }

    CountExpr expression()
    {
        // Folding into e makes the operators left-associative: "a / b * c" becomes (a / b) * c,
        // which matters because integer division truncates.
        CountExpr e = term();
        for (;;) {
            if (take('*'))
                e = CountExpr::product(std::move(e), term());
            else if (take('/'))
                e = CountExpr::quotient(std::move(e), term());
            else
                return e;
        }
    }

    CountExpr term()
    {
        skipSpace();
        if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            size_t start = pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
            // 18 digits give at most 999999999999999999, which is below the int64_t limit of about
            // 9.22e18, so stoll cannot go out of range. Leading zeros count towards the 18.
            if (pos_ - start > 18)
                fail("number too large");
            return CountExpr::number(std::stoll(s_.substr(start, pos_ - start)));
        }
        if (take('(')) {
            CountExpr inner = expression();
            if (!take(')'))
                fail("a \")\" is missing");
            return inner;
        }
        std::string name = identifier();
        // The order of the tests matters, since take() consumes the parenthesis. Without rules it
        // stays unread, and "f(n)" then fails in whole() as unexpected text.
        if (rules_ && name != "COMPSIZE" && take('(')) {
            std::vector<CountExpr> operands;
            // Trying the closing parenthesis first permits a rule without operands; after a comma
            // an operand is required.
            if (!take(')')) {
                do
                    operands.push_back(expression());
                while (take(','));
                if (!take(')'))
                    fail("a \")\" is missing after " + name + "'s operands");
            }
            return CountExpr::rule(name, std::move(operands));
        }
        if (name != "COMPSIZE")
            return CountExpr::parameter(name);
        if (!take('('))
            fail("COMPSIZE takes a list of parameters in parentheses");
        // COMPSIZE's arguments are bare names, not expressions, so "COMPSIZE(2*n)" fails.
        std::vector<std::string> args;
        if (!take(')')) {
            do
                args.push_back(identifier());
            while (take(','));
            if (!take(')'))
                fail("a \")\" is missing after COMPSIZE's parameters");
        }
        return CountExpr::compsize(std::move(args));
    }
};

} // namespace

// The temporary Parser lives until the end of this statement, within the lifetime of text that it
// refers to.
CountExpr CountExpr::parse(const std::string &text, bool rules) { return Parser(text, rules).whole(); }

CountExpr CountExpr::number(int64_t n)
{
    CountExpr e;
    e.kind_ = Kind::Number;
    e.number_ = n;
    return e;
}

CountExpr CountExpr::leaf(Kind kind, const std::string &name)
{
    CountExpr e;
    e.kind_ = kind;
    e.name_ = name;
    return e;
}

CountExpr CountExpr::parameter(const std::string &name) { return leaf(Kind::Parameter, name); }

CountExpr CountExpr::product(CountExpr a, CountExpr b)
{
    CountExpr e;
    e.kind_ = Kind::Product;
    e.operands_ = {std::move(a), std::move(b)};
    return e;
}

CountExpr CountExpr::quotient(CountExpr a, CountExpr b)
{
    // Borrows product's layout, left operand first and right second, and then changes the kind;
    // sum and difference do the same.
    CountExpr e = product(std::move(a), std::move(b));
    e.kind_ = Kind::Quotient;
    return e;
}

CountExpr CountExpr::compsize(std::vector<std::string> parameters)
{
    CountExpr e;
    e.kind_ = Kind::Compsize;
    // Stored as Parameter nodes, so that parameters() finds them like any others.
    for (std::string &p : parameters)
        e.operands_.push_back(parameter(p));
    return e;
}

CountExpr CountExpr::sum(CountExpr a, CountExpr b)
{
    CountExpr e = product(std::move(a), std::move(b));
    e.kind_ = Kind::Sum;
    return e;
}

CountExpr CountExpr::difference(CountExpr a, CountExpr b)
{
    CountExpr e = product(std::move(a), std::move(b));
    e.kind_ = Kind::Difference;
    return e;
}

CountExpr CountExpr::word(const std::string &text) { return leaf(Kind::Word, text); }

CountExpr CountExpr::table(const std::string &table, CountExpr key)
{
    CountExpr e;
    e.kind_ = Kind::Table;
    e.name_ = table;
    e.operands_ = {std::move(key)};
    return e;
}

CountExpr CountExpr::guarded(CountExpr value, std::vector<CountExpr> guards)
{
    CountExpr e;
    e.kind_ = Kind::Guarded;
    // The value sits at index 0 and the guards from 1 on; print and evaluate start their guard
    // loops at 1 accordingly.
    e.operands_ = {std::move(value)};
    for (CountExpr &g : guards)
        e.operands_.push_back(std::move(g));
    return e;
}

CountExpr CountExpr::rule(const std::string &name, std::vector<CountExpr> operands)
{
    CountExpr e;
    e.kind_ = Kind::Rule;
    e.name_ = name;
    e.operands_ = std::move(operands);
    return e;
}

// Walks depth first, left to right: a * b * a gives a, b. Names of words, tables and rules are not
// collected, but parameters inside their operands are.
std::vector<std::string> CountExpr::parameters() const
{
    std::vector<std::string> names;
    if (kind_ == Kind::Parameter)
        names.push_back(name_);
    for (const CountExpr &o : operands_)
        for (const std::string &n : o.parameters())
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
    return names;
}

namespace {

bool isArithmetic(CountExpr::Kind k, bool additive)
{
    using K = CountExpr::Kind;
    return additive ? k == K::Sum || k == K::Difference : k == K::Product || k == K::Quotient;
}

} // namespace

// operand is true for a direct operand of arithmetic, where a parameter is widened before the
// operation: w * h prints in Java as "(long) w * (long) h". Elsewhere a parameter is printed
// unwidened.
std::string CountExpr::print(const Dialect &d, bool operand) const
{
    switch (kind_) {
    case Kind::Number:
        return std::to_string(number_);
    case Kind::Parameter:
        return operand ? d.widen(d.naming(name_)) : d.naming(name_);
    case Kind::Word:
        return name_;
    case Kind::Product:
    case Kind::Quotient: {
        const CountExpr &left = operands_[0], &right = operands_[1];
        std::string l = left.print(d, true), r = right.print(d, true);
        if (isArithmetic(left.kind_, true))
            l = "(" + l + ")";
        // The right side needs parentheses even around a product or quotient: 7 * (3 / 2) is 7,
        // but 7 * 3 / 2 is 10. The left side groups that way by itself.
        if (isArithmetic(right.kind_, false) || isArithmetic(right.kind_, true))
            r = "(" + r + ")";
        return l + (kind_ == Kind::Product ? " * " : " / ") + r;
    }
    case Kind::Sum:
    case Kind::Difference: {
        const CountExpr &right = operands_[1];
        std::string r = right.print(d, true);
        // 5 - (3 - 1) is 3, while 5 - 3 - 1 is 1. A left operand needs no parentheses, as sums
        // also group from the left and products bind tighter.
        if (isArithmetic(right.kind_, true))
            r = "(" + r + ")";
        return operands_[0].print(d, true) + (kind_ == Kind::Sum ? " + " : " - ") + r;
    }
    case Kind::Table:
        return d.table(name_, operands_[0].print(d, false));
    case Kind::Guarded: {
        std::string guards;
        for (size_t i = 1; i < operands_.size(); ++i)
            guards += (i > 1 ? " || " : "") + operands_[i].print(d, false) + " <= 0";
        // The outer parentheses let the conditional stand inside a larger expression, since ?:
        // binds more loosely than arithmetic.
        return "(" + guards + " ? 0 : " + operands_[0].print(d, false) + ")";
    }
    case Kind::Rule: {
        std::vector<std::string> printed;
        for (const CountExpr &o : operands_)
            printed.push_back(o.print(d, false));
        return d.rule(name_, printed);
    }
    case Kind::Compsize: {
        std::string call = "COMPSIZE(";
        // Uses the naming alone: the arguments are not widened, and the dialect's rule is not
        // consulted.
        for (size_t i = 0; i < operands_.size(); ++i)
            call += (i ? ", " : "") + d.naming(operands_[i].name_);
        return call + ")";
    }
    }
    return "";
}

std::string CountExpr::print(const Dialect &dialect) const { return print(dialect, false); }

std::string CountExpr::called(const std::string &name, const std::vector<std::string> &operands)
{
    std::string out = name + "(";
    for (size_t i = 0; i < operands.size(); ++i)
        out += (i ? ", " : "") + operands[i];
    return out + ")";
}

namespace {

CountExpr::Dialect plain(bool java, const CountExpr::Naming &naming)
{
    CountExpr::Dialect d;
    d.naming = naming;
    // Neither lambda may capture: two different lambda types meet in one conditional only by
    // converting to the same function pointer type.
    d.widen = java ? [](const std::string &v) { return "(long) " + v; }
                   : [](const std::string &v) { return "int64_t(" + v + ")"; };
    d.table = [](const std::string &t, const std::string &key) { return CountExpr::called(t, {key}); };
    d.rule = CountExpr::called;
    return d;
}

} // namespace

std::string CountExpr::cpp(const Naming &naming) const { return print(plain(false, naming)); }
std::string CountExpr::java(const Naming &naming) const { return print(plain(true, naming)); }

static std::string asNamed(const std::string &name) { return name; }
std::string CountExpr::cpp() const { return cpp(asNamed); }
std::string CountExpr::java() const { return java(asNamed); }

std::optional<int64_t> CountExpr::evaluate(const Lookup &lookup) const
{
    // With no table known, a Table yields nothing, though a guard of 0 or less met earlier still
    // makes its guarded value 0.
    return evaluate(lookup, [](const std::string &, const std::string &) { return std::nullopt; });
}

std::optional<int64_t> CountExpr::constant() const
{
    return evaluate([](const std::string &) { return std::nullopt; });
}

std::optional<int64_t> CountExpr::evaluate(const Lookup &lookup, const TableLookup &tables) const
{
    switch (kind_) {
    case Kind::Number:
        return number_;
    case Kind::Parameter:
        return lookup(name_);
    case Kind::Word:
    case Kind::Rule:
        return std::nullopt;
    case Kind::Table:
        // The lookup receives the key parameter's name, not its value, so a computed key cannot be
        // passed on.
        if (operands_[0].kind_ != Kind::Parameter)
            return std::nullopt;
        return tables(name_, operands_[0].name_);
    case Kind::Guarded: {
        // Guards are tried in order and the first one that is unknown or not positive decides.
        // With guards w, h and w = 0 the result is 0 even if h is unknown; with w unknown it is
        // nothing, even if h = 0.
        for (size_t i = 1; i < operands_.size(); ++i) {
            std::optional<int64_t> g = operands_[i].evaluate(lookup, tables);
            if (!g)
                return std::nullopt;
            if (*g <= 0)
                return 0;
        }
        return operands_[0].evaluate(lookup, tables);
    }
    case Kind::Sum:
    case Kind::Difference:
    case Kind::Product:
    case Kind::Quotient: {
        std::optional<int64_t> a = operands_[0].evaluate(lookup, tables);
        std::optional<int64_t> b = operands_[1].evaluate(lookup, tables);
        // Both sides must be known; even 0 * n has no value while n is unknown.
        if (!a || !b)
            return std::nullopt;
        int64_t r;
        // The builtin returns true when the result does not fit in 64 bits, so an overflow gives
        // no value rather than a wrapped one.
        if (kind_ == Kind::Sum)
            return __builtin_add_overflow(*a, *b, &r) ? std::nullopt : std::optional<int64_t>(r);
        if (kind_ == Kind::Difference)
            return __builtin_sub_overflow(*a, *b, &r) ? std::nullopt : std::optional<int64_t>(r);
        if (kind_ == Kind::Product)
            return __builtin_mul_overflow(*a, *b, &r) ? std::nullopt : std::optional<int64_t>(r);
        // INT64_MIN / -1 would be 2^63, one more than int64_t holds, and is undefined just as
        // division by zero is. Other quotients truncate toward zero: 7 / 2 gives 3.
        if (*b == 0 || (*a == INT64_MIN && *b == -1))
            return std::nullopt;
        return *a / *b;
    }
    case Kind::Compsize:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace glgen
