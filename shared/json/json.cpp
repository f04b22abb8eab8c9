#include "shared/json/json.h"

#include <cstdio>

#include "shared/race/text.h"

namespace json {

void Json::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ << ',';
        first_.back() = false;
    }
}

Json& Json::open(char c) {
    separate();
    out_ << c;
    first_.push_back(true);
    return *this;
}

Json& Json::close(char c) {
    out_ << c;
    if (!first_.empty()) first_.pop_back();
    return *this;
}

Json& Json::key(std::string_view k) {
    separate();
    out_ << quote(k) << ':';
    afterKey_ = true;
    return *this;
}

Json& Json::value(std::string_view s) {
    separate();
    out_ << quote(s);
    return *this;
}

Json& Json::raw(std::string_view json) {
    separate();
    out_ << json;
    return *this;
}

Json& Json::value(long n) {
    separate();
    out_ << n;
    return *this;
}

Json& Json::value(double d) {
    separate();
    out_ << 受渡::NumberText(d);
    return *this;
}

Json& Json::value(bool b) {
    separate();
    out_ << (b ? "true" : "false");
    return *this;
}

Json& Json::null() {
    separate();
    out_ << "null";
    return *this;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` (1 to
// 4); 0 when the bytes there are none.
size_t utf8Length(std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    size_t n = 0;
    unsigned long cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string Json::quote(std::string_view s) {
    // Texts reach here as UTF-8; a byte that is not part of well-formed
    // UTF-8 (a damaged file's text left unconverted) is written as "?", as
    // the CP932 conversion writes what it cannot read, so the output is
    // always valid JSON text.
    std::string q = "\"";
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t n = utf8Length(s.substr(i));
            if (n == 0) {
                q += '?';
                ++i;
            } else {
                q.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"': q += "\\\""; break;
            case '\\': q += "\\\\"; break;
            case '\n': q += "\\n"; break;
            case '\r': q += "\\r"; break;
            case '\t': q += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    q += buf;
                } else {
                    q += static_cast<char>(c);
                }
        }
    }
    return q + "\"";
}

}  // namespace json
