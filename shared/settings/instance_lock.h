#pragma once
// One instance of a program per program folder. The lock is a file lock on
// "<program>.lock" in the folder, released by the system when the program
// ends in any way, so a crash never leaves the folder locked.
#include <string>
#include <string_view>

namespace 設定 {

// What a second instance shows before it ends.
inline constexpr const char* kAlreadyRunning = "実行されています";

// Holds the program folder's instance lock for as long as it lives.
class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this is the only instance of the program in the folder. A
    // folder where the lock file cannot be made (read-only) cannot be told
    // apart and counts as free.
    bool Acquire(const std::string& programFolder, std::string_view programName);

  private:
    int fd_ = -1;
};

}  // namespace 設定
