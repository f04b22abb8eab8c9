#pragma once
// The version both programs write into their settings files: major, minor
// and revision joined by ".".
#include <string_view>

namespace 設定 {
inline constexpr std::string_view kVersion = "0.1.0";
}  // namespace 設定
