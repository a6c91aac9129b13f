// Runs a libFuzzer entry point without libFuzzer (gcc builds, CI): every corpus file once, then a
// bounded number of inputs mutated from the corpus (or random when it is empty), deterministically
// from a seed. Reads libFuzzer-style flags so the same command line serves both builds:
//   fuzz_NAME [-runs=N] [-max_total_time=SECONDS] [-seed=N] [-max_len=N] [FILE_OR_DIR...]
// The mutated runs stop at whichever limit comes first.
// A crash reproduces with `fuzz_NAME FILE`: each mutated input is written to ./fuzz_NAME.last-input
// before it runs (FUZZ_VERBOSE=1 also names each corpus file as it runs).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Replays the corpus through the fuzz target, then feeds the target mutated copies of the same
// inputs. The entry point takes the flags, runs every corpus file while loading it and keeps the
// bytes in memory as mutation material. One seeded generator decides everything after that: which
// input to start from, how many edits it gets and what each edit does. Adding, removing or
// reordering a draw therefore changes every later input for the same seed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target that defines no initialiser still links; the symbol's address is then null,
// and main tests it before calling.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

struct Options {
    long runs = 1000;
    long maxSeconds = 0;  // 0: no time limit
    uint64_t seed = 1;
    // Caps generated inputs only; corpus files are replayed at full length.
    size_t maxLen = 4096;
    std::vector<std::string> paths;
};

// The name includes its equals sign, so "-runs=50" matches the six characters of "-runs=" and
// stores 50. On a mismatch out is left alone, and a value without digits reads as 0.
bool flag(const char* arg, const char* name, long* out) {
    size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return false;
    *out = std::strtol(arg + n, nullptr, 10);
    return true;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        long v = 0;
        // A count of 0 makes the run a pure corpus replay, since the mutation loop never starts.
        if (flag(argv[i], "-runs=", &v)) o.runs = v;
        else if (flag(argv[i], "-max_total_time=", &v)) o.maxSeconds = v;
        else if (flag(argv[i], "-seed=", &v)) o.seed = static_cast<uint64_t>(v);
        else if (flag(argv[i], "-max_len=", &v)) o.maxLen = static_cast<size_t>(v > 0 ? v : 1);
        else if (argv[i][0] == '-') continue;  // other libFuzzer flags mean nothing here
        else o.paths.push_back(argv[i]);
    }
    return o;
}

// A file that cannot be opened yields no bytes and is still run, as an empty input.
Bytes readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> loadCorpus(const Options& o) {
    std::vector<fs::path> files;
    for (const auto& p : o.paths) {
        std::error_code ec;
        // The error_code overloads make a missing path answer false instead of throwing, so it
        // reaches the message below.
        if (fs::is_directory(p, ec)) {
            for (auto& e : fs::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "fuzz: no such corpus: %s (continuing)\n", p.c_str());
        }
    }
    // Directory iteration order is unspecified, and mutation picks corpus entries by index, so the
    // seed only reproduces a run if the order is fixed.
    std::sort(files.begin(), files.end());  // the same order on every machine
    std::vector<Bytes> corpus;
    for (auto& f : files) {
        if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "fuzz: running %s\n", f.c_str());
        Bytes b = readFile(f);
        // Must come before the push_back, which moves the bytes out of b.
        LLVMFuzzerTestOneInput(b.data(), b.size());
        corpus.push_back(std::move(b));
    }
    return corpus;
}

class Mutator {
public:
    // Adding 1 keeps seed 0 usable: it gives state 1, whereas a xorshift state of 0 would stay 0
    // for good.
    Mutator(uint64_t seed, size_t maxLen) : state_(seed * 0x9E3779B97F4A7C15ull + 1), maxLen_(maxLen) {}

    uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Gives 0 to n - 1. For n of 0 it returns 0 without drawing, which avoids a modulo by zero.
    size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }

    Bytes random() {
        // The + 1 makes the upper length reachable: with maxLen 4096 the size is 0 to 256.
        Bytes b(below(std::min<size_t>(maxLen_, 256) + 1));
        for (auto& c : b) c = static_cast<uint8_t>(next());
        return b;
    }

    // Applies one edit in place, chosen from eight; an edit that needs bytes does nothing on an
    // empty input.
    void mutate(Bytes& b, const std::vector<Bytes>& corpus) {
        static const char* tokens[] = {"0", "-1", "1e309", "4294967296", "nan", "\"", "\\", "{", "}", "[", "]",
                                       ",", ":", "<", ">", "</", "\n", "\r\n", "\xff", "\xe4\xbd", "%s", "{{", "}}",
                                       "null", "true", ""};
        switch (below(8)) {
            case 0:  // flip a bit
                if (!b.empty()) b[below(b.size())] ^= static_cast<uint8_t>(1u << below(8));
                break;
            case 1:  // set a byte
                if (!b.empty()) b[below(b.size())] = static_cast<uint8_t>(next());
                break;
            case 2: {  // insert a token
                const char* t = tokens[below(std::size(tokens))];
                b.insert(b.begin() + static_cast<long>(below(b.size() + 1)), t, t + std::strlen(t));
                break;
            }
            case 3: {  // erase a range
                if (b.empty()) break;
                // n cannot run past the end: at 90 in 100 bytes, min(10, 32) limits it to 1 to 10.
                size_t at = below(b.size()), n = 1 + below(std::min<size_t>(b.size() - at, 32));
                b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                break;
            }
            case 4: {  // duplicate a range
                if (b.empty()) break;
                size_t at = below(b.size()), n = 1 + below(std::min<size_t>(b.size() - at, 64));
                // Copied out first because a vector may not insert a range of its own elements.
                Bytes piece(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                b.insert(b.begin() + static_cast<long>(below(b.size() + 1)), piece.begin(), piece.end());
                break;
            }
            case 5:  // truncate
                b.resize(below(b.size() + 1));
                break;
            case 6: {  // splice in part of another input
                if (corpus.empty()) break;
                const Bytes& other = corpus[below(corpus.size())];
                if (other.empty()) break;
                size_t at = below(other.size()), n = 1 + below(other.size() - at);
                // No copy is needed here: main passes a copy of a corpus entry as b, so other is a
                // different vector.
                b.insert(b.begin() + static_cast<long>(below(b.size() + 1)), other.begin() + static_cast<long>(at),
                         other.begin() + static_cast<long>(at + n));
                break;
            }
            // The number goes in at any offset and overwrites nothing: "-0" at offset 1 of "12"
            // gives "1-02".
            default: {  // replace a digit run boundary with an extreme number
                static const char* numbers[] = {"2147483648", "-2147483649", "99999999999999999999", "-0", "0x7f"};
                const char* t = numbers[below(std::size(numbers))];
                size_t at = below(b.size() + 1);
                b.insert(b.begin() + static_cast<long>(at), t, t + std::strlen(t));
                break;
            }
        }
        // Trimming after each edit also cuts down a corpus entry that was over the limit to begin
        // with.
        if (b.size() > maxLen_) b.resize(maxLen_);
    }

private:
    uint64_t state_;
    size_t maxLen_;
};

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    Options o = parse(argc, argv);
    std::vector<Bytes> corpus = loadCorpus(o);
    Mutator m(o.seed, o.maxLen);
    const std::string lastInput = fs::path(argv[0]).filename().string() + ".last-input";
    // Taken after the corpus replay, so only mutated runs use up the time. With no limit set it
    // has already passed, hence the maxSeconds > 0 test in the loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.maxSeconds);
    long ran = 0;
    for (; ran < o.runs; ++ran) {
        if (o.maxSeconds > 0 && std::chrono::steady_clock::now() >= deadline) break;
        // About one input in eight starts from random bytes even when there is a corpus.
        Bytes input = corpus.empty() || m.below(8) == 0 ? m.random() : corpus[m.below(corpus.size())];
        for (size_t k = 1 + m.below(6); k > 0; --k) m.mutate(input, corpus);
        {
            // The inner block closes the stream, and so flushes it, before the target runs;
            // otherwise a crash could lose the buffered bytes.
            std::ofstream last(lastInput, std::ios::binary | std::ios::trunc);
            last.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("fuzz: %zu corpus inputs and %ld mutated inputs ran without a crash\n", corpus.size(), ran);
    return 0;
}
