/*
 * Maps a reader's status to its short label for the progress panel and builds ReadResult values
 * from a status, a file and a detail.
 */
#include "collector/readers/read_result.h"

namespace collector {

std::string ReadResult::Text() const {
    std::string t;
    switch (status) {
        case ReadStatus::Saved: t = "保存"; break;
        case ReadStatus::NotThePage: t = "ページ違い"; break;
        case ReadStatus::NoTimeStamp: t = "オッズ時刻なし"; break;
        case ReadStatus::Incomplete: t = "欠けあり"; break;
        case ReadStatus::NotYet: t = "未確定"; break;
        case ReadStatus::WriteFailed: t = "書込み失敗"; break;
    }
    // Example: NotYet with the detail "着順がまだありません" gives "未確定: 着順がまだありません"; an empty detail leaves
    // the label alone.
    if (!detail.empty()) t += ": " + detail;
    return t;
}

ReadResult Result(ReadStatus status, std::string file, std::string detail) {
    ReadResult r;
    r.status = status;
    r.file = std::move(file);
    r.detail = std::move(detail);
    return r;
}

}  // namespace collector
