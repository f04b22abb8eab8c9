/*
 * Turns a stored browser-mode value into the label shown for it, several stored numbers sharing
 * one label.
 */
#include "shared/settings/browser_mode.h"

namespace 設定 {

std::string BrowserModeLabel(const std::optional<std::string>& stored) {
    if (!stored) return "err";
    const std::string& v = *stored;
    const char* name = nullptr;
    if (v.empty() || v == kBrowserModeIe7)
        name = "ＩＥ７";
    else if (v == kBrowserModeIe11)
        name = "ＩＥ１１";
    else if (v == "8000" || v == "8888")
        name = "ＩＥ８";
    else if (v == "9000" || v == "9999")
        name = "ＩＥ９";
    else if (v == "10000" || v == "10001")
        name = "ＩＥ10";
    else if (v == "11001")
        name = "Edgeモード";
    // A value that no branch matches leaves name null and is shown as it is, so "12000" gives
    // "現在：12000".
    return "現在：" + (name ? std::string(name) : v);
}

}  // namespace 設定
