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

std::string Json::quote(std::string_view s) {
    std::string q = "\"";
    for (unsigned char c : s) {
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
