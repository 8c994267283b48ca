#include "base/Evaluator.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tv {

namespace {

// Character classes of the C locale; nothing above 0x7F belongs to any of them, so text in
// another script is reported as an invalid character rather than guessed at.
bool isSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}
bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
bool isAlpha(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}
bool isAlnum(wchar_t c) {
    return isAlpha(c) || isDigit(c);
}

bool isOperator(wchar_t c) {
    return c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L'^';
}

// Counts one level of recursion for as long as it lives.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// False, with the error said, once a guard has counted more levels than the evaluator allows.
bool withinDepth(int depth, std::wstring& error) {
    if (depth <= Evaluator::maxDepth)
        return true;
    error = L"Expression is nested too deeply";
    return false;
}

} // namespace

bool Evaluator::nextToken() {
    while (position < text.size() && isSpace(text[position]))
        ++position;
    if (position >= text.size()) {
        tokenType = EndToken;
        token.clear();
        return true;
    }
    const wchar_t c = text[position];
    // The run of characters from here on that `inRun` takes, as one token of `type`.
    const auto takeRun = [&](auto inRun, TokenType type) {
        const std::size_t start = position;
        while (position < text.size() && inRun(text[position]))
            ++position;
        token.assign(text, start, position - start);
        tokenType = type;
        return true;
    };
    if (isDigit(c) || c == L'.')
        return takeRun([](wchar_t n) { return isDigit(n) || n == L'.'; }, NumberToken);
    if (isAlpha(c) || c == L'_')
        return takeRun([](wchar_t n) { return isAlnum(n) || n == L'_'; }, NameToken);
    if (isOperator(c) || c == L'(' || c == L')') {
        token.assign(1, c);
        tokenType = isOperator(c) ? OperatorToken : (c == L'(' ? OpenParenToken : CloseParenToken);
        ++position;
        return true;
    }
    error = L"Invalid character: ";
    error += c;
    return false;
}

bool Evaluator::parseExpression(double& value) {
    double result = 0;
    if (!parseTerm(result))
        return false;
    while (tokenType == OperatorToken && (token == L"+" || token == L"-")) {
        const bool add = token == L"+";
        if (!nextToken())
            return false;
        double rhs = 0;
        if (!parseTerm(rhs))
            return false;
        result = add ? result + rhs : result - rhs;
    }
    // Also catches a variable that holds an infinite or undefined value.
    if (!checkResult(result))
        return false;
    value = result;
    return true;
}

bool Evaluator::parseTerm(double& value) {
    double result = 0;
    if (!parsePower(result))
        return false;
    while (tokenType == OperatorToken && (token == L"*" || token == L"/")) {
        const bool multiply = token == L"*";
        if (!nextToken())
            return false;
        double rhs = 0;
        if (!parsePower(rhs))
            return false;
        if (!multiply && rhs == 0) {
            // A computed cell showing "inf" or "nan" helps nobody; the grid keeps the cell's text.
            error = L"Division by zero";
            return false;
        }
        result = multiply ? result * rhs : result / rhs;
        if (!checkResult(result))
            return false;
    }
    value = result;
    return true;
}

bool Evaluator::parsePower(double& value) {
    DepthGuard guard(depth_);
    if (!withinDepth(depth_, error))
        return false;
    double base = 0;
    if (!parsePrimary(base))
        return false;
    // "^" binds to the right: the exponent is itself a power.
    if (tokenType == OperatorToken && token == L"^") {
        if (!nextToken())
            return false;
        double exponent = 0;
        if (!parsePower(exponent))
            return false;
        base = std::pow(base, exponent);
        if (!checkResult(base))
            return false;
    }
    value = base;
    return true;
}

bool Evaluator::parsePrimary(double& value) {
    DepthGuard guard(depth_);
    if (!withinDepth(depth_, error))
        return false;
    // Unary minus binds tighter than "^": -2^2 is 4.
    if (tokenType == OperatorToken && token == L"-") {
        if (!nextToken())
            return false;
        double operand = 0;
        if (!parsePrimary(operand))
            return false;
        value = -operand;
        return true;
    }
    if (tokenType == NumberToken) {
        if (!readNumber(value))
            return false;
        return nextToken();
    }
    if (tokenType == OpenParenToken) {
        if (!nextToken())
            return false;
        double inner = 0;
        // The inner failure already says what went wrong; keep its message.
        if (!parseExpression(inner))
            return false;
        if (tokenType == CloseParenToken) {
            if (!nextToken())
                return false;
        } else {
            // The value still comes back; the caller sees the error and discards it.
            error = L"Unexpected token: " + token;
        }
        value = inner;
        return true;
    }
    if (tokenType == NameToken) {
        const std::wstring name = token;
        if (!nextToken())
            return false;
        const auto found = variables.find(name);
        if (found == variables.end()) {
            error = L"Undefined variable: " + name;
            return false;
        }
        value = found->second;
        return true;
    }
    error = L"Unexpected token in expression: " + token;
    return false;
}

// Reads the longest valid prefix of the number token ("1.2.3" is 1.2), independent of the
// process locale's decimal separator.
bool Evaluator::readNumber(double& value) {
    std::string narrow;
    narrow.reserve(token.size());
    for (wchar_t c : token)
        narrow += static_cast<char>(c); // only digits and "." reach here
    double parsed = 0;
    const std::errc ec = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed,
                                         std::chars_format::fixed)
                             .ec;
    if (ec == std::errc::invalid_argument) {
        error = L"Invalid number: " + token;
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        // Only digits before the point can overflow; a long run of zeros after it is simply 0.
        const std::size_t point = narrow.find('.');
        const std::string whole = narrow.substr(0, point);
        if (whole.find_first_not_of('0') != std::string::npos) {
            error = L"Number out of range: " + token;
            return false;
        }
        parsed = 0;
    }
    value = parsed;
    return true;
}

bool Evaluator::checkResult(double result) {
    if (std::isfinite(result))
        return true;
    error = L"Result out of range";
    return false;
}

} // namespace tv
