// check: verifies the compiled catalogue and its help files; names every failing level.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "CatalogueCheck.h"
#include "CommandLine.h"
#include "LevelCommand.h"
#include "core/LevelTables.h"

namespace {

// Gathers the compiled tables and the help files on disk into the same structure the generator
// builds, so both go through the same checks.
LevelCatalogue compiledCatalogue(const std::string& helpDirectory) {
    LevelCatalogue catalogue;
    catalogue.tutorialCells.assign(std::begin(tutorialCells), std::end(tutorialCells));
    for (int n = 1; n <= kLevelCount; ++n) {
        CatalogueLevel level;
        // The two tables are offset differently: layouts start at index 0 for level 1, while move
        // limits are indexed by the level number itself and have an extra entry 0.
        level.layout = levelLayouts[n - 1];
        level.moves = levelSteps[n];
        // Binary mode passes the bytes on unchanged. A file that does not open is no error here;
        // the level's examination reports it.
        std::ifstream file(helpDirectory + "/" + std::to_string(n) + ".txt", std::ios::binary);
        if (file) {
            level.hasHelp = true;
            level.helpText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        catalogue.levels.push_back(std::move(level));
    }
    return catalogue;
}

// define ties the options to the members and run reads them, so the object must stay alive from
// the definition through parsing to the run.
class CheckCommand : public LevelCommand {
public:
    CLI::App& define(CLI::App& tool) override {
        CLI::App& command = *tool.add_subcommand("check", "verifies the compiled catalogue and its help files; exit 1 names each failing level");
        CommandLine::folder(command, "--help-dir", helpDirectory_, "the folder of the help files N.txt (default: assets/level)");
        CommandLine::number(command, "--threads", threads_, 1, 256, "threads that prove the levels (default: one per core)");
        return command;
    }

    int run(const CommandLine& commandLine) override {
        // Only the default can be missing here: a folder given by --help-dir was checked as it was read.
        if (std::error_code error; !std::filesystem::is_directory(helpDirectory_, error))
            return commandLine.usageError("the help files' folder " + helpDirectory_ +
                                          " is not here; run in the project's folder or give --help-dir DIR");
        const LevelCatalogue catalogue = compiledCatalogue(helpDirectory_);
        // Entry 0 belongs to no level, so no level report would cover it. It is tested here and
        // counted in the total below, which makes it affect the exit code.
        if (levelSteps[0] != 0) std::printf("entry 0 of the move limits is %d, not 0\n", static_cast<int>(levelSteps[0]));

        const std::vector<LevelReport> reports = CatalogueCheck(threads_).examineLevels(catalogue);
        int faults = levelSteps[0] != 0 ? 1 : 0;
        // Prints the faults level by level, then those of the whole catalogue. All of them add to
        // one total, and only a total of 0 gives the success code.
        for (const LevelReport& report : reports) {
            for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
            faults += static_cast<int>(report.faults.size());
        }
        for (const std::string& fault : CatalogueCheck::catalogueFaults(catalogue, reports)) {
            std::printf("%s\n", fault.c_str());
            ++faults;
        }
        std::printf("%s", CatalogueCheck::packTable(reports).c_str());
        std::printf("%d levels checked, %d faults\n", kLevelCount, faults);
        return faults == 0 ? kExitOk : kExitFailed;
    }

private:
    std::string helpDirectory_ = "assets/level";
    // The clamp keeps the default within the option's own range of 1 to 256, also when the core
    // count is unknown and reported as 0.
    int threads_ = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
};

}  // namespace

// The class is local to its source file, so other code obtains the command through this function
// and sees only the LevelCommand interface.
std::unique_ptr<LevelCommand> makeCheckCommand() { return std::make_unique<CheckCommand>(); }

