// The saved profile is outside input: whatever bytes the database file holds, opening the store must
// neither crash nor lose the ability to save (a damaged file is moved aside and a fresh one used).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/services/KeyValueStore.h"
#include "FuzzQuiet.h"

namespace fs = std::filesystem;

namespace {

// Never destroyed: the exit handler that removes the directory still needs its name.
const std::string& workDir() {
    static const std::string* dir = [] {
        // Memory-backed when the machine has it: every input syncs the file several times.
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* d = new std::string((base / ("bubble-fuzz-kvstore-" + std::to_string(getpid()))).string());
        fs::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workDir(), ec);
        });
        // Damage is expected here: quiet unless asked.
        fuzzing::quietLogsOnce();
        return d;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = workDir();
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    const std::string path = dir + "/store.sqlite";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::KeyValueStore* s = eng::KeyValueStore::openAt(path);
    s->getIntegerForKey("level", 0);
    s->getFloatForKey("money", 0);
    s->getBoolForKey("music", true);
    s->getStringForKey("nickname", "");
    s->setStringForKey("nickname", "after");
    // The directory takes writes, so whatever the file held, the store saves.
    if (!s->persistent() || !s->flush()) std::abort();
    eng::KeyValueStore::close();
    // Whatever the file held, a flushed write is on disk afterwards.
    if (eng::KeyValueStore::openAt(path)->getStringForKey("nickname", "") != "after") std::abort();
    eng::KeyValueStore::close();
    return 0;
}
