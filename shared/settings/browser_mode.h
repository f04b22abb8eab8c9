#pragma once
// The browser mode of a program (the compatibility mode its embedded browser
// emulates). The system keeps it in the program's own settings file under
// "[FEATURE_BROWSER_EMULATION]", keyed by the program file's name; the two
// mode buttons of the windows write 7000 and 11000.
#include <optional>
#include <string>
#include <string_view>

namespace 設定 {

inline constexpr std::string_view kBrowserModeIe7 = "7000";
inline constexpr std::string_view kBrowserModeIe11 = "11000";

// "現在：" + the name of a stored mode ("ＩＥ７" for 7000 or an empty value,
// "ＩＥ８", "ＩＥ９", "ＩＥ10", "ＩＥ１１", "Edgeモード"); "err" without a
// stored value. A value not in the table is shown as "現在：" + the value.
std::string BrowserModeLabel(const std::optional<std::string>& stored);

}  // namespace 設定
