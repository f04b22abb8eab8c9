#include "shared/race/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace cp932 {
namespace {

// One converter per direction and thread; iconv_open is far too slow to call
// per field.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; on a sequence it cannot convert, calls `skip` with the
    // rest of the input, which appends a replacement and returns how many
    // input bytes to pass over.
    template <class Skip>
    std::string run(std::string_view in, Skip skip) {
        std::string out;
        if (!ok()) return std::string(in);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace and move on.
            out.resize(used);
            size_t n = skip(std::string_view(src, srcLeft), out);
            src += n;
            srcLeft -= n;
            used = out.size();
            out.resize(used + srcLeft * 2 + 16);
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

Converter& toSjis() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& fromSjis() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    return 1;
}

}  // namespace

std::string fromUtf8(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    return toSjis().run(utf8, [](std::string_view rest, std::string& out) {
        out.push_back('?');
        size_t n = utf8Length(static_cast<unsigned char>(rest.front()));
        return n <= rest.size() ? n : rest.size();
    });
}

std::string toUtf8(std::string_view sjis) {
    if (isAscii(sjis)) return std::string(sjis);
    return fromSjis().run(sjis, [](std::string_view, std::string& out) {
        out.push_back('?');
        return size_t{1};
    });
}

bool isValid(std::string_view sjis) {
    if (isAscii(sjis)) return true;
    bool valid = true;
    fromSjis().run(sjis, [&valid](std::string_view, std::string& out) {
        valid = false;
        out.push_back('?');
        return size_t{1};
    });
    return valid;
}

}  // namespace cp932
