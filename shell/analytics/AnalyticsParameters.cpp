/*
 * Turns analytics values into text in two ways: ToText flattens one value to a plain string, while
 * ToJson writes a whole parameter set and keeps numbers and flags as JSON kinds.
 */
#include "shell/analytics/AnalyticsParameters.h"

#include <charconv>
#include <cmath>

#include "engine/json/JsonNode.h"

namespace App::Runtime::Analytics {

std::string ToText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const {
            // NaN and the infinities are answered first, because std::to_chars would spell them
            // "nan" and "inf".
            if (std::isnan(number)) return "NaN";
            if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
            char buffer[64];
            auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), number, std::chars_format::fixed);
            // Fixed notation can outgrow the 64 characters: 1e300 needs 301 digits. The shorter
            // general form then takes over and gives "1e+300".
            if (error != std::errc()) {
                auto general = std::to_chars(buffer, buffer + sizeof(buffer), number);
                end = general.ptr;
            }
            // std::to_chars writes no terminating zero, so the end pointer sets the length.
            return std::string(buffer, end);
        }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

std::string ToJson(const AnalyticsParameters& parameters) {
    Engine::Json::Writer writer;
    writer.BeginObject();
    for (const auto& [name, value] : parameters) {
        writer.Key(name);
        // The variant has four alternatives; once three are ruled out, std::get<bool> can't throw.
        if (const auto* text = std::get_if<std::string>(&value)) writer.String(*text);
        else if (const auto* integer = std::get_if<std::int64_t>(&value)) writer.Integer(*integer);
        else if (const auto* real = std::get_if<double>(&value)) writer.Double(*real);
        else writer.Bool(std::get<bool>(value));
    }
    writer.EndObject();
    return writer.ToText(Engine::Json::Formatting::None);
}

} // namespace App::Runtime::Analytics
