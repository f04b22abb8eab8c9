// ovat-replay: a bet file played on recorded days, headless.
#include <iostream>

#include "tools/ovat-replay/ovat_replay.h"

int main(int argc, char** argv) {
    return ovatreplay::Run({argv + 1, argv + argc}, std::cout, std::cerr);
}
