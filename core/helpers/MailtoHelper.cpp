/*
 * Builds a mailto link and hands it to the platform to open. Subject and body pass through two
 * steps, form encoding and then the exchange of each plus for "%20", while the address is inserted
 * without encoding.
 */
#include "core/helpers/MailtoHelper.h"

#include "engine/platform/Url.h"

namespace Core::Runtime::Helpers {

namespace {

std::string SpacesAsPercent(std::string encoded) {
    std::string result;
    result.reserve(encoded.size());
    // A plus from the original text is already "%2B" here, so a remaining '+' can only stand for a
    // space: "a+b c" arrives as "a%2Bb+c" and leaves as "a%2Bb%20c".
    for (char c : encoded) {
        if (c == '+') result += "%20";
        else result += c;
    }
    return result;
}

} // namespace

std::string MailtoHelper::FormEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        // As a signed char, a byte above 0x7F would be negative and its upper half no valid index
        // into Hex.
        auto byte = static_cast<unsigned char>(c);
        bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                    byte == '*' || byte == '-' || byte == '.' || byte == '_';
        if (kept) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string MailtoHelper::BuildLink(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(address) + "?subject=" + SpacesAsPercent(FormEncode(subject)) +
           "&body=" + SpacesAsPercent(FormEncode(body));
}

void MailtoHelper::SendMail(std::string_view address, std::string_view subject, std::string_view body) {
    Engine::Platform::Url::Open(BuildLink(address, subject, body));
}

} // namespace Core::Runtime::Helpers
