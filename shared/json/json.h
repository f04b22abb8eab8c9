#pragma once
// A small JSON writer for the command-line tools and the stand-in service: values are written as they
// come, commas and quoting handled here.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace json {

class Json {
public:
    explicit Json(std::ostream& out) : out_(out) {}

    Json& beginObject() { return open('{'); }
    Json& endObject() { return close('}'); }
    Json& beginArray() { return open('['); }
    Json& endArray() { return close(']'); }
    // The key of the next value inside an object.
    Json& key(std::string_view k);
    Json& value(std::string_view s);
    Json& value(const char* s) { return value(std::string_view(s)); }
    Json& value(const std::string& s) { return value(std::string_view(s)); }
    Json& value(long n);
    Json& value(int n) { return value(static_cast<long>(n)); }
    Json& value(double d);
    Json& value(bool b);
    Json& null();
    // A value written as JSON already (another writer's whole object).
    Json& raw(std::string_view json);

    static std::string quote(std::string_view s);

private:
    Json& open(char c);
    Json& close(char c);
    void separate();

    std::ostream& out_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool afterKey_ = false;
};

}  // namespace json
