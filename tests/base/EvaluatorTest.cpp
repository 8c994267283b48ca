/*
 * Tests the expression Evaluator through its public fields: text and variables are the input,
 * token, tokenType and position hold the tokenizer's state, and error holds the message. A caller
 * loads the first token with nextToken and then calls parseExpression, as evaluate does. A true
 * return can still carry an error, and that counts as a rejection. The cases cover precedence,
 * right-associative powers, unary minus, leniently read numbers, the error text for each failure,
 * non-finite results, the locale, and a nesting limit that must fail cleanly.
 */
#include "base/Evaluator.h"

#include "LocaleTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tv {
namespace {

// accepted needs both a true return and an empty error, because an unclosed parenthesis returns
// true with a message.
struct Outcome {
    bool parsed = false; // nextToken and parseExpression both returned true
    double value = 0;
    std::wstring error;
    bool accepted() const { return parsed && error.empty(); }
};

// Evaluates the way a caller does: first token, then the expression.
Outcome evaluate(const std::wstring& text,
                 const std::vector<std::pair<std::wstring, double>>& variables = {}) {
    Evaluator evaluator;
    evaluator.text = text;
    for (const auto& [name, value] : variables)
        evaluator.variables[name] = value;
    Outcome outcome;
    // If nextToken fails, the && skips parseExpression, so value stays 0 and error holds the
    // tokenizer's message.
    outcome.parsed = evaluator.nextToken() && evaluator.parseExpression(outcome.value);
    outcome.error = evaluator.error;
    return outcome;
}

// Traces: "2 ^ 3 ^ 2" is 2 ^ 9 = 512 because powers group to the right. "-2 ^ 2" is 4 because the
// minus applies before the power. In "1.2.3" the number ends at the second dot and the rest is
// ignored. A leftover token at the top level, as in "2 3" or "2)", is also ignored.
TEST(Evaluator, ArithmeticPrecedenceAndAssociativity) {
    struct Case {
        const wchar_t* text;
        double value;
    } const cases[] = {
        {L"1 + 2 * 3", 7},
        {L"(1 + 2) * 3", 9},
        {L"2 ^ 3 ^ 2", 512},
        {L"-2 ^ 2", 4},
        {L"2 ^ -1", 0.5},
        {L"10 - 4 - 3", 3},
        {L"8 / 4 / 2", 1},
        {L".5", 0.5},
        {L"5.", 5},
        {L"1.2.3", 1.2},
        {L"1.2.3 * 2", 2.4},
        {L"--3", 3},
        {L"-(2 + 3) * 2", -10},
        {L"2 * -3", -6},
        {L"2 - -3", 5},
        {L"7", 7},
        {L"  7  ", 7},
        {L"2 3", 2},
        {L"2)", 2},
        {L"2 * 3 ^ 2", 18},
        {L"(2 * 3) ^ 2", 36},
        {L"1/4+1/4", 0.5},
        {L"007.50", 7.5},
        {L"0 / 5", 0},
        {L"\t1\n+\r2", 3},
        {L"((((((1))))))", 1},
        {L"4 ^ 0.5", 2},
        {L"-2 ^ -2", 0.25},
    };
    for (const auto& c : cases) {
        const Outcome o = evaluate(c.text);
        EXPECT_TRUE(o.accepted()) << ::testing::PrintToString(c.text) << " "
                                  << ::testing::PrintToString(o.error);
        EXPECT_DOUBLE_EQ(o.value, c.value) << ::testing::PrintToString(c.text);
    }
}

// Names may begin with an underscore and may contain digits.
TEST(Evaluator, Variables) {
    // Names are matched exactly; the grid lower-cases both the expression and the keys.
    const std::vector<std::pair<std::wstring, double>> vars{
        {L"price", 2.5}, {L"qty", 4}, {L"_x1", -1}, {L"a_b_2", 10}};
    struct Case {
        const wchar_t* text;
        double value;
    } const cases[] = {
        {L"price*qty", 10}, {L"price * qty + _x1", 9}, {L"a_b_2 ^ 2", 100},
        {L"-qty", -4},      {L"(price)", 2.5},
    };
    for (const auto& c : cases) {
        const Outcome o = evaluate(c.text, vars);
        EXPECT_TRUE(o.accepted()) << ::testing::PrintToString(c.text);
        EXPECT_DOUBLE_EQ(o.value, c.value) << ::testing::PrintToString(c.text);
    }
}

// Each message ends with the offending token, which is empty when the text ran out. There is no
// unary plus. A run of dots and digits that does not start a number is quoted in full as an
// invalid number.
TEST(Evaluator, Errors) {
    struct Case {
        const wchar_t* text;
        const wchar_t* error;
    } const cases[] = {
        {L"", L"Unexpected token in expression: "},
        {L"   ", L"Unexpected token in expression: "},
        {L"+5", L"Unexpected token in expression: +"},
        {L"*2", L"Unexpected token in expression: *"},
        {L")", L"Unexpected token in expression: )"},
        {L"2 *", L"Unexpected token in expression: "},
        {L"2 ^", L"Unexpected token in expression: "},
        {L"1 + )", L"Unexpected token in expression: )"},
        {L"1 # 2", L"Invalid character: #"},
        {L"- #", L"Invalid character: #"},
        {L"1 - #", L"Invalid character: #"},
        {L"#", L"Invalid character: #"},
        {L"2 * 3 $", L"Invalid character: $"},
        {L"1 , 2", L"Invalid character: ,"},
        {L"\u00e9", L"Invalid character: \u00e9"}, // no locale makes letters out of other scripts
        {L"5 \u6771", L"Invalid character: \u6771"},
        {L"Price * 2", L"Undefined variable: Price"},
        {L"2 + x", L"Undefined variable: x"},
        {L"(x)", L"Undefined variable: x"}, // the inner failure's message is kept
        {L"(1 # 2)", L"Invalid character: #"},
        {L"(+1)", L"Unexpected token in expression: +"},
        {L".", L"Invalid number: ."},
        {L"..", L"Invalid number: .."},
        {L"2 * ...", L"Invalid number: ..."},
        {L"..5", L"Invalid number: ..5"},
    };
    for (const auto& c : cases) {
        const Outcome o = evaluate(c.text);
        // Each of these fails outright, so parsed is false rather than true with an error.
        EXPECT_FALSE(o.parsed) << ::testing::PrintToString(c.text);
        EXPECT_EQ(o.error, c.error) << ::testing::PrintToString(c.text);
    }
}

// A missing ")" still yields the value, but with an error the caller must honour.
TEST(Evaluator, UnclosedParenthesisReturnsValueWithError) {
    // The value inside the parentheses is still computed, and the missing ")" is reported with the
    // token found in its place, using a shorter message than other errors.
    const Outcome o = evaluate(L"(1 + 2");
    EXPECT_TRUE(o.parsed);
    EXPECT_DOUBLE_EQ(o.value, 3);
    EXPECT_EQ(o.error, L"Unexpected token: ");
    EXPECT_FALSE(o.accepted());

    // Here the token found in place of the ")" is the number 3.
    const Outcome other = evaluate(L"(1 + 2 3) * 2");
    EXPECT_EQ(other.error, L"Unexpected token: 3");
    EXPECT_FALSE(other.accepted());
}

// After the end of the text, each further call keeps returning an EndToken, which the two final
// rows check.
TEST(Evaluator, NextTokenKindsAndPositions) {
    Evaluator e;
    e.text = L"  x_1 + 12.5*(y)^2 - .3";
    struct Expected {
        int type;
        const wchar_t* token;
    } const expected[] = {
        {Evaluator::NameToken, L"x_1"},     {Evaluator::OperatorToken, L"+"},
        {Evaluator::NumberToken, L"12.5"},  {Evaluator::OperatorToken, L"*"},
        {Evaluator::OpenParenToken, L"("},  {Evaluator::NameToken, L"y"},
        {Evaluator::CloseParenToken, L")"}, {Evaluator::OperatorToken, L"^"},
        {Evaluator::NumberToken, L"2"},     {Evaluator::OperatorToken, L"-"},
        {Evaluator::NumberToken, L".3"},    {Evaluator::EndToken, L""},
        {Evaluator::EndToken, L""},
    };
    for (const auto& x : expected) {
        ASSERT_TRUE(e.nextToken());
        EXPECT_EQ(e.tokenType, x.type) << ::testing::PrintToString(x.token);
        EXPECT_EQ(e.token, x.token);
    }
    EXPECT_TRUE(e.error.empty());
}

// An invalid character leaves the current token in place and is never stepped over.
TEST(Evaluator, InvalidCharacterLeavesTokenUnchanged) {
    Evaluator e;
    e.text = L"12 @ 3";
    ASSERT_TRUE(e.nextToken());
    const std::size_t position = e.position;
    EXPECT_FALSE(e.nextToken());
    EXPECT_EQ(e.error, L"Invalid character: @");
    EXPECT_EQ(e.tokenType, Evaluator::NumberToken);
    EXPECT_EQ(e.token, L"12");
    // Blanks are skipped, but the position stops on the "@", so every later call fails the same
    // way.
    EXPECT_EQ(e.position, position + 1); // past the blank, not past the "@"
    EXPECT_FALSE(e.nextToken());         // and stays stuck there
}

// Results that are not finite numbers would show as "inf" or "nan" in a cell; they fail instead.
TEST(Evaluator, NonFiniteResultsFail) {
    // A zero divisor reports division by zero even for 0 / 0. Any other non-finite value,
    // including a variable that holds one on its own, reports result out of range.
    struct Case {
        const wchar_t* text;
        const wchar_t* error;
    } const cases[] = {
        {L"1 / 0", L"Division by zero"},
        {L"0 / 0", L"Division by zero"},
        {L"-1 / (2 - 2)", L"Division by zero"},
        {L"1 / 0.000", L"Division by zero"},
        {L"10 ^ 400", L"Result out of range"},
        {L"(-8) ^ 0.5", L"Result out of range"},
        {L"10 ^ 300 * 10 ^ 300", L"Result out of range"},
        {L"0 - 10 ^ 300 * 10 ^ 10", L"Result out of range"},
        {L"big", L"Result out of range"},
        {L"1 + nan", L"Result out of range"},
    };
    for (const auto& c : cases) {
        // HUGE_VAL is positive infinity for an IEEE double, and std::nan("") is a quiet NaN.
        const Outcome o = evaluate(c.text, {{L"big", HUGE_VAL}, {L"nan", std::nan("")}});
        EXPECT_FALSE(o.accepted()) << ::testing::PrintToString(c.text);
        EXPECT_EQ(o.error, c.error) << ::testing::PrintToString(c.text);
    }
}

TEST(Evaluator, NumbersAtTheEdgesOfTheDoubleRange) {
    // 400 nines is about 1e400, beyond the largest double (about 1.8e308), and the whole literal
    // is quoted in the message.
    const Outcome huge = evaluate(std::wstring(400, L'9'));
    EXPECT_FALSE(huge.accepted());
    EXPECT_EQ(huge.error, L"Number out of range: " + std::wstring(400, L'9'));

    // A fraction too small for a double is simply zero.
    const Outcome tiny = evaluate(L"0." + std::wstring(400, L'0') + L"1 + 1");
    EXPECT_TRUE(tiny.accepted()) << ::testing::PrintToString(tiny.error);
    EXPECT_DOUBLE_EQ(tiny.value, 1);

    // 1e300 is still inside the double range and is read exactly.
    const Outcome large = evaluate(L"1" + std::wstring(300, L'0'));
    EXPECT_TRUE(large.accepted());
    EXPECT_DOUBLE_EQ(large.value, 1e300);
}

// The locale's decimal separator has no say: "1.5" is one and a half everywhere.
TEST(Evaluator, NumbersIgnoreTheLocale) {
    const test::CommaDecimalLocale german;
    // The locale is checked first so that the test cannot pass without the comma locale actually
    // in force.
    ASSERT_TRUE(german.inForce());
    const std::pair<const wchar_t*, double> cases[] = {
        {L"1.5 * 2", 3},
        {L"0.25 + 0.5", 0.75},
        {L"1.2.3 + 1", 2.2},
        {L".5 * 4", 2},
    };
    for (auto [text, value] : cases) {
        const Outcome o = evaluate(text);
        EXPECT_TRUE(o.accepted()) << ::testing::PrintToString(text);
        EXPECT_DOUBLE_EQ(o.value, value) << ::testing::PrintToString(text);
    }
}

TEST(Evaluator, DeepNesting) {
    // Well within the limit: evaluated normally.
    const int fine = 100;
    // 100 levels of parentheses and of unary minus stay under the limit. 100 minus signs cancel
    // out, giving 2.
    const Outcome nested = evaluate(std::wstring(fine, L'(') + L"2" + std::wstring(fine, L')'));
    EXPECT_TRUE(nested.accepted());
    EXPECT_DOUBLE_EQ(nested.value, 2);
    const Outcome negated = evaluate(std::wstring(fine, L'-') + L"2");
    EXPECT_TRUE(negated.accepted());
    EXPECT_DOUBLE_EQ(negated.value, 2);

    // Far beyond any real expression: an error, never a stack overflow.
    const int deep = 1000000;
    // The three ways to nest are parentheses, unary minus and a right-grouped chain of powers.
    // Each must hit the depth error rather than exhaust the stack.
    const std::wstring cases[] = {
        std::wstring(deep, L'(') + L"1" + std::wstring(deep, L')'),
        std::wstring(deep, L'-') + L"1",
        [] {
            std::wstring text = L"1";
            for (int i = 0; i < deep; ++i)
                text += L"^1";
            return text;
        }(),
    };
    for (const auto& text : cases) {
        const Outcome o = evaluate(text);
        EXPECT_FALSE(o.parsed);
        EXPECT_EQ(o.error, L"Expression is nested too deeply");
    }
}

// Long flat expressions are loops, not recursion, and have no length limit.
TEST(Evaluator, LongFlatExpression) {
    // 100,000 terms of "+ 1 * 1" added to 0 give exactly 100,000.
    std::wstring text = L"0";
    for (int i = 0; i < 100000; ++i)
        text += L" + 1 * 1";
    const Outcome o = evaluate(text);
    EXPECT_TRUE(o.accepted());
    EXPECT_DOUBLE_EQ(o.value, 100000);
}

} // namespace
} // namespace tv
