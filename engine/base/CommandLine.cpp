/*
 * Turns declared options into checks and stores on the caller's variables. Each declaring method
 * wraps its target in a setter and adds an Option; parse then looks up each argument by name and
 * runs the setter on the text that follows. A setter answers with an empty string for success or
 * with the reason for refusal, which parse puts into error_. The targets are held by reference or
 * pointer, so they must outlive every call to parse. usage builds its text from the same list.
 */
#include "engine/base/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace eng {

namespace {

// The longest 64-bit bounds have 20 characters each, so with the dots, the bracket and the
// terminator 44 bytes are enough. The value is shown as the user typed it.
std::string outOfRange(std::string_view text, long double lo, long double hi) {
    std::string r = std::string(text) + " is out of range (";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0Lf..%.0Lf)", lo, hi);
    return r + buf;
}

// Parses in the widest type of the same signedness and checks the range there, before narrowing to
// T. The cast cannot lose digits because the callers pass bounds already cut by clampToType.
template <typename T, typename Wide>
CommandLine::Setter integerSetter(std::function<void(T)> store, Wide lo, Wide hi) {
    return [store, lo, hi](std::string_view v) -> std::string {
        std::optional<Wide> n;
        // Chosen at compile time, so an unsigned option never goes through the signed parser and
        // can use the full unsigned range.
        if constexpr (std::is_signed_v<Wide>) n = CommandLine::toInteger(v);
        else n = CommandLine::toUnsigned(v);
        if (!n) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary.
            std::string r = "'";
            r.append(v).append("' is not a whole number");
            return r;
        }
        if (*n < lo || *n > hi) return outOfRange(v, static_cast<long double>(lo), static_cast<long double>(hi));
        store(static_cast<T>(*n));
        return {};
    };
}

// Keeps a declared range inside what the target type holds.
template <typename T, typename Wide>
void clampToType(Wide& lo, Wide& hi) {
    // For an int declared with an upper bound of 5000000000, hi becomes 2147483647, and the error
    // message then shows that real limit.
    lo = std::max<Wide>(lo, static_cast<Wide>(std::numeric_limits<T>::min()));
    hi = std::min<Wide>(hi, static_cast<Wide>(std::numeric_limits<T>::max()));
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string footer)
    : program_(std::move(program)), footer_(std::move(footer)) {}

CommandLine& CommandLine::add(Option o) {
    // Names are not checked for duplicates here; parse uses the last option declared with a name.
    options_.push_back(std::move(o));
    return *this;
}

CommandLine& CommandLine::flag(const std::string& name, const std::string& help, bool& target) {
    // A switch has a flag pointer and no setter; parse tells the two kinds apart by that pointer.
    return add({name, "", help, nullptr, &target});
}

CommandLine& CommandLine::number(const std::string& name, const std::string& metavar, const std::string& help,
                                 int& target, long long lo, long long hi) {
    clampToType<int>(lo, hi);
    return custom(name, metavar, help, integerSetter<int, long long>([&target](int v) { target = v; }, lo, hi));
}

CommandLine& CommandLine::number(const std::string& name, const std::string& metavar, const std::string& help,
                                 std::optional<int>& target, long long lo, long long hi) {
    // The optional stays as the caller left it when the option is not given, so an absent value
    // can be told from any number.
    clampToType<int>(lo, hi);
    return custom(name, metavar, help, integerSetter<int, long long>([&target](int v) { target = v; }, lo, hi));
}

CommandLine& CommandLine::number(const std::string& name, const std::string& metavar, const std::string& help,
                                 unsigned long& target, unsigned long long lo, unsigned long long hi) {
    clampToType<unsigned long>(lo, hi);
    return custom(name, metavar, help,
                  integerSetter<unsigned long, unsigned long long>([&target](unsigned long v) { target = v; }, lo, hi));
}

CommandLine& CommandLine::number(const std::string& name, const std::string& metavar, const std::string& help,
                                 std::optional<unsigned long>& target, unsigned long long lo,
                                 unsigned long long hi) {
    clampToType<unsigned long>(lo, hi);
    return custom(name, metavar, help,
                  integerSetter<unsigned long, unsigned long long>([&target](unsigned long v) { target = v; }, lo, hi));
}

CommandLine& CommandLine::text(const std::string& name, const std::string& metavar, const std::string& help,
                               std::string& target) {
    return custom(name, metavar, help, [&target](std::string_view v) -> std::string {
        if (v.empty()) return "an empty value";
        target = std::string(v);
        return {};
    });
}

CommandLine& CommandLine::directory(const std::string& name, const std::string& metavar, const std::string& help,
                                    std::string& target) {
    return custom(name, metavar, help, [&target](std::string_view v) -> std::string {
        if (v.empty()) return "an empty value";
        const std::filesystem::path dir{std::string(v)};
        std::error_code ec;
        // The error code is not examined here, because the is_directory test that follows decides
        // for both an existing and a new directory. The directory is made during parsing, so it
        // remains even if a later argument is refused.
        std::filesystem::create_directories(dir, ec);
        if (!std::filesystem::is_directory(dir, ec)) return std::string(v) + " is not a directory that can be used";
        target = std::string(v);
        return {};
    });
}

CommandLine& CommandLine::choice(const std::string& name, const std::string& help, std::string& target,
                                 std::vector<std::string> words) {
    std::string metavar;
    for (const std::string& w : words) metavar += (metavar.empty() ? "" : "|") + w;
    // words and metavar are captured by copy, since the setter runs long after choice has
    // returned; only target is a reference.
    return custom(name, metavar, help, [&target, words, metavar](std::string_view v) -> std::string {
        for (const std::string& w : words)
            if (v == w) {
                target = w;
                return {};
            }
        std::string r = "'";
        r.append(v).append("' is not one of ").append(metavar);
        return r;
    });
}

CommandLine& CommandLine::custom(const std::string& name, const std::string& metavar, const std::string& help,
                                 Setter set) {
    return add({name, metavar, help, std::move(set), nullptr});
}

// Works from left to right and stores as it goes: when it stops at Help or Error, values from
// earlier arguments are already in their targets. An option given twice keeps its last value.
CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    error_.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return Result::Help;
        const Option* found = nullptr;
        for (const Option& o : options_)
            if (o.name == arg) found = &o;
        if (!found) {
            error_ = "unknown argument " + std::string(arg);
            return Result::Error;
        }
        if (found->flag) {
            *found->flag = true;
            continue;
        }
        if (i + 1 >= argc) {
            error_ = found->name + " needs a value (" + found->metavar + ")";
            return Result::Error;
        }
        // The next argument is taken as the value whatever it looks like, so one that begins with
        // dashes is not read as an option. The ++i keeps the loop from seeing it again.
        const std::string why = found->set(argv[++i]);
        if (!why.empty()) {
            error_ = found->name + ": " + why;
            return Result::Error;
        }
    }
    return Result::Run;
}

std::string CommandLine::usage() const {
    std::string out = "usage: " + program_ + " [options]\n";
    // The width is the longest left column. With "--level N" (9 characters) and "--quiet" (7), the
    // second gets two extra spaces, and both help texts start in column 13, counted from 0.
    size_t width = 0;
    auto left = [](const Option& o) { return o.name + (o.metavar.empty() ? "" : " " + o.metavar); };
    for (const Option& o : options_) width = std::max(width, left(o).size());
    for (const Option& o : options_) {
        std::string l = left(o);
        out += "  " + l + std::string(width - l.size() + 2, ' ') + o.help + "\n";
    }
    // "--help" is not in options_, so it is padded by hand for its 6 characters. The test keeps
    // the unsigned subtraction from wrapping when all options are shorter.
    out += "  --help" + std::string(width > 6 ? width - 6 + 2 : 2, ' ') + "this text\n";
    return out + footer_;
}

// An empty result means carry on; otherwise the caller should exit with the code returned.
std::optional<int> CommandLine::parseOrExitCode(int argc, const char* const* argv) {
    switch (parse(argc, argv)) {
        case Result::Run: return std::nullopt;
        case Result::Help: std::fputs(usage().c_str(), stdout); return 0;
        case Result::Error: break;
    }
    std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), error_.c_str(), usage().c_str());
    return 2;
}

std::optional<long long> CommandLine::toInteger(std::string_view text) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // end must reach the end of the text, which refuses "12junk"; an overflow is reported through
    // ec. Leading spaces and a plus sign are refused too.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// from_chars accepts no minus sign for unsigned types, so "-1" is an error and does not wrap to a
// huge number.
std::optional<unsigned long long> CommandLine::toUnsigned(std::string_view text) {
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> CommandLine::toReal(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars reads "inf" and "nan" as valid numbers, hence the extra isfinite test.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace eng
