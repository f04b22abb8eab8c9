#pragma once
// The watched-horse list of the race window's tab "注目馬": names and
// comments kept in "MyHouse.txt" of the program folder (Shift-JIS, one
// "name,comment" a line), and the commands of its buttons.
#include <string>
#include <string_view>
#include <vector>

namespace 注目馬 {

inline constexpr std::string_view kFileName = "MyHouse.txt";

struct WatchItem {
    std::string name, comment;
    bool ticked = false;
};

struct LoadResult {
    bool exists = false;
    // One clear message per line that was passed over.
    std::vector<std::string> skipped;
};

// program folder + "MyHouse.txt".
std::string WatchFile(std::string_view programFolder);

class WatchList {
  public:
    const std::vector<WatchItem>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    void SetTicked(int index, bool ticked);  // index from 1

    // Clears the list and reads the file: per line the part before the
    // first "," made full-width and trimmed is the name, the part after it
    // (up to a further ",") trimmed the comment. A missing file leaves the
    // list empty. Lines that cannot be read (not Shift-JIS text, no name)
    // are skipped and told.
    LoadResult Load(const std::string& path);
    // Writes the list (trimmed name "," trimmed comment a line), replacing
    // the file in one step. An empty list writes nothing (true).
    bool Save(const std::string& path) const;

    void Add(std::string_view name, std::string_view comment);
    // Replaces item `index` (from 1); false when there is none.
    bool Replace(int index, std::string_view name, std::string_view comment);
    // Removes every ticked item; how many.
    int RemoveTicked();

  private:
    std::vector<WatchItem> items_;
};

// The buttons "削除", "追加", "置換", "編集", "読込", "保存", "検索".
enum class Op { Remove = 0, Add, Replace, Edit, Load, Save, Search };

struct OpResult {
    bool redraw = false;       // the list changed: redraw it
    bool fillBoxes = false;    // put `name` and `comment` into the two boxes
    std::string name, comment;
    bool search = false;       // search `searchName` among the day's entries
    std::string searchName;    // half-width
    LoadResult load;           // of "読込"
    bool saveFailed = false;   // of "保存"
    std::string message;       // to show the user, when not empty
};

// Runs button `op` (0..6) with the remembered name and comment; `index` is
// the number the index label shows (0: none); `path` is "MyHouse.txt".
OpResult Watch_Op(WatchList& list, int op, std::string_view name, std::string_view comment,
                  int index, const std::string& path);

// The index label's text of a number ("0003").
std::string IndexLabel(int index);

}  // namespace 注目馬
