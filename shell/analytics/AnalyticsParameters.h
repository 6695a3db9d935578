#pragma once
// The named values of an analytics event. A value is always present: text, an integer, a real
// number or a flag, each of which the attribution service receives as text.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace App::Runtime::Analytics {

using AnalyticsValue = std::variant<std::string, std::int64_t, double, bool>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

// Text as it is, integers in decimal digits, reals in the shortest decimal form that reads back
// to the same value ("0.5", "3"), flags as "True" or "False".
std::string ToText(const AnalyticsValue& value);

// The parameters as a JSON object, values in their own JSON kinds, for the log.
std::string ToJson(const AnalyticsParameters& parameters);

} // namespace App::Runtime::Analytics
