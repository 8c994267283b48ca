#pragma once
// A small arithmetic evaluator for computed grid columns: numbers, variables, + - * / ^,
// unary minus and parentheses, in double precision.
//
// Use: set `text`, fill `variables`, call nextToken() once, then parseExpression(); accept the
// value only when it returned true and `error` is empty (an unclosed parenthesis returns the value
// but leaves an error).

#include <cstddef>
#include <string>
#include <unordered_map>

namespace tv {

class Evaluator {
public:
    // Kinds of token held in `tokenType`.
    enum TokenType : int {
        NoToken = 0,     // before the first nextToken()
        NumberToken = 1, // a run of digits and "." starting with either
        NameToken = 2,   // a letter or "_" followed by letters, digits and "_"
        OperatorToken = 3,
        OpenParenToken = 4,
        CloseParenToken = 5,
        EndToken = 6, // nothing left but white space; `token` is empty
    };

    // Deeper nesting of parentheses, signs and powers than this fails instead of exhausting the
    // stack.
    static constexpr int maxDepth = 400;

    std::wstring text;
    std::unordered_map<std::wstring, double> variables;
    std::size_t position = 0;
    std::wstring token;
    std::wstring error;
    int tokenType = NoToken;

    // Reads the next token into `token` and `tokenType`; false (with `error` set and the token
    // left as it was) at a character that starts no token.
    bool nextToken();

    // Parses and evaluates an expression starting at the current token. It does not require the
    // end of the text afterwards: "2 3" gives 2.
    bool parseExpression(double& value);

private:
    bool parseTerm(double& value);
    bool parsePower(double& value);
    bool parsePrimary(double& value);
    bool readNumber(double& value);
    bool checkResult(double result);

    int depth_ = 0;
};

} // namespace tv
