/*
 * Builds the pieces every page shares and the pages that stand outside the member menu: HTML
 * escaping, entry addresses from PageContext, hidden inputs, form openings, the Document frame,
 * and the sign-in, error, out-of-service, consent and mail-notice pages. Each page builder starts
 * from kHead, which ends inside the open head element, and appends the closing tag itself. The
 * other page files hand their bodies to Document, so the Menu form and its links come from one
 * place.
 */
#include <cmath>

#include "sim/pages.h"

namespace sim {

namespace {

// Ends inside the head element; every page built on it appends "</head>" itself.
const char kHead[] =
    "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
    "<title>OVAT4 インターネット投票</title>\n";

}  // namespace

// Whole minutes of the day, rounded down: a now of 3599.9 gives 59.
int PageContext::Minute() const { return static_cast<int>(std::floor(now / 60.0)); }

// The query is appended as given, neither escaped nor percent-encoded; an empty query yields the
// bare base with no "?".
std::string PageContext::Url(std::string_view query) const {
    return query.empty() ? base : base + "?" + std::string(query);
}

// Escaping after joining turns the & between parameters into &amp;: "HANDLERR=P100S&DAY=2" becomes
// "...?HANDLERR=P100S&amp;DAY=2".
std::string PageContext::Href(std::string_view query) const { return Esc(Url(query)); }

// Only these four characters change and the single quote passes through, so escaped text here goes
// only into element text or double-quoted attributes. Bytes of UTF-8 multi-byte sequences are
// never ASCII, so Japanese text is left as it is.
std::string Esc(std::string_view text) {
    std::string out;
    // A lower bound; each escaped character only adds bytes.
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

std::string Hidden(std::string_view name, std::string_view value) {
    return "<input type=\"hidden\" name=\"" + Esc(name) + "\" value=\"" + Esc(value) + "\">\n";
}

// The action is the bare entry address, so the handler that runs is chosen by the HANDLERR input
// the form carries, not by the address.
std::string FormStart(const PageContext& c, std::string_view name) {
    return "<form name=\"" + Esc(name) + "\" method=\"post\" action=\"" + c.Href("") + "\">\n";
}

std::string Message(std::string_view text) {
    return text.empty() ? std::string() : "<p class=\"message\">" + Esc(text) + "</p>\n";
}

// The day is unpadded, the code copied as is, and the race padded to two digits: day 1, code "05",
// race 3 gives "10503". ParseRaceKey reads back only five-digit keys, so the two match only for a
// one-digit day and a two-digit code.
std::string RaceKey(int day, std::string_view code, int race) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", race);
    return std::to_string(day) + std::string(code) + buf;
}

// Fails on any length but 5 or on any non-digit, leaving the outputs untouched; "10503" gives day
// 1, code "05", race 3.
bool ParseRaceKey(std::string_view key, int& day, std::string& code, int& race) {
    if (key.size() != 5) return false;
    for (char ch : key)
        if (ch < '0' || ch > '9') return false;
    day = key[0] - '0';
    code = std::string(key.substr(1, 2));
    race = (key[3] - '0') * 10 + (key[4] - '0');
    return true;
}

std::string Document(const PageContext& c, std::string_view heading, std::string_view body,
                     bool menu) {
    std::string s = kHead;
    s += "</head>\n<body>\n";
    // The heading sits inside the Menu form after a HANDLERR input with an empty value; the menu
    // links below carry their handler in the query instead.
    s += FormStart(c, "Menu") + Hidden("HANDLERR", "") + "<div>" + Esc(heading) + "</div>\n";
    if (menu) {
        static const std::pair<const char*, const char*> items[] = {
            {"HANDLERR=P001S", "OVAT4"},      {"HANDLERR=P100S", "トップ"},
            {"HANDLERR=P200S", "投票"},       {"HANDLERR=P300S", "照会"},
            {"HANDLERR=P600S", "入金指示"},   {"HANDLERR=P603S", "精算指示"},
            {"HANDLERR=PM01S", "Myページ"},   {"HANDLERR=P130S", "変更情報"},
            {"HANDLERR=P400S", "口座振替"},   {"HANDLERR=P002S", "ログアウト"},
        };
        s += "<p class=\"menu\">";
        // Puts " | " between links but not before the first one.
        bool first = true;
        for (const auto& [query, label] : items) {
            if (!first) s += " | ";
            first = false;
            s += "<a href=\"" + c.Href(query) + "\">" + label + "</a>";
        }
        s += "</p>\n";
    }
    s += "</form>\n";
    s += body;
    s += "</body>\n</html>\n";
    return s;
}

// Built without Document, so it has no menu; the handler code P001S goes both in the action's
// query and in a hidden input, and any message appears above the form.
std::string SignInPage(const PageContext& c, std::string_view message) {
    std::string s = kHead;
    s += "</head>\n<body>\n<div>ログイン</div>\n" + Message(message);
    s += "<form name=\"LOGIN\" method=\"post\" action=\"" + c.Href("HANDLERR=P001S") + "\">\n"
         "<input type=\"hidden\" name=\"HANDLERR\" value=\"P001S\">\n"
         "<input type=\"hidden\" name=\"LOGINR\" value=\"1\">\n"
         "<input type=\"hidden\" name=\"BEFOREHANDLERR\" value=\"P000S\">\n"
         "<input type=\"hidden\" name=\"K_LOGIN_INFO\" value=\"PC\">\n"
         "<input type=\"hidden\" name=\"LOGIN_KIND\" value=\"1\">\n"
         "<table>\n"
         "<tr><td>加入者番号</td><td><input type=\"text\" name=\"MEMBERNUMR\" value=\"\"></td></tr>\n"
         "<tr><td>利用者ID</td><td><input type=\"text\" name=\"MEMBERIDR\" value=\"\"></td></tr>\n"
         "</table>\n"
         "<input type=\"submit\" name=\"B1\" id=\"B1\" value=\"ログイン\">\n"
         "</form>\n</body>\n</html>\n";
    return s;
}

std::string ErrorPage(const PageContext& c, std::string_view message) {
    std::string s = kHead;
    s += "</head>\n<body>\n<div>エラー</div>\n" + Message(message) + "<p><a href=\"" + c.Href("") +
         "\">ログイン画面へ</a></p>\n</body>\n</html>\n";
    return s;
}

// Reads nothing from the context, so its bytes never change.
std::string NotInServicePage(const PageContext&) {
    std::string s = kHead;
    s += "</head>\n<body>\n<div>サービス停止中</div>\n"
         "<p class=\"message\">ただいまの時間はサービスしておりません。</p>\n</body>\n</html>\n";
    return s;
}

// Both checkboxes are named DOUI, with values 1 and 0, so the post to P521S carries the value of
// each box that is ticked.
std::string ConsentPage(const PageContext& c) {
    return std::string(kHead) + "</head>\n<body>\n" + FormStart(c, "Menu") +
           "<div>PC規約同意</div>\n"
           "<p>インターネット投票（PC）の利用規約が改定されました。内容をご確認のうえ同意してください。</p>\n" +
           Hidden("HANDLERR", "P521S") +
           "<p><input type=\"checkbox\" name=\"DOUI\" value=\"1\">規約に同意する</p>\n"
           "<p><input type=\"checkbox\" name=\"DOUI\" value=\"0\">同意しない</p>\n"
           "<input type=\"submit\" value=\"次へ\">\n</form>\n</body>\n</html>\n";
}

// Two forms: a Menu form holding only an empty HANDLERR, as Document's does, then MENU2, which
// posts P531S with the MAIL_NOTICE box.
std::string MailNoticePage(const PageContext& c) {
    return std::string(kHead) + "</head>\n<body>\n" + FormStart(c, "Menu") +
           "<div>メールアドレス登録のお知らせ</div>\n" + Hidden("HANDLERR", "") + "</form>\n" +
           FormStart(c, "MENU2") +
           "<p>メールアドレスの認証システムを導入しました。登録メールアドレスをご確認ください。</p>\n" +
           Hidden("HANDLERR", "P531S") +
           "<p><input type=\"checkbox\" name=\"MAIL_NOTICE\" value=\"1\">確認しました</p>\n"
           "<input type=\"submit\" value=\"次へ\">\n</form>\n</body>\n</html>\n";
}

}  // namespace sim
