#pragma once
// The collector's files below a folder, and the two promises a run keeps
// about them whatever the service does: nothing saved before is lost, and
// every file holds whole records only.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "shared/records/odds_format.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/records/record_file.h"

namespace collecttest {

using Files = std::map<std::string, std::string>;  // path -> bytes

inline Files FilesBelow(const std::string& folder) {
    Files files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file())
            files[e.path().string()] = *records::ReadWholeFile(e.path().string());
    return files;
}

// The record length (line and CR LF) of a race file's kind; 0 for others.
inline long RecordLength(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (const odds::OddsLayout* l = odds::LayoutOfExt(ext)) return l->recordLength();
    if (ext == ".den") return records::den::kLineLength + 2;
    if (ext == ".den3") return records::den3::kLineLength + 2;
    if (ext == ".sei") return records::sei::kLineLength + 2;
    if (ext == ".pay") return records::pay::kLineLength + 2;
    return 0;
}

// Every race file is whole records, each ended by CR LF.
inline void ExpectWholeRecords(const Files& files) {
    for (const auto& [path, bytes] : files) {
        const long length = RecordLength(path);
        ASSERT_GT(length, 0) << path;
        ASSERT_EQ(bytes.size() % static_cast<size_t>(length), 0u) << path;
        for (size_t at = static_cast<size_t>(length); at <= bytes.size();
             at += static_cast<size_t>(length))
            ASSERT_EQ(bytes.substr(at - 2, 2), "\r\n") << path;
    }
}

// Every file saved before is still there: odds files keep their snapshots
// (new ones only follow), the others are whole records of their kind.
inline void ExpectNothingLost(const Files& before, const Files& after) {
    for (const auto& [path, bytes] : before) {
        auto it = after.find(path);
        ASSERT_NE(it, after.end()) << path << " is gone";
        if (odds::LayoutOfExt(std::filesystem::path(path).extension().string()) != nullptr) {
            EXPECT_EQ(it->second.substr(0, bytes.size()), bytes) << path << " lost a snapshot";
        } else {
            EXPECT_GE(it->second.size(), bytes.size()) << path;
        }
    }
    ExpectWholeRecords(after);
}

}  // namespace collecttest
