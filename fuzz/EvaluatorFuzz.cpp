// The expression evaluator of computed grid columns on any text: it must end, never overflow the
// stack, and never accept a value that is not a finite number.

#include "FuzzInput.h"

#include "base/Evaluator.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tv::fuzz::FuzzInput input(data, size);
    tv::Evaluator evaluator;
    // Variables as a grid row provides them, including the awkward values.
    evaluator.variables[L"hours"] = 7.5;
    evaluator.variables[L"rate"] = 120;
    evaluator.variables[L"zero"] = 0;
    evaluator.variables[L"huge"] = 1e308;
    evaluator.variables[L"tiny"] = 5e-324;
    evaluator.variables[L"minus"] = -2.5;
    evaluator.text = input.text();

    double value = 0;
    bool ok = evaluator.nextToken();
    if (ok)
        ok = evaluator.parseExpression(value);
    if (ok && evaluator.error.empty())
        tv::fuzz::require(std::isfinite(value), "an accepted value is finite");
    tv::fuzz::require(evaluator.position <= evaluator.text.size(),
                      "the position stays in the text");
    return 0;
}
