#include "tools/ovat-data/commands.h"

namespace ovatdata {

int DumpOdds(const std::string& path, const std::string&, std::ostream&, std::ostream& err) {
    err << "ovat-data dump: " << path << ": odds files are not readable yet\n";
    return 2;
}

}  // namespace ovatdata
