/*
 * Hands a page to the reader of its kind number and collects what the caller needs besides the
 * saved file. It also tells the service's own pages apart from the page that was asked for.
 * ReadKind makes a fresh reader for each call and runs its read method. It copies into a
 * KindReading the race from the reader's header or parsed card or result, the card's head count,
 * the trifecta's .den3 name or the payout list's races. ServicePageProblem looks at the HTML text
 * before it asks for the parsed document.
 */
#include "collector/readers/page_kinds.h"

#include "collector/readers/page_text.h"
#include "collector/readers/pair_readers.h"
#include "collector/readers/race_card_reader.h"
#include "collector/readers/result_readers.h"
#include "collector/readers/win_readers.h"
#include "collector/schedule/acquisition.h"
#include "webclient/driver/page_rules.h"
#include "webclient/pages/service_pages.h"

namespace collector {

KindReading ReadKind(int kind, const web::Document& page, const OddsTarget& target,
                     const HorsePage& horses, const Progress& progress) {
    KindReading k;
    const std::string& folder = target.oddsFolder;
    // An odds reader, and the race its page's header gave.
    auto odds = [&](auto reader, auto read) {
        // The reader is the temporary passed in by the case below; it is returned so a case can
        // ask it for more, as the trifecta case does for Den3File.
        k.result = (reader.*read)(page, target);
        k.race = reader.Header().Race;
        return reader;
    };
    auto triple = [&](auto reader, auto read) {
        // The trio and trifecta readers also take `horses` and `progress`; the race still comes
        // from the header they read.
        k.result = (reader.*read)(page, target, horses, progress);
        k.race = reader.Header().Race;
        return reader;
    };
    // These are the schedule's kind numbers, not the service's page codes of PageCode: kind 4 is
    // the exacta reader, while the exacta page code is 6.
    switch (kind) {
        case 1:
            odds(GetTan(), &GetTan::Get_Tan);
            break;
        case 2:
            odds(GetWak(), &GetWak::Get_Wak);
            break;
        case 3:
            odds(GetUma(), &GetUma::Get_Uma);
            break;
        case 4:
            odds(GetTan2(), &GetTan2::Get_Tan2);
            break;
        case 5:
            odds(GetWide(), &GetWide::Get_Wide);
            break;
        case 6:
            triple(GetFuk3(), &GetFuk3::Get_Fuk3);
            break;
        case 7:
            k.den3 = triple(GetTan3(), &GetTan3::Get_Tan3).Den3File();
            break;
        case kCardKind: {
            GetDen r;
            k.result = r.Get_Den(page, folder);
            k.tosu = r.Tosu();
            // The card keeps its race as text such as "05", so it is turned back into 5.
            k.race = page::Number(r.Card().Race);
            break;
        }
        case kResultKind: {
            GetSei r;
            k.result = r.Get_Sei(page, folder);
            k.race = page::Number(r.Sei().Race);
            break;
        }
        case kPayoutKind: {
            GetPay r;
            k.result = r.Get_Pay(page, folder);
            // A payout list covers several races, so `race` stays 0 and `races` names them.
            k.races = r.Races();
            break;
        }
        default:
            break;
    }
    return k;
}

std::string ServicePageProblem(std::string_view html, const std::function<web::Document()>& page) {
    // The HTML is upper-cased for the classifier, and `page()` is called only when none of the
    // three verdicts applies, so an error page is told without a document being built.
    switch (web::ClassifyPage(web::UpperAscii(html))) {
        case web::PageVerdict::kCannotDisplay:
            return "the page cannot be displayed (ページを表示できません)";
        case web::PageVerdict::kNotInService:
            return "the service is not in service (サービスしておりません)";
        case web::PageVerdict::kError:
            return "the service answered with an error page (エラー)";
        default:
            break;
    }
    if (web::IsSignInPage(page())) return "the session has ended (the sign-in page came back)";
    return "";
}

}  // namespace collector
