// dump: every level of the catalogue as "N<TAB>STEPS<TAB>LAYOUT".
#include <cstdio>

#include "CommandLine.h"
#include "LevelCommand.h"
#include "core/LevelTables.h"

namespace {

class DumpCommand : public LevelCommand {
public:
    CLI::App& define(CLI::App& tool) override {
        return *tool.add_subcommand("dump", "prints every level as N<TAB>MOVE LIMIT<TAB>LAYOUT");
    }

    int run(const CommandLine&) override {
        // levelSteps is indexed by the level number itself, while levelLayouts starts at 0, so
        // level 1 reads levelSteps[1] and levelLayouts[0]. The cast gives printf the int that %d
        // expects.
        for (int n = 1; n <= kLevelCount; ++n) std::printf("%d\t%d\t%s\n", n, static_cast<int>(levelSteps[n]), levelLayouts[n - 1]);
        return kExitOk;
    }
};

}  // namespace

std::unique_ptr<LevelCommand> makeDumpCommand() { return std::make_unique<DumpCommand>(); }
