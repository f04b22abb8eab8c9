#pragma once
// Readers of a race's race card (".den") and of its line of the meeting's
// trifecta combination list (".den3"), with the texts the race window, the
// watched-horse list, the print preview and the staff statistics show.
//
// Every getter reads from the record held by the reader and never outside
// it; on a reader that is not loaded every text is empty.
#include <string>
#include <string_view>

#include "shared/records/race_card.h"

namespace analysis {

// The race card of one race. Field access, `Tosu`, `Kakutei`/`TkgBatai`,
// `Minarai`, `Kisi` and `Zogen` come from the record class; this adds the
// texts made from them.
class pDen : public records::DenRecord {
  public:
    // Loads the last record of `Yomi` + ".den" (`Yomi` is a RaceStem). Not
    // loaded (false) when the file is missing, holds no whole record, or its
    // head count is blank, 0, above 16 or not a number.
    bool Pat_Den(const std::string& Yomi);

    // Date of the race from the RaceStem: yyyymmdd, "" when the stem has none.
    const std::string& Date8() const { return date8_; }
    std::string Year() const { return date8_.substr(0, 4); }
    std::string Month() const { return date8_.size() > 4 ? date8_.substr(4, 2) : std::string(); }
    std::string Day() const { return date8_.size() > 6 ? date8_.substr(6, 2) : std::string(); }
    // "2008/12/25".
    std::string NarDate() const { return file_ ? Year() + "/" + Month() + "/" + Day() : ""; }
    // "大井 11R 2008年 12月 25日".
    std::string DateText() const;
    // "1400m ダ 10頭立" (the head count as stored, right-justified).
    std::string JotaiText() const;
    // Breed, title and weight rule: "サラ系 第54回 東京大賞典 別定".
    std::string Label() const;
    // Title and weight rule.
    std::string MenuLabel() const;

    std::string Baba() const { return Text(records::den::Baba); }
    // As stored: "01", " 8", "15:30" or "9:05 ".
    std::string Race() const { return stored(records::den::Race); }
    std::string TosuText() const { return stored(records::den::Tosu); }
    std::string Start() const { return stored(records::den::Start); }
    std::string Turf() const { return Text(records::den::Turf); }
    // Distance in plain digits ("1400"); "" when blank or not a number.
    std::string Kyori() const;
    // The two 4-byte fields named for the turn direction and the jump mark;
    // the collector keeps the halves of the meeting date there.
    std::string RightLeft() const { return Text(records::den::RightLeft); }
    std::string Jump() const { return Text(records::den::Jump); }
    // Post time as hhmm ("0905"); "" without one.
    std::string Hasou() const;
    std::string Sara() const { return Text(records::den::Sara); }
    // Weight rule in full-width characters.
    std::string Futan() const;
    // Meeting number in plain digits ("54"); "" when blank or not a number.
    std::string Kai() const;
    std::string Grade() const { return Text(records::den::Grade); }
    // Race title; "第54回 " and the rest in full-width for a numbered race.
    std::string Hondai() const;
    std::string Joken() const { return Text(records::den::Joken); }
    // Class keyword of the race ("G1", "C2", "未勝利", "500万", ...) or "".
    std::string Class() const;

    // Horse entry i (1..16); "" outside.
    // Bracket digit as stored (one character).
    std::string Wak(int i) const;
    std::string Uma(int i) const { return Entry(i, records::den::Uma); }
    std::string Bamei(int i) const { return Entry(i, records::den::Bamei); }
    // Weight carried in its shortest form ("54.5", "54"); "" when blank or
    // not a number.
    std::string Juryo(int i) const;
    std::string Batai(int i) const { return Entry(i, records::den::Batai); }
    std::string Age(int i) const { return Entry(i, records::den::Age); }

  private:
    std::string stored(const records::FieldAt& f) const;

    std::string date8_;
};

// One race's line of a meeting's trifecta combination list.
class pDen3 : public records::Den3Record {
  public:
    // Loads record `RaceNo` of `Yomi` + ".den3" (`Yomi` is the year folder +
    // MeetingKey). Not loaded (false) for race 0, a missing file or record, a
    // record that is not whole, or one without a head count from 1 to 16
    // (a race for which no list was saved).
    bool Pat_Den(const std::string& Yomi, int RaceNo);

    std::string Baba() const { return Text(records::den3::Baba); }
    std::string Race() const { return Text(records::den3::Race); }
    std::string TosuText() const { return Text(records::den3::Tosu); }
    std::string OddsTime() const { return Text(records::den3::OddsTime); }
    // "1" for final (and day-before or advance) odds, else "0".
    std::string Kakutei() const;
    // Name entry i (1..16): the horse number as stored (2 characters) and
    // the name, trimmed.
    std::string UmaNo(int i) const;
    std::string Bamei(int i) const { return Name(i, records::den3::Bamei); }

    // The label of the trifecta first-second-third among this race's
    // horses: each horse number as stored (2 characters), and the three
    // joined by "-" (" 3-12- 1"). "" when a number is outside 1..Tosu or two
    // are equal.
    std::string Uma1(int first, int second, int third) const;
    std::string Uma2(int first, int second, int third) const;
    std::string Uma3(int first, int second, int third) const;
    std::string Uma(int first, int second, int third) const;

  private:
    std::string member(int first, int second, int third, int which) const;
};

}  // namespace analysis
