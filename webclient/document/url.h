#pragma once
// Web addresses as the page readers and the page driver need them: taking
// an address apart, resolving a link against its page, and the host tests
// behind the rule that plain http goes only to this machine.
#include <string>
#include <string_view>

namespace web::url {

// The five parts of an address (scheme://authority/path?query#fragment).
// `scheme` is lower-cased; the other parts are as written.
struct Parts {
    std::string scheme;
    std::string authority;  // user info, host and port
    std::string path;
    std::string query;     // without "?"
    std::string fragment;  // without "#"
    bool hasAuthority = false;
    bool hasQuery = false;
    bool hasFragment = false;
};

// Takes an address apart. Anything parses (a relative reference has no
// scheme); only the components are separated.
Parts Split(std::string_view address);
std::string Join(const Parts& parts);

// A link or frame source of a page as the browser reports it: resolved
// against the page's address (blanks around it and tabs/line breaks in it
// removed, as browsers do). An absolute reference comes back unchanged; an
// empty base leaves a relative reference as written.
std::string Resolve(std::string_view base, std::string_view reference);

// The host of an absolute address, lower-cased, without port and without
// the brackets of an IPv6 literal; "" when there is none.
std::string Host(std::string_view address);

// "localhost", 127.0.0.0/8 and ::1.
bool IsLoopbackHost(std::string_view host);

// The origin of an absolute address: "scheme://host" with ":port" unless
// it is the scheme's default one (80 for http and ws, 443 for https and
// wss); host lower-cased, an IPv6 host in brackets. "" when the address
// has no host.
std::string Origin(std::string_view address);

}  // namespace web::url
