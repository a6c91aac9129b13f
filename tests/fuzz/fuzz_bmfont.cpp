// Bitmap fonts (.fnt text) are outside input: any text must parse or be refused, and glyph and
// kerning lookups on what parsed must be safe.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/label/BitmapFont.h"
#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietLogsOnce();
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::BitmapFont font;
    std::string error;
    if (font.parse(text, error)) {
        if (font.lineHeight() <= 0 || font.glyphCount() == 0) std::abort();
        for (char32_t c : {U'A', U'?', U' ', U'泡', U'\0'}) {
            if (const eng::BMGlyph* g = font.glyph(c))
                if (g->width < 0 || g->height < 0) std::abort();
            font.kerning(c, U'A');
        }
    }
    return 0;
}
