// dump: every level of the catalogue as "N<TAB>STEPS<TAB>LAYOUT".
#include <cstdio>

#include "LevelCommand.h"
#include "core/LevelTables.h"

int runDump(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) return usageError("dump takes no arguments");
    for (int n = 1; n <= kLevelCount; ++n) std::printf("%d\t%d\t%s\n", n, static_cast<int>(levelSteps[n]), levelLayouts[n - 1]);
    return kExitOk;
}
