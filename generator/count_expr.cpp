#include "count_expr.h"

#include <algorithm>
#include <cctype>

namespace glgen {

namespace {

class Parser {
public:
    explicit Parser(const std::string &text) : s_(text) {}

    CountExpr whole()
    {
        CountExpr e = expression();
        skipSpace();
        if (pos_ != s_.size())
            fail("unexpected \"" + s_.substr(pos_) + "\"");
        return e;
    }

private:
    const std::string &s_;
    size_t pos_ = 0;

    [[noreturn]] void fail(const std::string &what) const
    {
        throw std::invalid_argument("count \"" + s_ + "\": " + what);
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }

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
        if (start == pos_ || std::isdigit(static_cast<unsigned char>(s_[start])))
            fail(start == s_.size() ? "ends where a term was expected"
                                    : "a parameter name was expected at \"" + s_.substr(start) + "\"");
        return s_.substr(start, pos_ - start);
    }

    CountExpr expression()
    {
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
        if (name != "COMPSIZE")
            return CountExpr::parameter(name);
        if (!take('('))
            fail("COMPSIZE takes a list of parameters in parentheses");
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

CountExpr CountExpr::parse(const std::string &text) { return Parser(text).whole(); }

CountExpr CountExpr::number(int64_t n)
{
    CountExpr e;
    e.kind_ = Kind::Number;
    e.number_ = n;
    return e;
}

CountExpr CountExpr::parameter(const std::string &name)
{
    CountExpr e;
    e.kind_ = Kind::Parameter;
    e.name_ = name;
    return e;
}

CountExpr CountExpr::product(CountExpr a, CountExpr b)
{
    CountExpr e;
    e.kind_ = Kind::Product;
    e.operands_ = {std::move(a), std::move(b)};
    return e;
}

CountExpr CountExpr::quotient(CountExpr a, CountExpr b)
{
    CountExpr e = product(std::move(a), std::move(b));
    e.kind_ = Kind::Quotient;
    return e;
}

CountExpr CountExpr::compsize(std::vector<std::string> parameters)
{
    CountExpr e;
    e.kind_ = Kind::Compsize;
    for (std::string &p : parameters)
        e.operands_.push_back(parameter(p));
    return e;
}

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

std::string CountExpr::print(bool java, const Naming &naming, bool operand) const
{
    switch (kind_) {
    case Kind::Number:
        return std::to_string(number_);
    case Kind::Parameter:
        if (!operand)
            return naming(name_);
        return java ? "(long) " + naming(name_) : "int64_t(" + naming(name_) + ")";
    case Kind::Product:
    case Kind::Quotient: {
        const CountExpr &right = operands_[1];
        std::string r = right.print(java, naming, true);
        if (right.kind_ == Kind::Product || right.kind_ == Kind::Quotient)
            r = "(" + r + ")";
        return operands_[0].print(java, naming, true) + (kind_ == Kind::Product ? " * " : " / ") + r;
    }
    case Kind::Compsize: {
        std::string call = "COMPSIZE(";
        for (size_t i = 0; i < operands_.size(); ++i)
            call += (i ? ", " : "") + naming(operands_[i].name_);
        return call + ")";
    }
    }
    return "";
}

std::string CountExpr::cpp(const Naming &naming) const { return print(false, naming, false); }
std::string CountExpr::java(const Naming &naming) const { return print(true, naming, false); }

static std::string asNamed(const std::string &name) { return name; }
std::string CountExpr::cpp() const { return cpp(asNamed); }
std::string CountExpr::java() const { return java(asNamed); }

std::optional<int64_t> CountExpr::evaluate(const Lookup &lookup) const
{
    switch (kind_) {
    case Kind::Number:
        return number_;
    case Kind::Parameter:
        return lookup(name_);
    case Kind::Product:
    case Kind::Quotient: {
        std::optional<int64_t> a = operands_[0].evaluate(lookup);
        std::optional<int64_t> b = operands_[1].evaluate(lookup);
        if (!a || !b)
            return std::nullopt;
        int64_t r;
        if (kind_ == Kind::Product)
            return __builtin_mul_overflow(*a, *b, &r) ? std::nullopt : std::optional<int64_t>(r);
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
