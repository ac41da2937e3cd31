/*
 * Registers options on a CLI11 parser and turns each way a parse can end into an exit code or a
 * go-ahead. The static helpers bind options to the caller's variables, which must therefore
 * outlive parse(), and attach validators that return an empty string for a good value and a
 * complaint for a bad one. parse() catches CLI11's exceptions, has strayWord() or problemOf() word
 * the mistake, and passes it to usageError().
 */
#include "CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// "a, b or c"
std::string listOf(const std::vector<std::string>& words) {
    std::string list;
    // The test for the first word precedes the one for the last, so a single word gets no " or "
    // in front.
    for (size_t i = 0; i < words.size(); ++i) list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return list;
}

// The option CLI11 names at the start of its message ("--frames: ..."), or the whole message.
std::string optionNamed(const std::string& message) { return message.substr(0, message.find(':')); }

}  // namespace

CommandLine::CommandLine(const std::string& program, const std::string& description)
    : program_(program), app_(description, program) {
    app_.set_help_flag("-h,--help", "show this text and exit");
    app_.set_version_flag("--version", program + " " + ZORVANTA_VERSION, "show the program's version and exit");
    // Unplaced words are kept and reported by strayWord(), in this program's own words.
    app_.allow_extras();
    app_.get_formatter()->column_width(28);
}

CLI::Option* CommandLine::flag(CLI::App& where, const std::string& name, bool& value, const std::string& meaning) {
    // Without this CLI11 would accept "--name=false"; now it raises the "flag override" mismatch
    // that problemOf() rewords.
    return where.add_flag(name, value, meaning)->disable_flag_override();
}

CLI::Option* CommandLine::folder(CLI::App& where, const std::string& name, std::string& value, const std::string& meaning) {
    CLI::Validator existing(
        [](const std::string& text) {
            // With an error code, a path that cannot be examined counts as no folder instead of
            // throwing.
            std::error_code error;
            return std::filesystem::is_directory(text, error) ? std::string() : text + " is no existing folder";
        },
        "");
    return text(where, name, value, "DIR", meaning)->check(existing);
}

CLI::Option* CommandLine::choice(CLI::App& where, const std::string& name, std::string& value,
                                 const std::vector<std::string>& choices, const std::string& meaning) {
    // The choices are captured by copy because the check runs during parse(), long after this
    // function has returned.
    CLI::Validator oneOf(
        [=](const std::string& text) {
            return std::find(choices.begin(), choices.end(), text) != choices.end() ? std::string()
                                                                                   : "wants " + listOf(choices) + ", not '" + text + "'";
        },
        "");
    return where.add_option(name, value, meaning)->type_name("NAME")->check(oneOf);
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    // CLI11 takes its word list last word first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    // CLI11 derives its help and version signals from ParseError, so their handlers must come
    // before the general one, or --help would end as a usage error.
    try {
        app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The help of the command given: "tool solve --help" explains solve.
        out << app_.help();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        // A word nothing took explains more than what it left missing.
        const std::optional<std::string> stray = strayWord(app_);
        // If --out is required but typed as --uot, CLI11 complains of a missing --out, while this
        // reports "unknown option --uot".
        return usageError(stray ? *stray : problemOf(error), err);
    }
    // Since extras are allowed, CLI11 succeeds even with words left over; this check makes them a
    // mistake.
    if (const std::optional<std::string> stray = strayWord(app_)) return usageError(*stray, err);
    return std::nullopt;
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
    return parse(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

// The formatter is called directly because app_.help() would switch to the sub-command that was
// parsed.
std::string CommandLine::programHelp() const { return app_.get_formatter()->make_help(&app_, program_, CLI::AppFormatMode::Normal); }

int CommandLine::usageError(const std::string& problem, std::ostream& err) const {
    err << program_ << ": " << problem << " (see " << program_ << " --help)\n";
    return kExitUsage;
}

int CommandLine::usageError(const std::string& problem) const { return usageError(problem, std::cerr); }

std::string CommandLine::problemOf(const CLI::ParseError& error) const {
    const std::string message = error.what();
    if (dynamic_cast<const CLI::ValidationError*>(&error)) {
        // "--frames: wants ..." from this file's validators.
        const size_t colon = message.find(": ");
        // Drops only the first colon: "--frames: wants a whole number" becomes "--frames wants a
        // whole number".
        return colon == std::string::npos ? message : message.substr(0, colon) + " " + message.substr(colon + 2);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // These tests match CLI11's English wording, so a changed text falls through to the raw
        // message. This one names the flag without its dashes, hence the "--" put back.
        if (message.find("flag override") != std::string::npos)
            return "--" + message.substr(0, message.find(' ')) + " takes no value";
        if (message.find("missing") != std::string::npos) return optionNamed(message) + " wants a value";
        if (message.find("received") != std::string::npos) return optionNamed(message) + " is given more than once";
    }
    return message;
}

std::optional<std::string> CommandLine::strayWord(const CLI::App& app) {
    // Follows the parsed sub-commands downwards; the test at the loop's end keeps front() off an
    // empty list.
    for (const CLI::App* command = &app;; command = command->get_subcommands().front()) {
        const std::vector<std::string> left = command->remaining();
        if (!left.empty()) {
            const std::string& word = left.front();
            // "--sed=5" is reported as "--sed"; a lone "-" counts as an argument.
            if (word.rfind("-", 0) == 0 && word.size() > 1) return "unknown option " + word.substr(0, word.find('='));
            if (command == &app && !app.get_subcommands([](const CLI::App*) { return true; }).empty() && app.get_subcommands().empty())
                return "unknown command '" + word + "'";
            return "unexpected argument '" + word + "'";
        }
        if (command->get_subcommands().empty()) return std::nullopt;
    }
}
