// The window tests need no display: offscreen unless the environment says
// otherwise, also when the build lists the tests. Set before main() makes
// the application.
#include <cstdlib>

namespace {
const bool offscreen = [] {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}();
}  // namespace
