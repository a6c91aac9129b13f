// assetgen: builds every generated game asset from the committed manifest.
//
//   assetgen --manifest assets/manifest --tables assets --out build/assets --font FONT [--jobs N] [--stamp FILE]
#include <sched.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssetFiles.h"
#include "Fonts.h"
#include "Looks.h"
#include "Manifest.h"
#include "Particles.h"
#include "Sheet.h"
#include "Skeletons.h"
#include "Sounds.h"
#include "Text.h"

namespace {

struct Options {
    std::string manifest, tables, out, font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", stamp;
    int jobs = 0;
    bool verbose = false;  // report what was written, not only what failed
};

int usableCpus() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 2;
}

std::vector<std::string> listFiles(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every text a bitmap font must draw: the collected texts, every cell of the committed tables and
// every string of the committed layouts.
std::vector<std::string> collectTexts(const Options& o) {
    std::vector<std::string> texts;
    for (const auto& path : gen::manifestFiles(o.manifest, "texts")) {
        auto t = gen::readTextFile(path);
        if (!t) continue;
        std::string line;
        for (char c : *t) {
            if (c == '\n') {
                if (line.empty() || line[0] != '#') texts.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        texts.push_back(line);
    }
    for (const auto& csv : listFiles(o.tables, ".csv"))
        if (auto t = gen::readTextFile(csv)) texts.push_back(*t);
    for (const auto& layout : listFiles(o.tables + "/layouts", ".json"))  // captions placed by layouts
        if (auto t = gen::readTextFile(layout)) texts.push_back(*t);
    return texts;
}

// Returns the names of the files written, so that no later page can take one of them.
std::set<std::string> writePictures(const gen::PictureManifest& m, gen::Text& text, const std::string& out) {
    // Sheets of one swap group (the bubble sheets) replace each other and may share names; any
    // other repeat would be dropped from the cache when one of the sheets is unloaded.
    std::map<std::string, std::string> owner;  // frame name -> swap group or sheet name
    std::set<std::string> written;
    for (const auto& sheet : m.sheets) {
        std::vector<gen::PackedFrame> frames;
        std::set<std::string> inSheet;
        for (const auto& e : sheet.frames) {
            std::string group = e.line.get("swap", sheet.name);
            auto [it, fresh] = owner.emplace(e.name, group);
            if (!inSheet.insert(e.name).second || (!fresh && it->second != group))
                throw gen::ManifestError(e.line.where() + ": frame " + e.name + " is already in another sheet");
            frames.push_back({e.name, gen::drawPicture(e, text), 0, 0});
        }
        auto [w, h] = gen::pack(frames, sheet.pvr ? 1024 : 2048);
        gen::Canvas tex = gen::compose(frames, w, h);
        std::string texName = sheet.name + (sheet.pvr ? ".pvr.ccz" : ".png");
        bool ok = sheet.pvr ? gen::writePvrCcz(out + "/" + texName, w, h, tex.premultipliedBytes())
                            : gen::writePng(out + "/" + texName, w, h, tex.straightBytes());
        if (!ok) throw gen::ManifestError("cannot write " + texName);
        std::ofstream(out + "/" + sheet.name + ".plist", std::ios::binary) << gen::sheetPlist(frames, texName, w, h);
        written.insert(texName);
    }
    std::set<std::string> fileNames;
    for (const auto& e : m.files) {
        if (!fileNames.insert(e.name).second) throw gen::ManifestError(e.line.where() + ": file " + e.name + " listed twice");
        gen::Canvas c = gen::drawPicture(e, text);
        if (!gen::writePng(out + "/" + e.name, c.width(), c.height(), c.straightBytes()))
            throw gen::ManifestError("cannot write " + e.name);
        written.insert(e.name);
    }
    return written;
}

// Files of an earlier run whose entry has left the manifest would let the asset check pass on
// stale files: anything not written by this run (and not a cached sound of it) goes.
void removeStale(const std::string& out, std::filesystem::file_time_type start, const std::vector<gen::SoundJob>& sounds,
                 bool verbose) {
    std::set<std::string> keep;
    for (const auto& s : sounds) keep.insert(s.file);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(out, ec)) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name[0] == '.' || keep.count(name)) continue;
        if (e.last_write_time(ec) < start) {
            std::filesystem::remove(e.path(), ec);
            if (verbose) std::printf("assetgen: removed %s (no longer in the manifest)\n", name.c_str());
        }
    }
}

int generate(const Options& o) {
    auto t0 = std::chrono::steady_clock::now();
    // A second of slack for file systems that keep whole seconds.
    auto started = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
    ::mkdir(o.out.c_str(), 0755);
    int jobs = o.jobs > 0 ? o.jobs : usableCpus();

    // Sounds run in the background (external processes) while pictures are drawn here.
    auto soundJobs = gen::parseSounds(gen::readManifest(o.manifest, "sounds"), o.out);
    auto sounds = std::async(std::launch::async, [&] { return gen::runSounds(soundJobs, o.out, std::max(1, jobs - 1)); });

    gen::Text text(o.font);
    auto pictures = gen::parsePictures(gen::readManifest(o.manifest, "pictures"));
    const std::set<std::string> pictureFiles = writePictures(pictures, text, o.out);

    auto fonts = gen::parseFonts(gen::readManifest(o.manifest, "fonts"), collectTexts(o));
    for (const auto& f : fonts.fonts) {
        auto missing = gen::writeBitmapFont(f, text, o.out);
        if (!missing.empty()) std::cerr << "assetgen: font " << f.name << " lacks " << missing.size() << " characters\n";
    }
    for (const auto& d : fonts.digits) gen::writeDigitAtlas(d, text, o.out);

    gen::writeSkeletons(gen::readManifest(o.manifest, "skeletons"), text, o.out, pictureFiles);
    gen::writeParticles(gen::readManifest(o.manifest, "particles"), o.out);

    auto soundErrors = sounds.get();
    for (auto& e : soundErrors) std::cerr << "assetgen: " << e << "\n";
    if (!soundErrors.empty()) return 1;
    removeStale(o.out, started, soundJobs, o.verbose);

    if (!o.stamp.empty()) std::ofstream(o.stamp) << "ok\n";
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (o.verbose) std::printf("assetgen: wrote assets to %s in %.1f s\n", o.out.c_str(), secs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "assetgen: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--manifest") o.manifest = next();
        else if (a == "--tables") o.tables = next();
        else if (a == "--out") o.out = next();
        else if (a == "--font") o.font = next();
        else if (a == "--stamp") o.stamp = next();
        else if (a == "--jobs") o.jobs = std::atoi(next().c_str());
        else if (a == "--verbose") o.verbose = true;
        else {
            std::cerr << "assetgen: unknown argument " << a << "\n";
            return 2;
        }
    }
    try {
        if (o.manifest.empty() || o.out.empty()) {
            std::cerr << "usage: assetgen --manifest DIR --tables DIR --out DIR [--font FILE] [--jobs N] [--stamp FILE] [--verbose]\n";
            return 2;
        }
        return generate(o);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
}
