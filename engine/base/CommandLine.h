#pragma once
// A small command-line parser shared by the desktop program and the tools. Each flag is declared in
// one line, bound to the variable it fills, with its range and help; the usage text is built from the
// declarations. Values are checked whole: "12junk", "2147483648" for an int, "nan" for a float and an
// empty text are errors, never wrapped or half-read.
//
//   CommandLine cl("bubble_sim");
//   cl.number("--level", "N", "the level to play", level, 1, 96)
//     .flag("--quiet", "print no boards", quiet);
//   if (auto code = cl.parseOrExitCode(argc, argv)) return *code;
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class CommandLine {
public:
    // Takes the text of a value; returns an empty string when accepted, else why not.
    using Setter = std::function<std::string(std::string_view)>;

    enum class Result { Run, Help, Error };

    explicit CommandLine(std::string program, std::string footer = "");

    // A switch without a value.
    CommandLine& flag(const std::string& name, const std::string& help, bool& target);
    // Whole integers within [lo, hi].
    CommandLine& number(const std::string& name, const std::string& metavar, const std::string& help, int& target,
                        long long lo, long long hi);
    CommandLine& number(const std::string& name, const std::string& metavar, const std::string& help,
                        std::optional<int>& target, long long lo, long long hi);
    CommandLine& number(const std::string& name, const std::string& metavar, const std::string& help,
                        unsigned long& target, unsigned long long lo, unsigned long long hi);
    CommandLine& number(const std::string& name, const std::string& metavar, const std::string& help,
                        std::optional<unsigned long>& target, unsigned long long lo, unsigned long long hi);
    // A non-empty text (a file name, a directory).
    CommandLine& text(const std::string& name, const std::string& metavar, const std::string& help,
                      std::string& target);
    // A directory, made when missing; a file of that name or a path that cannot be made is an error.
    CommandLine& directory(const std::string& name, const std::string& metavar, const std::string& help,
                           std::string& target);
    // One of a fixed set of words.
    CommandLine& choice(const std::string& name, const std::string& help, std::string& target,
                        std::vector<std::string> words);
    // Anything else: the setter checks and stores the value itself.
    CommandLine& custom(const std::string& name, const std::string& metavar, const std::string& help, Setter set);

    // Reads argv[1..argc). "--help" and "-h" give Help; the first bad flag or value gives Error.
    Result parse(int argc, const char* const* argv);
    // The message of the last Error: "--level: 0 is out of range (1..96)".
    const std::string& error() const { return error_; }
    std::string usage() const;
    // parse(), then: the usage on stdout and 0 for Help, the error and the usage on stderr and 2 for
    // Error, nothing for Run.
    std::optional<int> parseOrExitCode(int argc, const char* const* argv);

    // Strict conversions, also for setters: the whole text must be the number.
    static std::optional<long long> toInteger(std::string_view text);
    static std::optional<unsigned long long> toUnsigned(std::string_view text);
    // Finite values only.
    static std::optional<double> toReal(std::string_view text);

private:
    struct Option {
        std::string name, metavar, help;
        Setter set;  // empty for a switch
        bool* flag = nullptr;
    };
    CommandLine& add(Option o);

    std::string program_, footer_;
    std::vector<Option> options_;
    std::string error_;
};

}  // namespace eng
