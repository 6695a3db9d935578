#pragma once
// Writing a mail with the system's mail program.
#include <string>
#include <string_view>

namespace Core::Runtime::Helpers {

class MailtoHelper {
public:
    // Opens "mailto:<address>?subject=<subject>&body=<body>", subject and body encoded as
    // form data with every space written "%20" (mail programs show a "+" as it stands). The
    // address is used as given.
    static void SendMail(std::string_view address, std::string_view subject, std::string_view body);
    static std::string BuildLink(std::string_view address, std::string_view subject, std::string_view body);
    // Form-data encoding (application/x-www-form-urlencoded): letters, digits and "*-._" stay,
    // a space is "+", every other byte of the UTF-8 text is "%XX".
    static std::string FormEncode(std::string_view text);
};

} // namespace Core::Runtime::Helpers
