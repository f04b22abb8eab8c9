// ovat-replay: a bet file played on recorded days, headless.
#include <iostream>

#include "shared/settings/command_line.h"
#include "tools/ovat-replay/ovat_replay.h"

int main(int argc, char** argv) {
    if (設定::AnswerHelpOrVersion("ovat-replay", ovatreplay::Usage(), argc, argv)) return 0;
    return ovatreplay::Run({argv + 1, argv + argc}, std::cout, std::cerr);
}
