/*
 * Takes web addresses apart into scheme, authority, path, query and fragment with `Split`, puts
 * them back with `Join`, and resolves a link against its page's address with `Resolve`. `Resolve`
 * splits both addresses, builds the target's parts, removes dot segments from its path and joins
 * the result. `Host` and `Origin` reuse `Split` and then read the host and port from the
 * authority. `IsLoopbackHost` checks a host by string and number rules only, with no name lookup.
 */
#include "webclient/document/url.h"

#include <cctype>
#include <vector>

namespace web::url {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A scheme starts with a letter, followed by letters, digits, '+', '-' or '.'; with "1a:x" the
// whole string stays a relative reference.
bool isSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    if (first) return false;
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// RFC 3986, 5.2.4.
std::string removeDotSegments(std::string_view in) {
    // ".." drops the last kept segment and never climbs above the start. A final "." or ".." keeps
    // a trailing slash, and empty segments stay: "/a/b/../c/." gives "/a/c/", and "/" stays "/".
    std::vector<std::string_view> out;
    bool absolute = !in.empty() && in.front() == '/';
    size_t pos = absolute ? 1 : 0;
    bool trailingSlash = false;
    while (pos <= in.size()) {
        size_t next = in.find('/', pos);
        std::string_view seg =
            in.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
        bool last = next == std::string_view::npos;
        if (seg == ".") {
            trailingSlash = last;
        } else if (seg == "..") {
            if (!out.empty()) out.pop_back();
            trailingSlash = last;
        } else {
            out.push_back(seg);
            trailingSlash = false;
        }
        if (last) break;
        pos = next + 1;
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < out.size(); ++i) {
        if (i) result += '/';
        result += out[i];
    }
    if (trailingSlash && !result.empty() && result.back() != '/') result += '/';
    return result;
}

// Keeps the base path up to and including its last slash: base "/dir/page.html" and "img.png" give
// "/dir/img.png". A base with an authority but no path gives "/img.png", and a base path without a
// slash gives the reference alone.
std::string merge(const Parts& base, std::string_view refPath) {
    std::string out;
    if (base.hasAuthority && base.path.empty()) {
        out = "/";
    } else {
        size_t slash = base.path.rfind('/');
        if (slash != std::string::npos) out = base.path.substr(0, slash + 1);
    }
    out.append(refPath);
    return out;
}

// Bytes at or below 0x20 are trimmed from both ends, and tab, CR and LF are removed inside.
std::string clean(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    std::string out;
    out.reserve(e - b);
    for (size_t i = b; i < e; ++i)
        if (s[i] != '\t' && s[i] != '\n' && s[i] != '\r') out += s[i];
    return out;
}

}  // namespace

Parts Split(std::string_view s) {
    Parts p;
    size_t i = 0;
    // scheme
    size_t colon = s.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        bool ok = true;
        for (size_t k = 0; k < colon && ok; ++k) ok = isSchemeChar(s[k], k == 0);
        if (ok) {
            p.scheme = lower(s.substr(0, colon));
            i = colon + 1;
        }
    }
    size_t hash = s.find('#', i);
    if (hash != std::string_view::npos) {
        p.hasFragment = true;
        p.fragment = std::string(s.substr(hash + 1));
        s = s.substr(0, hash);
    }
    size_t q = s.find('?', i);
    if (q != std::string_view::npos) {
        p.hasQuery = true;
        p.query = std::string(s.substr(q + 1));
        s = s.substr(0, q);
    }
    if (s.substr(i, 2) == "//") {
        p.hasAuthority = true;
        size_t end = s.find('/', i + 2);
        if (end == std::string_view::npos) end = s.size();
        p.authority = std::string(s.substr(i + 2, end - i - 2));
        i = end;
    }
    p.path = std::string(s.substr(i));
    return p;
}

// hasQuery and hasFragment write '?' and '#' even when the part is empty, so "x?" survives `Split`
// then `Join`.
std::string Join(const Parts& p) {
    std::string out;
    if (!p.scheme.empty()) out.append(p.scheme).append(":");
    if (p.hasAuthority) out.append("//").append(p.authority);
    out.append(p.path);
    if (p.hasQuery) out.append("?").append(p.query);
    if (p.hasFragment) out.append("#").append(p.fragment);
    return out;
}

std::string Resolve(std::string_view baseText, std::string_view referenceText) {
    std::string reference = clean(referenceText);
    Parts r = Split(reference);
    if (!r.scheme.empty()) {
        r.path = removeDotSegments(r.path);
        return Join(r);
    }
    Parts b = Split(clean(baseText));
    if (b.scheme.empty()) return reference;
    Parts t;
    t.scheme = b.scheme;
    if (r.hasAuthority) {
        t.hasAuthority = true;
        t.authority = r.authority;
        t.path = removeDotSegments(r.path);
        t.hasQuery = r.hasQuery;
        t.query = r.query;
    } else {
        t.hasAuthority = b.hasAuthority;
        t.authority = b.authority;
        if (r.path.empty()) {
            t.path = b.path;
            t.hasQuery = r.hasQuery || b.hasQuery;
            t.query = r.hasQuery ? r.query : b.query;
        } else {
            t.path = removeDotSegments(r.path.front() == '/' ? r.path : merge(b, r.path));
            t.hasQuery = r.hasQuery;
            t.query = r.query;
        }
    }
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
    if (t.hasAuthority && t.path.empty() && (t.scheme == "http" || t.scheme == "https"))
        t.path.push_back('/');
    return Join(t);
}

// User info up to the last '@' is dropped. A bracketed IPv6 host comes back without its brackets;
// otherwise everything from the first ':' (the port) is cut off.
std::string Host(std::string_view address) {
    Parts p = Split(address);
    if (!p.hasAuthority) return "";
    std::string_view a = p.authority;
    size_t at = a.rfind('@');
    if (at != std::string_view::npos) a = a.substr(at + 1);
    if (!a.empty() && a.front() == '[') {
        size_t close = a.find(']');
        return lower(
            a.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    size_t colon = a.find(':');
    return lower(a.substr(0, colon));
}

bool IsLoopbackHost(std::string_view hostText) {
    std::string host = lower(hostText);
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
    // 127.a.b.c with four decimal parts 0..255
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t i = 0;
    while (i <= host.size()) {
        size_t dot = host.find('.', i);
        std::string_view part = std::string_view(host).substr(
            i, dot == std::string::npos ? std::string::npos : dot - i);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        ++parts;
        if (dot == std::string::npos) break;
        i = dot + 1;
    }
    return parts == 4;
}

std::string Origin(std::string_view address) {
    const Parts p = Split(address);
    const std::string host = Host(address);
    if (p.scheme.empty() || host.empty()) return "";
    std::string_view a = p.authority;
    size_t at = a.rfind('@');
    if (at != std::string_view::npos) a = a.substr(at + 1);
    if (!a.empty() && a.front() == '[') {
        size_t close = a.find(']');
        a = close == std::string_view::npos ? std::string_view() : a.substr(close + 1);
    }
    size_t colon = a.find(':');
    std::string port(colon == std::string_view::npos ? std::string_view() : a.substr(colon + 1));
    while (port.size() > 1 && port.front() == '0') port.erase(0, 1);
    const bool plain = p.scheme == "http" || p.scheme == "ws";
    const bool secure = p.scheme == "https" || p.scheme == "wss";
    if ((plain && port == "80") || (secure && port == "443")) port.clear();
    std::string origin = p.scheme + "://";
    origin += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (!port.empty()) origin += ":" + port;
    return origin;
}

}  // namespace web::url
