// zorvanta-levels: a designer's tool for the level catalogue.
#include <iostream>
#include <vector>

#include "CommandLine.h"
#include "LevelCommand.h"

int main(int argc, char** argv) {
    CommandLine commandLine("zorvanta-levels", "A designer's tool for the level catalogue; see zorvanta-levels COMMAND --help.");
    // To add a command, give it a file of its own and a line here.
    std::vector<std::unique_ptr<LevelCommand>> commands;
    commands.push_back(makeSolveCommand());
    commands.push_back(makeDumpCommand());
    commands.push_back(makeCheckCommand());
    commands.push_back(makeReplayCommand());
    std::vector<CLI::App*> parsers;
    for (const std::unique_ptr<LevelCommand>& command : commands)
        parsers.push_back(command->define(commandLine.app()).group("Commands"));
    CLI::App& help = *commandLine.app().add_subcommand("help", "show this text and exit")->group("Commands");
    // The help speaks of commands, as the tool's messages do.
    commandLine.app().get_formatter()->label("SUBCOMMAND", "COMMAND");

    if (const std::optional<int> code = commandLine.parse(argc, argv)) return *code;
    if (help.parsed()) {
        std::cout << commandLine.programHelp();
        return kExitOk;
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        if (parsers[i]->parsed()) return commands[i]->run(commandLine);
    }
    return commandLine.usageError("give a command: solve, dump, check or replay");
}
