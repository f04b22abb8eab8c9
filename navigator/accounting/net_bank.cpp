/*
 * Runs a net-bank deposit or settlement instruction for one account by driving the client's page
 * driver through the service's pages, and records in an Outcome what it did and whether the result
 * page appeared. The account values and the amount are checked before any page loads. While the
 * instruction runs, the driver's settle time is swapped for the client's and restored when the
 * function returns. Sign-in happens only when the first page asks for it. StatusText turns an
 * Outcome into the status-bar text.
 */
#include "navigator/accounting/net_bank.h"

#include "shared/race/text.h"
#include "shared/settings/wait.h"
#include "webclient/driver/page_driver.h"
#include "webclient/pages/service_pages.h"
#include "webclient/signin/login.h"

namespace JNB入出金 {

namespace {

bool has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

Outcome NetBank_Order(ログイン::Client& client, const 設定::Account& values,
                      const std::string& amountText, int kind) {
    Outcome o;
    // Both sign-in values are required; neither check touches the amount, so a missing value is
    // reported before a bad amount.
    if (values.PatId.empty() || values.JnbPatNumber.empty()) {
        o.problem = "the subscriber number or the net-bank password of the account is not set";
        return o;
    }
    const double number = 受渡::LeadingNumber(amountText);
    // Only a deposit has a floor: a settlement's amount "0" passes here, and so does any kind
    // other than these two, which the next check rejects.
    if (kind == kDeposit && number < 100) {
        o.problem = "a deposit is 100 yen or more";
        return o;
    }
    if (kind != kDeposit && kind != kSettlement) {
        o.problem = "no such instruction";
        return o;
    }
    // Only the whole number goes into the post.
    const std::string amount = std::to_string(static_cast<long long>(number));
    // Set only once every check has passed; StatusText reads a false here as "did not start" and
    // picks its reason from the problem text.
    o.started = true;

    web::PageDriver& d = client.Driver();
    // Loads of the instruction wait the client's settling time after a
    // complete page.
    struct Settle {
        web::PageDriver& d;
        long before;
        // The destructor puts back the driver's own settle time on every return path, so this
        // instruction's timing never outlasts it.
        ~Settle() { d.Timing().settleMs = before; }
    } settle{d, d.Timing().settleMs};
    d.Timing().settleMs = client.settleMs;

    const std::string entry = d.EntryUrl();
    auto load = [&](const std::string& address, const std::string& body) {
        return d.IE_Load(address, body);
    };
    auto html = [&] { return d.IE_Document().OuterHtml(); };
    web::Document page;
    // The confirmation step: posted with the form's key and the PIN when the
    // page shows its handler.
    auto confirm = [&](const char* handler, const char* form, size_t keyAt, size_t moreThan,
                       const char* step) {
        // Without the handler on the current page this step does nothing and leaves `page` as it
        // is, so the result check that follows judges whatever page was last taken.
        if (!has(page.OuterHtml(), handler)) return;
        load(entry, web::InstructionBody(page, form, keyAt, moreThan, "PASSWORDR", values.PatNumber));
        o.steps.push_back(step);
        page = d.IE_Document();
    };

    d.IE_New();
    load(entry, "");
    page = d.IE_Document();
    // The sign-in form is filled and posted only when the first page has elements and shows one of
    // the sign-in labels; otherwise the steps below run on the page already loaded.
    if (page.All().size() > 0 && (has(page.OuterHtml(), web::kUserIdLabel) ||
                                  has(page.OuterHtml(), web::kNumberLabel))) {
        if (web::BrowserWindow* w = d.IE_Window()) {
            ログイン::FillSignIn(w->Host(), values);
            w->Host().Focus(web::Target("B1"));
        }
        o.result = load(entry + std::string(web::kSignInQuery),
                        web::SignInBody(page, values.PatId, values.InetId));
        o.steps.push_back("sign-in posted");
        bool loaded = o.result;
        // Notices shown after sign-in are answered through these callbacks: the current HTML, the
        // window's host (null when no window is open) and a post to the entry address.
        client.AnswerNotices(html,
                             [&]() -> web::BrowserHost* {
                                 return d.IE_Window() ? &d.IE_Window()->Host() : nullptr;
                             },
                             [&](const std::string& body) { return load(entry, body); }, loaded);
    }

    if (kind == kDeposit) {
        // Each page is entered only when the previous page's HTML shows that step's handler; a
        // missing step is skipped, and the later checks then simply find nothing to do.
        if (has(html(), "HANDLERR=P600S")) {
            load(entry + std::string(web::kDepositQuery), "");
            o.steps.push_back("deposit page loaded");
        }
        page = d.IE_Document();
        if (has(page.OuterHtml(), "P601S")) {
            if (web::BrowserWindow* w = d.IE_Window())
                w->Host().SetValue(web::Target("ENTERR").InForm("nyukinForm"), amount);
            const std::string mail = web::CheckedChoice(page, "nyukinForm", "MAILR", "0");
            load(entry, web::DepositAmountBody(amount, mail));
            o.steps.push_back("deposit amount posted");
            page = d.IE_Document();
        }
        confirm("P602S", "nyukinForm", 4, 5, "deposit confirmed with the PIN");
        o.confirmed = web::IsDepositResult(page);
        // For a deposit, `result` is overwritten with the confirmation; for a settlement it keeps
        // the value of the sign-in post.
        o.result = o.confirmed;
    } else {
        if (has(html(), "P603S")) {
            load(entry, "HANDLERR=P603S");
            o.steps.push_back("settlement page loaded");
        }
        page = d.IE_Document();
        if (has(page.OuterHtml(), "P604S")) {
            const std::string mail = web::CheckedChoice(page, "seisanForm", "MAILR", "");
            load(entry, "HANDLERR=P604S&MAILR=" + mail);
            o.steps.push_back("settlement asked for");
            page = d.IE_Document();
        }
        confirm("P605S", "seisanForm", 3, 4, "settlement confirmed with the PIN");
        // A settlement counts as confirmed when the heading of the last page contains the
        // settlement result text.
        o.confirmed = web::PageHeading(page).find(kSettlementResult) != std::string::npos;
    }
    if (!o.confirmed)
        o.problem = std::string("the service did not show ") +
                    (kind == kDeposit ? kDepositResult : kSettlementResult) + " (" +
                    web::PageHeading(page) + ")";
    else
        o.steps.push_back(std::string(kind == kDeposit ? kDepositResult : kSettlementResult) +
                          " shown");
    // The user finishes on the last page.
    d.IE_Show();
    return o;
}

std::string StatusText(const Outcome& o, int kind) {
    // Order matters: a confirmed outcome shows only the result text, an outcome that never started
    // shows the 100-yen message when its problem mentions "100 yen" and the sign-in message
    // otherwise, and anything else says the result could not be checked.
    const std::string what = kind == kDeposit ? "ネットバンク入金指示" : "ネットバンク精算指示";
    if (o.confirmed) return kind == kDeposit ? kDepositResult : kSettlementResult;
    if (!o.started)
        return what + ": " +
               (o.problem.find("100 yen") != std::string::npos ? "入金額は100円以上です"
                                                               : "加入者番号とネットバンク認証パスワードを設定してください");
    return what + ": 結果を確認できません";
}

}  // namespace JNB入出金
