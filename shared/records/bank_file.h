#pragma once
// The balance files "Ovatbank.txt", "Ovatbank1.txt" and "Ovatbank2.txt" of
// the program folder: the last figures the service's balance and receipt
// inquiry page showed for betting account 0, 1 and 2. One line of 166 bytes
// and CR LF: six entries, each a label left-aligned in its label width and
// the value right-aligned in its value width.
//
// The files hold account figures: they are created readable by their owner
// only and replaced in one step.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace records {

namespace bank {
inline constexpr long kLineLength = 166;

struct Entry {
    std::string_view label;
    long labelWidth;
    long valueWidth;
};
// The six entries in file order.
inline constexpr std::array<Entry, 6> kEntries = {{
    {"銀行預金金額", 18, 12},        // bank deposit
    {"当日購入金額", 18, 12},        // today's purchases
    {"当日払戻／返還金額", 18, 12},  // today's payouts and refunds
    {"振替予定金額", 18, 12},        // amount due for transfer
    {"購入限度額", 18, 12},          // purchase limit
    {"購入可能件数", 12, 4},         // bets still possible
}};
// The page's cell texts that stand for a label.
inline constexpr std::string_view kBankWithNote = "銀行預金金額 *1";
inline constexpr std::string_view kTransferWithNote = "振替予定金額 *2";
// The page heading of the inquiry.
inline constexpr std::string_view kInquiryHeading = "残高／受付番号照会";

// Byte offset of entry i (0..5) in the line.
long EntryOffset(size_t i);
}  // namespace bank

// "Ovatbank.txt", "Ovatbank1.txt", "Ovatbank2.txt" for account 0, 1, 2;
// "" for another number.
std::string BankFileName(int account);
// The file of an account in a program folder ("" for a bad account).
std::string BankFilePath(std::string_view programFolder, int account);

// Builds the balance line from the inquiry page's table cells (trimmed
// texts, tables, rows and cells in document order): a cell that follows a
// label cell is that label's value. An entry whose label is missing from the
// page stays blank at its place. The line is CP932, 166 bytes.
std::string BankLineFromCells(const std::vector<std::string>& cells);

// The "#0" number format of the getters: a number (thousands separators
// allowed) as plain digits, rounded; other text unchanged; "" stays "".
std::string WholeNumberText(std::string_view text);

class OvatBank {
  public:
    // Reads the inquiry page's heading and table cells (in document order)
    // and replaces the account's balance file. Without the inquiry heading
    // nothing happens and the old file stays. True when the file was written.
    bool Get_Bank(int account, std::string_view programFolder, std::string_view heading,
                  const std::vector<std::string>& cells);
    // Reads the account's balance file; File() tells whether it existed.
    bool Pat_Bank(int account, std::string_view programFolder);

    bool File() const { return file_; }
    // The record (CP932, 166 bytes).
    const std::string& Record() const { return record_; }

    std::string Bank() const;  // entry 1
    std::string Buy() const;   // entry 2
    std::string Pay() const;   // entry 3
    std::string Transfer() const;  // entry 4
    std::string Max() const;   // entry 5, "100000" when empty
    std::string Bet() const;   // entry 6, "3000" when empty
    long long PL() const;      // Pay - Buy

  private:
    std::string value(size_t entry) const;
    bool file_ = false;
    std::string record_;
};

}  // namespace records
