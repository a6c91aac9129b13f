// Pictures are outside input: whatever bytes a .png or .pvr.ccz holds, probing and decoding must
// neither crash nor allocate without bound; a success must describe the pixels it returns.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietLogsOnce();
    std::vector<uint8_t> bytes(data, data + size);
    // The format follows the magic, as a file's name would tell it.
    eng::ImageFormat format = size >= 4 && data[0] == 'C' ? eng::ImageFormat::PvrCcz : eng::ImageFormat::Png;
    eng::ImageInfo info = eng::probeImage(bytes, format);
    eng::Image img;
    std::string error;
    if (eng::decodeImage(bytes, format, img, error)) {
        if (img.rgba.size() != static_cast<std::size_t>(img.width) * img.height * 4) std::abort();
        if (info.ok && (info.width != img.width || info.height != img.height)) std::abort();
    }
    return 0;
}
