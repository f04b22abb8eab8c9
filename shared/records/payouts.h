#pragma once
// The result of a race (".sei", one line) and the payout list of a meeting
// (".pay", one line per race 1..12): layouts, line builders, writers and the
// readers pSei and pPay.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/layout.h"

namespace records {

// A block of payout slots of one bet type (service code 1..9) in a record.
// Slot s (1..slots) is `width` bytes at offset + (s - 1) * width: the
// combination (or horse number) followed by the amount.
struct PayBlock {
    int betType;
    std::string_view combo;   // field name of the combination, e.g. "Tan"
    std::string_view amount;  // field name of the amount, e.g. "TanPay"
    long offset;
    int slots;
    long width;
};

namespace sei {
inline constexpr long kLineLength = 2504;
inline constexpr FieldAt Baba{"Baba", 0, 6}, Race{"Race", 6, 2}, Date{"Date", 8, 8},
    Tosu{"Tosu", 16, 2}, Kyori{"Kyori", 18, 4}, Tenko{"Tenko", 22, 8},
    BabaJotai{"BabaJotai", 30, 8};
inline constexpr FieldAt kHeader[] = {Baba, Race, Date, Tosu, Kyori, Tenko, BabaJotai};
// Result row r (1..16) at 38 + (r - 1) * 82.
inline constexpr long kRowsAt = 38, kRowLength = 82, kRows = 16;
inline constexpr FieldAt Chakujun{"Chakujun", 0, 2}, UmaNo{"UmaNo", 2, 2}, Bamei{"Bamei", 4, 30},
    Kisi{"Kisi", 34, 20}, Time{"Time", 54, 20}, Ijo{"Ijo", 74, 8};
inline constexpr FieldAt kRow[] = {Chakujun, UmaNo, Bamei, Kisi, Time, Ijo};
inline constexpr PayBlock kBlocks[] = {
    {1, "Tan", "TanPay", 1350, 3, 10},    {2, "Fuk", "FukPay", 1380, 5, 10},
    {3, "Wak", "WakPay", 1430, 3, 14},    {5, "TanW", "TanWPay", 1472, 6, 16},
    {4, "Uma", "UmaPay", 1568, 3, 16},    {6, "Tan2", "Tan2Pay", 1616, 6, 18},
    {7, "Wide", "WidePay", 1724, 10, 16}, {8, "Fuk3", "Fuk3Pay", 1884, 4, 20},
    {9, "Tan3", "Tan3Pay", 1964, 12, 20},
};
inline constexpr long kHenkanAt = 2204;
}  // namespace sei

namespace pay {
inline constexpr long kLineLength = 1171;
inline constexpr int kRaces = 12;
inline constexpr FieldAt Baba{"Baba", 0, 6}, Year{"Year", 6, 4}, Month{"Month", 10, 2},
    Day{"Day", 12, 2}, Race{"Race", 14, 2};
inline constexpr FieldAt kHeader[] = {Baba, Year, Month, Day, Race};
inline constexpr PayBlock kBlocks[] = {
    {1, "Tan", "TanPay", 17, 3, 10},           {2, "Fuk", "FukPay", 47, 5, 10},
    {3, "WakFuk", "WakPay", 97, 3, 14},        {4, "UmaFuk", "UmaPay", 139, 3, 16},
    {5, "WakTan", "WakTanPay", 187, 6, 16},    {6, "UmaTan", "UmaTanPay", 283, 6, 18},
    {7, "Wide", "WidePay", 391, 10, 16},       {8, "UmaFuk3", "UmaFuk3Pay", 551, 4, 20},
    {9, "UmaTan3", "UmaTan3Pay", 631, 12, 20},
};
inline constexpr long kHenkanAt = 871;
}  // namespace pay

// Refund notes: 10 texts of 30 bytes.
inline constexpr int kHenkanCount = 10;
inline constexpr long kHenkanLength = 30;

// One payout: horse number, brackets or horses (0 = none) and the yen
// amount as shown without "円" ("1,230").
struct PaySlot {
    int first = 0, second = 0, third = 0;
    std::string amount;
};

// The payouts of one race: slots by service code 1..9 (index 0 unused) and
// the refund notes.
struct Payouts {
    std::array<std::vector<PaySlot>, 10> slots;
    std::vector<std::string> Henkan;
};

// One result row in finishing order (its position is the row number).
struct SeiRow {
    std::string UmaNo, Bamei, Kisi, Time, Ijo;
};

// A result to write. `Date` is yyyymmdd; `Kyori` the distance as shown.
struct SeiResult {
    std::string Baba, Race, Date, Tosu, Kyori, Tenko, BabaJotai;
    std::vector<SeiRow> rows;
    Payouts payouts;
};

// The 2504-byte result line and the 1171-byte payout line of race `race`
// (0: a race without payouts) of a meeting at `venue` on `date` (yyyymmdd).
std::string SeiLine(const SeiResult& result);
std::string PayLine(std::string_view venue, std::string_view date, int race, const Payouts& p);

// Writers: replace the file in one step; nothing is written (false) when a
// line does not have its exact length or the payout list is not 12 lines.
bool WriteSei(const std::string& stem, std::string_view line);
bool WritePay(const std::string& meeting, const std::vector<std::string>& lines);

// What the payout readers share: the slots of one record.
class PayoutRecord : public FixedRecord {
  public:
    // The combination of slot s of a bet type: its stored number fields,
    // untrimmed, joined by "-" (" 3- 5-12"); "" when the first is blank.
    std::string Combo(int betType, int slot) const;
    // The amount of slot s, trimmed ("1,230").
    std::string Amount(int betType, int slot) const;
    // Refund note i (1..10), trimmed.
    std::string Henkan(int i) const;
    int Slots(int betType) const;

  protected:
    PayoutRecord(long lineLength, const PayBlock* blocks, long henkanAt)
        : FixedRecord(lineLength), blocks_(blocks), henkanAt_(henkanAt) {}
    const PayBlock* block(int betType) const;
    std::string_view slotBytes(int betType, int slot) const;

  private:
    const PayBlock* blocks_;
    long henkanAt_;
};

// Reader of a race's result (the last record of `stem` + ".sei").
class pSei : public PayoutRecord {
  public:
    pSei() : PayoutRecord(sei::kLineLength, sei::kBlocks, sei::kHenkanAt) {}
    bool Pat_Sei(const std::string& stem);

    std::string Baba() const { return TextField(line_, 0, sei::Baba); }
    std::string Race() const { return std::string(RawField(line_, 0, sei::Race)); }
    std::string Tosu() const { return std::string(RawField(line_, 0, sei::Tosu)); }
    // Result row r (1..16).
    std::string Chakujun(int r) const { return rowRaw(r, sei::Chakujun); }
    std::string UmaNo(int r) const { return rowRaw(r, sei::UmaNo); }
    std::string Bamei(int r) const { return rowText(r, sei::Bamei); }
    std::string Kisi(int r) const { return rowText(r, sei::Kisi); }
    std::string Time(int r) const { return rowText(r, sei::Time); }
    std::string Chakusa(int r) const { return Time(r); }
    std::string Ijo(int r) const { return rowText(r, sei::Ijo); }
    // Rows with a horse name.
    int NameCount() const;
    // The result is complete: read, and a named row for every runner.
    bool Kakutei(int headCount) const { return file_ && NameCount() == headCount; }

    std::string Tan(int s) const { return Combo(1, s); }
    std::string TanPay(int s) const { return Amount(1, s); }
    std::string Fuk(int s) const { return Combo(2, s); }
    std::string FukPay(int s) const { return Amount(2, s); }
    std::string Wak(int s) const { return Combo(3, s); }
    std::string WakPay(int s) const { return Amount(3, s); }
    std::string TanW(int s) const { return Combo(5, s); }
    std::string TanWPay(int s) const { return Amount(5, s); }
    std::string Uma(int s) const { return Combo(4, s); }
    std::string UmaPay(int s) const { return Amount(4, s); }
    std::string Tan2(int s) const { return Combo(6, s); }
    std::string Tan2Pay(int s) const { return Amount(6, s); }
    std::string Wide(int s) const { return Combo(7, s); }
    std::string WidePay(int s) const { return Amount(7, s); }
    std::string Fuk3(int s) const { return Combo(8, s); }
    std::string Fuk3Pay(int s) const { return Amount(8, s); }
    std::string Tan3(int s) const { return Combo(9, s); }
    std::string Tan3Pay(int s) const { return Amount(9, s); }

  private:
    std::string rowRaw(int r, const FieldAt& f) const;
    std::string rowText(int r, const FieldAt& f) const;
};

// Reader of one race's line of a meeting's payout list.
class pPay : public PayoutRecord {
  public:
    pPay() : PayoutRecord(pay::kLineLength, pay::kBlocks, pay::kHenkanAt) {}
    // Record `race` of `meeting` + ".pay"; false for race 0, a missing file
    // or a record that is not whole.
    bool Pat_Pay(const std::string& meeting, int race);
    // Every whole record of the file in one opening, in race order; what
    // could not be read is told in `skipped`.
    static std::vector<pPay> Pat_PayAll(const std::string& meeting,
                                        std::vector<std::string>& skipped);

    std::string Baba() const { return TextField(line_, 0, pay::Baba); }
    std::string Year() const { return TextField(line_, 0, pay::Year); }
    std::string Month() const { return TextField(line_, 0, pay::Month); }
    std::string Day() const { return TextField(line_, 0, pay::Day); }
    std::string Race() const { return TextField(line_, 0, pay::Race); }

    std::string Tan(int s) const { return Combo(1, s); }
    std::string TanPay(int s) const { return Amount(1, s); }
    std::string Fuk(int s) const { return Combo(2, s); }
    std::string FukPay(int s) const { return Amount(2, s); }
    std::string WakFuk(int s) const { return Combo(3, s); }
    std::string WakPay(int s) const { return Amount(3, s); }
    std::string UmaFuk(int s) const { return Combo(4, s); }
    std::string UmaPay(int s) const { return Amount(4, s); }
    std::string WakTan(int s) const { return Combo(5, s); }
    std::string WakTanPay(int s) const { return Amount(5, s); }
    std::string UmaTan(int s) const { return Combo(6, s); }
    std::string UmaTanPay(int s) const { return Amount(6, s); }
    std::string Wide(int s) const { return Combo(7, s); }
    std::string WidePay(int s) const { return Amount(7, s); }
    std::string UmaFuk3(int s) const { return Combo(8, s); }
    std::string UmaFuk3Pay(int s) const { return Amount(8, s); }
    std::string UmaTan3(int s) const { return Combo(9, s); }
    std::string UmaTan3Pay(int s) const { return Amount(9, s); }
};

}  // namespace records
