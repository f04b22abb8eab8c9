#pragma once
// The send modes of the automatic sending, passed on to the submission.
namespace automation {

inline constexpr int kModeSend = 0;     // "送出": enter the rows, do not vote
inline constexpr int kModeConfirm = 1;  // "投票内容確認": up to the confirmation, the user votes
inline constexpr int kModeForce = 2;    // "強制投票"
inline constexpr int kModeBulk = 3;     // "一括投票"
inline constexpr int kModeTest = 9;     // "テストモード": enter the rows, do not vote

}  // namespace automation
