/*
 * Matches a definition's parameter list to its English text.
 */
#include "support/localization/LocalizationDefs.h"

#include <cstddef>

namespace Localizations::Runtime::Definitions {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "{0} of {1}, {0}" counts 3, while "{10}" counts 0. Writing i + 2 on the left keeps texts under
// three characters from underflowing.
std::size_t CountPlaceholders(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == '{' && IsDigit(text[i + 1]) && text[i + 2] == '}') ++count;
    }
    return count;
}

} // namespace

void LocalizationDef::RecalculateParameters() { Parameters.resize(CountPlaceholders(English)); }

} // namespace Localizations::Runtime::Definitions
