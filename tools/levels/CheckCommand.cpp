// check: verifies the compiled catalogue and its help files; names every failing level.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "CatalogueCheck.h"
#include "LevelArguments.h"
#include "LevelCommand.h"
#include "core/LevelTables.h"

namespace {

LevelCatalogue compiledCatalogue(const std::string& helpDirectory) {
    LevelCatalogue catalogue;
    catalogue.tutorialCells.assign(std::begin(tutorialCells), std::end(tutorialCells));
    for (int n = 1; n <= kLevelCount; ++n) {
        CatalogueLevel level;
        level.layout = levelLayouts[n - 1];
        level.moves = levelSteps[n];
        std::ifstream file(helpDirectory + "/" + std::to_string(n) + ".txt", std::ios::binary);
        if (file) {
            level.hasHelp = true;
            level.helpText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        catalogue.levels.push_back(std::move(level));
    }
    return catalogue;
}

}  // namespace

int runCheck(const std::vector<std::string>& arguments) {
    std::string error;
    const std::optional<LevelArguments> options = LevelArguments::parse(arguments, {"help-dir", "threads"}, error);
    if (!options) return usageError(error);
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (const std::optional<std::string> text = options->value("threads")) {
        const std::optional<int> number = parseNumber(*text, 1, 256);
        if (!number) return usageError("--threads must be a number from 1 to 256");
        threads = *number;
    }
    const LevelCatalogue catalogue = compiledCatalogue(options->value("help-dir").value_or("assets/level"));
    if (levelSteps[0] != 0) std::printf("entry 0 of the move limits is %d, not 0\n", static_cast<int>(levelSteps[0]));

    const std::vector<LevelReport> reports = CatalogueCheck(threads).examineLevels(catalogue);
    int faults = levelSteps[0] != 0 ? 1 : 0;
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
