#pragma once
// The settings store: INI files of Shift-JIS text, one "key=value" a line
// under "[section]" heads. Section and key names compare without regard to
// the case of Latin letters; on reading, the first line that carries the key
// in a section of that name wins; a value is at most 254 bytes. Values in
// memory are UTF-8.
//
// Every call opens the file for one operation. A write replaces the whole
// file in one step (written beside, then renamed), so a crash never leaves a
// half-written settings file; a settings file created here is readable by
// its owner only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace API {

inline constexpr size_t kIniMaxValueBytes = 254;
inline constexpr size_t kIniMaxNameBytes = 254;

// One reading of an INI file, for reading many keys at once.
class IniDocument {
  public:
    // A missing or unreadable file gives an empty document (Exists() false).
    static IniDocument Load(const std::string& path);

    bool Exists() const { return exists_; }
    // The value, or "" when the section or the key is missing.
    std::string Read(std::string_view section, std::string_view key) const;
    // The value, or nothing when the section or the key is missing (an
    // empty value is a value).
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // What the reading passed over or changed, one clear message each
    // ("Tessaro.ini line 7: no \"=\", line skipped").
    const std::vector<std::string>& Skipped() const { return skipped_; }

  private:
    struct Entry {
        std::string section;  // as written, trimmed
        std::string key;      // as written, trimmed
        std::string value;    // CP932 bytes, trimmed, at most 254 bytes
    };
    bool exists_ = false;
    std::vector<Entry> entries_;
    std::vector<std::string> skipped_;
};

// The settings file that the two-argument forms below use (the program
// folder's "Tessaro.ini" in both programs).
void SetIniFile(std::string path);
const std::string& IniFile();

std::string Ini_Read(std::string_view section, std::string_view key);
bool Ini_Write(std::string_view section, std::string_view key, std::string_view value);
bool Ini_Delete(std::string_view section, std::string_view key);

// The same on a given file. Ini_Write creates the file, the section and the
// key as needed and replaces the first line of the key; it refuses (false,
// file untouched) a name that is empty, too long or would break the line
// structure, and a value over 254 bytes or with a line break. Ini_Delete
// removes every line of the key in that section.
std::string Ini_Read(const std::string& file, std::string_view section, std::string_view key);
bool Ini_Write(const std::string& file, std::string_view section, std::string_view key,
               std::string_view value);
bool Ini_Delete(const std::string& file, std::string_view section, std::string_view key);

}  // namespace API
