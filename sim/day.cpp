/*
 * Builds a whole simulated racing day from a DayPlan, and the same seed always gives the same day.
 * A shuffle of the venue table picks the meetings for the first day and optionally the next, and
 * each race gets a generated card of horses. Every race is run, and its payouts are worked out
 * from the odds at post, while the day is built. The Day therefore holds all results from the
 * start, and only the clock decides when they are shown. Card details come from one Rng shared in
 * order across all meetings, while each race's running and payout draws are seeded from the plan
 * seed and the race's tag.
 */
#include "sim/day.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

#include "shared/race/text.h"
#include "sim/odds.h"
#include "sim/rng.h"

namespace sim {
namespace {

// Venues of the regional meetings, in the order of the default venue table.
const std::vector<std::string> kVenues = {
    "北見", "岩見沢", "帯広", "札幌", "旭川", "門別", "盛岡", "水沢", "上山",
    "浦和", "船橋",   "大井", "川崎", "宇都宮", "高崎", "金沢", "笠松", "名古屋",
    "中京", "園田",   "姫路", "福山", "高知", "佐賀", "荒尾"};

// Horse names are a head plus a tail, with 22 of each, so there are up to 484 pairs. That is far
// more than the 16 runners a race can have, so MakeHorse can always redraw an unused name.
const std::vector<std::string> kNameHead = {
    "スター", "ゴールド", "シルバー", "サクラ", "キング", "ミラクル", "ブラック",
    "ホワイト", "サンデー", "マイネル", "エイシン", "ダイワ", "トウカイ", "メイショウ",
    "ハッピー", "ラッキー", "グランド", "スーパー", "ビッグ", "リトル", "コスモ", "ユメノ"};
const std::vector<std::string> kNameTail = {
    "ボーイ", "ガール", "キング", "クイーン", "ロード", "スター", "ウィン", "ダッシュ",
    "フラッシュ", "ハート", "ドリーム", "ソング", "ライト", "ブレーヴ", "ジャック",
    "ローズ", "リリー", "サン", "ムーン", "アロー", "カイザー", "ベル"};
const std::vector<std::string> kFamily = {
    "山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤",
    "吉田", "山本", "森",   "石崎", "的場", "矢野", "真島", "本田", "笹川", "町田",
    "今野", "繁田", "左海", "赤岡", "岡部"};
const std::vector<std::string> kGiven = {"太郎", "一郎", "健", "翔", "誠", "隆", "博",
                                          "大", "達也", "拓", "和也", "勇", "亮", "直樹", "洋"};
const std::vector<std::string> kFeatureNames = {
    "ゆりかもめ賞", "隅田川特別", "若潮特別", "しらさぎ賞", "東京湾特別", "スターライト特別",
    "ムーンライト賞", "サンセット特別", "潮風特別", "紅梅特別", "初春特別", "夕凪特別",
    "星空特別", "青嵐賞", "白百合特別", "銀河特別"};
const std::vector<std::string> kMain = {"東京記念", "金盃", "ダイオライト記念", "クラウンカップ",
                                         "報知オールスターカップ", "京浜盃", "雲取賞", "黒潮盃"};
const std::vector<std::string> kClassLow = {"C3", "C2", "C1"};
const std::vector<std::string> kClassMid = {"B3", "B2", "B1", "A2", "A1"};
const std::vector<std::string> kAges = {"2歳", "3歳", "3歳以上", "4歳以上"};
const std::vector<std::string> kRules = {"別定", "定量", "ハンデ", "馬齢"};
// Repeated entries weight the draw: two of the six weather entries are the first value, so it
// comes up one time in three; the going list works the same way.
const std::vector<std::string> kWeather = {"晴", "晴", "曇", "曇", "小雨", "雨"};
const std::vector<std::string> kGoing = {"良", "良", "稍重", "重", "不良"};
const std::vector<std::string> kMargins = {"ハナ", "アタマ", "クビ", "1/2", "3/4", "1",
                                            "1 1/4", "1 1/2", "2", "3", "5", "大差"};
// Field sizes run from 5 to 16 and are weighted by repetition: 12 appears three times in 18
// entries, so a sixth of races have 12 runners.
const std::vector<int> kRunners = {5, 6, 7, 8, 9, 10, 10, 11, 11, 12, 12, 12, 13, 14, 14, 15, 16, 16};

std::string Num(long v) { return std::to_string(v); }

// A name nobody would mistake for a page marker or a bet type.
bool UsableName(const std::string& n) {
    return n.find("エラー") == std::string::npos && n.find("ワイド") == std::string::npos;
}

// Draws one horse's card. The name is redrawn until it is unused in this race and passes
// UsableName, then it is recorded in used so later horses of the same race avoid it.
Horse MakeHorse(Rng& rng, int no, std::set<std::string>& used) {
    Horse h;
    h.no = no;
    do {
        h.name = rng.Pick(kNameHead) + rng.Pick(kNameTail);
    } while (used.count(h.name) || !UsableName(h.name));
    used.insert(h.name);
    static const std::vector<std::string> sexes = {"牡", "牡", "牝", "セ"};
    h.sexAge = rng.Pick(sexes) + Num(rng.Range(2, 8));
    h.carried = 52.0 + 0.5 * rng.Range(0, 10);
    static const std::vector<std::string> marks = {"△", "▲", "☆"};
    h.jockey = (rng.Chance(0.15) ? rng.Pick(marks) : std::string()) + rng.Pick(kFamily) +
               rng.Pick(kGiven);
    h.trainer = rng.Pick(kFamily) + rng.Pick(kGiven);
    h.weight = rng.Range(420, 530);
    if (rng.Chance(0.05)) {
        h.change = "初";
    } else {
        int c = rng.Range(-8, 8);
        // Builds signed weight-change text: a gain gets the full-width plus sign, a loss a plain
        // minus, and 0 gives ±0.
        h.change = c > 0 ? "＋" + Num(c) : c < 0 ? "-" + Num(-c) : "±0";
    }
    // Log-normal strength: a few favourites and a long tail.
    double z = rng.Unit() + rng.Unit() + rng.Unit() - 1.5;
    // With z = 0 the strength is 1, and with z = 1 it is e² ≈ 7.4, so differences in z act as
    // ratios of strength.
    h.strength = std::exp(2.0 * z);
    return h;
}

// Rounds to tenths first, then splits the value into minutes, seconds and tenths: 75.36 seconds is
// 754 tenths and prints as 1:15.4.
std::string TimeText(double seconds) {
    int tenths = static_cast<int>(std::lround(seconds * 10));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return buf;
}

// Finishing order drawn from each starter's chance at post; sometimes a dead
// heat, sometimes a horse that does not finish.
void RunRace(Race& race, const DayPlan& plan, std::uint64_t tag, Rng& rng) {
    // Draws the finishing order by weighted picks without replacement from each horse's chance at
    // post. A horse with chance 0 is never picked, so order holds only horses with a positive
    // chance, and the loop stops once all chances are used up.
    std::vector<double> p = ChancesAt(race, plan.seed, tag, race.post);
    std::vector<int> order;
    std::vector<double> left = p;
    for (;;) {
        double sum = 0;
        for (double v : left) sum += v;
        if (sum <= 0) break;
        // Roulette walk: with chances {0, 0.5, 0.3, 0.2} and u = 0.6, horse 1 is passed (u becomes
        // 0.1) and horse 2 is picked. pick is set before the test, so rounding that leaves u past
        // the end still lands on the last positive entry.
        double u = rng.Unit() * sum;
        size_t pick = 0;
        for (size_t i = 1; i < left.size(); ++i) {
            if (left[i] <= 0) continue;
            pick = i;
            if (u < left[i]) break;
            u -= left[i];
        }
        order.push_back(static_cast<int>(pick));
        left[pick] = 0;
    }
    const int starters = static_cast<int>(order.size());
    int deadHeat = 0;  // the first of two places that share a position
    if (starters >= 5 && rng.Chance(0.10)) deadHeat = rng.Range(1, 3);
    int didNotFinish = 0;
    // The non-finisher is drawn from the order at position 3 or later, so it is never one of the
    // first three drawn. A value of 0 means none, which works because horse numbers start at 1.
    if (starters >= 6 && rng.Chance(0.04)) didNotFinish = order[static_cast<size_t>(rng.Range(3, starters - 1))];

    // Race time scales with distance: 1200 m with a unit draw of 0.5 gives 1.2 × 63 = 75.6 seconds
    // for the winner, and every later finisher gets a margin text instead.
    double seconds = race.distance / 1000.0 * (60.0 + 6.0 * rng.Unit());
    std::vector<int> finishers;
    for (int h : order)
        if (h != didNotFinish) finishers.push_back(h);
    for (size_t i = 0; i < finishers.size(); ++i) {
        Finisher f;
        f.horse = finishers[i];
        // The horse after the dead-heat position shares that place.
        bool tied = deadHeat != 0 && static_cast<int>(i) == deadHeat;
        // With deadHeat 2 the places run 1, 2, 2, 4, so place 3 is skipped. The tied horse's time
        // text is 同着 instead of a margin.
        f.place = tied ? deadHeat : static_cast<int>(i) + 1;
        if (i == 0)
            f.time = TimeText(seconds);
        else
            f.time = tied ? "同着" : rng.Pick(kMargins);
        race.finish.push_back(f);
    }
    // A non-finisher goes last with place 0 and no time, which keeps it out of every payout, since
    // payouts only count places above 0.
    if (didNotFinish) race.finish.push_back({didNotFinish, 0, ""});
}

std::string Joined(const std::vector<int>& v, const char* sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) s += sep;
        s += Num(v[i]);
    }
    return s;
}

// Odds are per 100 yen staked, so odds of 3.4 pay 340 yen.
long Yen(double odds) { return std::lround(odds * 100.0); }

// A payout within the shown range [lo, hi], in 10-yen steps.
long YenIn(double lo, double hi, double u) {
    return std::lround((lo + (hi - lo) * u) * 10.0) * 10;
}

// Adds a payout only if its numbers are not listed yet, so a combination reached from several
// winning triples is paid once; the combo text is the numbers joined by sep.
void AddPayout(std::vector<Payout>& list, std::vector<int> nums, const char* sep, long yen) {
    for (const Payout& p : list)
        if (p.nums == nums) return;
    list.push_back({Joined(nums, sep), yen, std::move(nums)});
}

// Works out every pool's payouts from the finishing order and the odds at post. Slot 1 takes
// single winners, 2 place, 3 and 5 unordered and ordered bracket pairs, 4 and 6 unordered and
// ordered horse pairs, 7 pairs priced within a range, and 8 and 9 unordered and ordered triples.
void WorkOutPayouts(Race& race, const DayPlan& plan, std::uint64_t tag) {
    Odds o = OddsAt(race, plan.seed, tag, race.post);
    const int n = race.Runners();
    // Horses with no place, including a non-finisher and any horse that did not start, keep 99, so
    // they fail every place test below.
    std::vector<int> placeOf(static_cast<size_t>(n) + 1, 99);
    for (const Finisher& f : race.finish)
        if (f.place > 0) placeOf[static_cast<size_t>(f.horse)] = f.place;
    std::vector<int> top;  // placed 1 to 3, in finishing order
    for (const Finisher& f : race.finish)
        if (f.place > 0 && f.place <= 3) top.push_back(f.horse);
    auto pl = [&](int h) { return placeOf[static_cast<size_t>(h)]; };

    // Winning ordered triples: places non-decreasing, first place 1, second at
    // most 2, third at most 3.
    std::vector<std::array<int, 3>> triples;
    // Dead heats yield several triples: places 1, 1, 3 give A-B-C and B-A-C, and places 1, 2, 2
    // give A-B-C and A-C-B, so each pool built from triples pays both combinations.
    for (int x : top)
        for (int y : top)
            for (int z : top) {
                if (x == y || y == z || x == z) continue;
                if (pl(x) != 1 || pl(y) > 2 || pl(z) > 3) continue;
                if (pl(x) > pl(y) || pl(y) > pl(z)) continue;
                triples.push_back({x, y, z});
            }
    std::uint64_t k = 0;
    // Place and wide amounts use a hash of the seed, the tag and a counter rather than the race's
    // Rng, so each call gives the next value of a fixed sequence for this race.
    auto u = [&]() { return Unit(Hash({plan.seed, tag, 77, ++k})); };

    for (int h : top)
        if (pl(h) == 1) AddPayout(race.pay[1], {h}, "", Yen(o.win[static_cast<size_t>(h)]));
    // Place pays down to PlacesPaid, which is 3 with 8 or more starters at post and 2 otherwise;
    // top never holds a place above 3.
    for (int h : top)
        if (pl(h) <= race.PlacesPaid())
            AddPayout(race.pay[2], {h}, "", YenIn(o.placeLo[static_cast<size_t>(h)], o.placeHi[static_cast<size_t>(h)], u()));
    for (const auto& t : triples) {
        int a = t[0], b = t[1], c = t[2];
        std::vector<int> q = {std::min(a, b), std::max(a, b)};
        AddPayout(race.pay[4], q, "-", Yen(o.umaQ[Odds::I2(q[0], q[1])]));
        AddPayout(race.pay[6], {a, b}, "→", Yen(o.umaE[Odds::I2(a, b)]));
        std::vector<int> s = {a, b, c};
        std::sort(s.begin(), s.end());
        AddPayout(race.pay[8], s, "-", Yen(o.trio[Odds::I3(s[0], s[1], s[2])]));
        AddPayout(race.pay[9], {a, b, c}, "→", Yen(o.tri[Odds::I3(a, b, c)]));
        if (race.BracketsSold()) {
            int wa = Bracket(a, n), wb = Bracket(b, n);
            std::vector<int> wq = {std::min(wa, wb), std::max(wa, wb)};
            AddPayout(race.pay[3], wq, "-", Yen(o.wakQ[Odds::W2(wq[0], wq[1])]));
            AddPayout(race.pay[5], {wa, wb}, "→", Yen(o.wakE[Odds::W2(wa, wb)]));
        }
    }
    // Wide pays every pair within each winning triple. The have check runs before AddPayout
    // because the yen argument is evaluated first: without it, u() would be called for a duplicate
    // pair and shift the draws for later pairs.
    for (const auto& t : triples)
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                int a = std::min(t[i], t[j]), b = std::max(t[i], t[j]);
                bool have = false;
                for (const Payout& p : race.pay[7]) have = have || p.nums == std::vector<int>{a, b};
                if (!have)
                    AddPayout(race.pay[7], {a, b}, "-",
                              YenIn(o.wideLo[Odds::I2(a, b)], o.wideHi[Odds::I2(a, b)], u()));
            }
    // Only late scratches are listed for refunds, and a horse scratched all day gets no entry. The
    // text is the horse number followed by a reason chosen by scratch kind.
    for (const Horse& h : race.horses)
        if (h.LateScratch())
            race.refunds.push_back(Num(h.no) + "番 " + (h.scratchKind == "除外" ? "競走除外" : "出走取消"));
}

// Class and name depend on the race's position: with 12 races, race 11 is the main race, races 1
// to 4 draw a lower class, and races 5 to 10 and 12 draw a middle one. A meeting with fewer than 8
// races has no main race.
Race MakeRace(Rng& rng, int no, int count, int post, bool turfVenue) {
    Race r;
    r.no = no;
    r.post = post;
    if (no == count - 1 && count >= 8) {
        r.cls = "S" + Num(rng.Range(1, 3));
        r.name = "第" + Num(rng.Range(2, 60)) + "回 " + rng.Pick(kMain) + " (" + r.cls + ")";
    } else if (no <= count / 3) {
        r.cls = rng.Pick(kClassLow);
        r.name = (rng.Chance(0.5) ? "一般 " : "3歳 ") + r.cls;
    } else {
        r.cls = rng.Pick(kClassMid);
        r.name = rng.Pick(kFeatureNames) + " " + r.cls;
    }
    std::string breed = rng.Chance(0.95) ? "サラ系" : "アラ系";
    r.conditions = breed + " " + rng.Pick(kAges) + " " + rng.Pick(kRules);
    // Turf is possible only at a turf venue, and there for about three races in ten.
    r.surface = turfVenue && rng.Chance(0.3) ? "芝" : "ダ";
    static const std::vector<int> distances = {800, 1000, 1200, 1400, 1500, 1600, 1700, 1800, 2000, 2400};
    r.distance = rng.Pick(distances);
    int runners = rng.Pick(kRunners);
    std::set<std::string> used;
    for (int h = 1; h <= runners; ++h) {
        r.horses.push_back(MakeHorse(rng, h, used));
        // Brackets follow from the horse number and the field size drawn here, before any scratch.
        r.horses.back().waku = Bracket(h, runners);
    }
    // With 7 or more runners, one race in four scratches one random horse. In two cases out of
    // five the scratch comes 5 to 40 minutes before post; otherwise it lasts all day.
    if (runners >= 7 && rng.Chance(0.25)) {
        Horse& h = r.horses[static_cast<size_t>(rng.Range(0, runners - 1))];
        h.scratchKind = rng.Chance(0.2) ? "除外" : "取消";
        h.scratchAt = rng.Chance(0.4) ? post - rng.Range(5, 40) : kAllDay;
    }
    return r;
}

}  // namespace

std::string Date::Yyyymmdd() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

std::string Date::Japanese() const { return Num(y) + "年" + Num(m) + "月" + Num(d) + "日"; }

std::string Date::Slashed() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
    return buf;
}

std::string Date::Tab() const {
    static const char* const names[] = {"日", "月", "火", "水", "木", "金", "土"};
    return Num(m) + "月" + Num(d) + "日(" + names[Weekday()] + ")";
}

std::string Date::Paren() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "(%02d/%02d)", m, d);
    return buf;
}

// timegm normalises a day past the month's end, so the last day of a month plus one becomes the
// 1st of the next; the fields are read back after the call.
Date Date::Next() const {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d + 1;
    t.tm_hour = 12;
    timegm(&t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

// tm_wday counts from 0 for Sunday, which matches the order of the name table in Tab.
int Date::Weekday() const {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    timegm(&t);
    return t.tm_wday;
}

// Wraps any minute, including a negative one, into [0, kDayMinutes), so next-day posts, which
// MakeDay offsets by kDayMinutes, print as that day's clock time.
std::string Hhmm(int minute) {
    int m = ((minute % kDayMinutes) + kDayMinutes) % kDayMinutes;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
    return buf;
}

int Race::StartersAt(double minute) const {
    int n = 0;
    for (const Horse& h : horses) n += h.OutAt(minute) ? 0 : 1;
    return n;
}

// Three places are paid only when at least 8 horses are still in at post.
int Race::PlacesPaid() const { return StartersAt(post) >= 8 ? 3 : 2; }

// Spreads n horses over 8 brackets. Up to 8 horses each get their own bracket; beyond that, the
// last n%8 brackets hold one more horse. For n = 10, a = 1: horses 1 to 6 fill brackets 1 to 6,
// horses 7 and 8 share bracket 7, and horses 9 and 10 share bracket 8.
int Bracket(int h, int n) {
    if (n <= 8) return h;
    int a = n / 8;
    if ((8 - n % 8) * a < h) return 8 - (n - h) / (a + 1);
    return (h - 1) / a + 1;
}

// Linear search on day and venue code; returns nullptr when no meeting matches.
const Meeting* Day::Find(int day, std::string_view code) const {
    for (const Meeting& m : meetings)
        if (m.day == day && m.code == code) return &m;
    return nullptr;
}

const Race* Day::FindRace(int day, std::string_view code, int race) const {
    const Meeting* m = Find(day, code);
    if (!m) return nullptr;
    for (const Race& r : m->races)
        if (r.no == race) return &r;
    return nullptr;
}

// The venue list is shuffled once and meeting mi takes venue mi, so the up to 6 meetings of both
// days are all at different venues.
Day MakeDay(const DayPlan& plan) {
    Day day;
    day.plan = plan;
    Rng rng(Hash({plan.seed, 0xDA7}));
    std::vector<std::string> venues = kVenues;
    // Shuffle the venues; today's meetings come first, the next day's after.
    for (size_t i = venues.size() - 1; i > 0; --i)
        std::swap(venues[i], venues[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
    // Today has 1 to 4 meetings and the next day 0 to 2, whatever the plan asks for.
    const int today = std::clamp(plan.meetings, 1, 4);
    const int tomorrow = std::clamp(plan.nextDay, 0, 2);
    for (int mi = 0; mi < today + tomorrow; ++mi) {
        Meeting m;
        m.day = mi < today ? 1 : 2;
        int slot = m.day == 1 ? mi : mi - today;
        int count = m.day == 1 ? today : tomorrow;
        m.venue = venues[static_cast<size_t>(mi)];
        m.code = 受渡::VenueCode(m.venue);
        m.date = m.day == 1 ? plan.date : plan.date.Next();
        m.round = rng.Range(1, 20);
        m.dayNo = rng.Range(1, 5);
        m.weather = rng.Pick(kWeather);
        m.going = rng.Pick(kGoing);
        // A positive plan.races is capped at 12; otherwise each meeting draws its own count.
        int races = plan.races > 0 ? std::min(plan.races, 12) : rng.Range(10, 12);
        bool turf = m.venue == "盛岡" || m.venue == "門別";
        // Meetings of one day are staggered across one interval: with interval 30 and 3 meetings,
        // slots 0, 1 and 2 start 0, 10 and 20 minutes later.
        int offset = slot * plan.interval / std::max(1, count);
        for (int r = 1; r <= races; ++r) {
            // Next-day races add kDayMinutes, so all posts share one minute scale with the clock.
            int post = plan.start + (r - 1) * plan.interval + offset + (m.day - 1) * kDayMinutes;
            m.races.push_back(MakeRace(rng, r, races, post, turf));
            Race& race = m.races.back();
            race.resultAt = post + plan.resultDelay;
            std::uint64_t tag = RaceTag(m.day, m.code, r);
            // Each race is run with its own Rng from the seed and tag, so the result does not
            // depend on how many draws other races took; the card itself still comes from the
            // shared rng in order.
            Rng run(Hash({plan.seed, tag, 0x5E1}));
            RunRace(race, plan, tag, run);
            WorkOutPayouts(race, plan, tag);
        }
        day.meetings.push_back(std::move(m));
    }
    return day;
}

}  // namespace sim
