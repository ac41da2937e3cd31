// The command line of each of the project's programs, on CLI11, with the conventions they share:
// -h/--help lists every option with its meaning and default and exits 0; --version prints the
// program and the project's version; every mistake (an unknown option or command, a missing or
// malformed value, a number out of range) is one line on stderr naming the option,
// "PROGRAM: PROBLEM (see PROGRAM --help)", and exit code 2.
#pragma once
#include <charconv>
#include <iosfwd>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <CLI/CLI.hpp>

class CommandLine {
public:
    static constexpr int kExitUsage = 2;

    // A command line for `program`, whose help starts with `description`.
    CommandLine(const std::string& program, const std::string& description);

    // The top-level parser, for adding sub-commands and for help texts of its own.
    CLI::App& app() { return app_; }

    // Adds a switch to `where` (the program or one of its sub-commands); it takes no value.
    static CLI::Option* flag(CLI::App& where, const std::string& name, bool& value, const std::string& meaning);
    // Adds an option taking any text (into a string or a path); `valueName` names its value in
    // the help (FILE, DIR, URL).
    template <class Text>
    static CLI::Option* text(CLI::App& where, const std::string& name, Text& value, const std::string& valueName,
                             const std::string& meaning) {
        return where.add_option(name, value, meaning)->type_name(valueName);
    }
    // Adds an option naming a folder that must exist (DIR); any other name is a mistake.
    static CLI::Option* folder(CLI::App& where, const std::string& name, std::string& value, const std::string& meaning);
    // Adds an option taking one of `choices`.
    static CLI::Option* choice(CLI::App& where, const std::string& name, std::string& value,
                               const std::vector<std::string>& choices, const std::string& meaning);
    // Adds an option taking a whole decimal number from `low` to `high`.
    template <class Number>
    static CLI::Option* number(CLI::App& where, const std::string& name, Number& value, Number low, Number high,
                               const std::string& meaning);

    // Reads the words after the program name. Nothing when the program is to go on; otherwise
    // the exit code, once the help or the version went to `out` (0) or the mistake to `err` (2).
    std::optional<int> parse(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
    // The same for main's arguments, on stdout and stderr.
    std::optional<int> parse(int argc, char** argv);

    // The program's own help text, whatever sub-command was given.
    std::string programHelp() const;

    // Writes `problem` to `err` in the shared style and returns kExitUsage; for mistakes that
    // only show once the options are read (a missing choice, options that exclude each other).
    int usageError(const std::string& problem, std::ostream& err) const;
    // The same on stderr.
    int usageError(const std::string& problem) const;

private:
    // The line that names what is wrong in `error`, with the words CLI11 could not place.
    std::string problemOf(const CLI::ParseError& error) const;
    // The words of `app` or of its parsed sub-commands that no option took, if any.
    static std::optional<std::string> strayWord(const CLI::App& app);

    std::string program_;
    CLI::App app_;
};

// A whole number in [low, high] read from all of `text`; nothing otherwise.
template <class Number>
std::optional<Number> wholeNumber(const std::string& text, Number low, Number high) {
    static_assert(std::is_integral_v<Number>);
    Number value{};
    // from_chars reads no sign for an unsigned type, so "-3" is refused rather than wrapped.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

template <class Number>
CLI::Option* CommandLine::number(CLI::App& where, const std::string& name, Number& value, Number low, Number high,
                                 const std::string& meaning) {
    const std::string wanted = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    CLI::Validator inRange(
        [=](const std::string& text) { return wholeNumber(text, low, high) ? std::string() : "wants " + wanted + ", not '" + text + "'"; },
        "");
    return where.add_option(name, value, meaning)->type_name("N")->check(inRange);
}
