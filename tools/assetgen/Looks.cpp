/*
 * Paints the picture that one manifest line describes. drawPicture creates a canvas of the entry's
 * size, finds the look function by name in a static map and lets it read its options from the line
 * and paint in layers, later shapes covering earlier ones. Small helpers read colours, check glyph
 * names and build caption styles, turning bad values into a ManifestError that carries the line's
 * position. Scattered decoration comes from generators whose seeds are constants or derived from
 * the entry, so a rebuild does not reshuffle it.
 */
#include "Looks.h"

#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "Glyphs.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265f;
const RGBA kWhite{1, 1, 1, 1};

// The default goes through the same parser as the line's own value, so it may be a colour name or
// a hex string. The parser's exception knows nothing of the manifest; it is rethrown here with the
// line's position in front.
RGBA colourOf(const Line& l, const std::string& key, const std::string& def) {
    try {
        return parseColour(l.get(key, def));
    } catch (const std::exception& e) {
        throw ManifestError(l.where() + ": " + e.what());
    }
}

// Run before drawGlyph so that a misspelt name is reported with its manifest line. "none" and an
// empty name pass, as they draw nothing.
void checkGlyph(const Line& l, const std::string& g) {
    if (!hasGlyph(g)) throw ManifestError(l.where() + ": unknown glyph '" + g + "'");
}

// Size and colours passed in are only defaults; the keys on the line win. A look that draws two
// texts calls this twice on one line, so textsize, textcolour and outline then apply to both
// texts.
TextStyle captionStyle(const Line& l, int defSize, const std::string& fill = "#ffffff", const std::string& outline = "#00000099") {
    TextStyle st;
    st.size = l.getInt("textsize", defSize);
    st.fill = colourOf(l, "textcolour", fill);
    st.outline = colourOf(l, "outline", outline);
    // The default outline grows with the text but never falls below 1.5: size 36 gives 3, size 12
    // would give 1 and gets 1.5.
    st.outlineWidth = l.getFloat("outlinewidth", std::max(1.5f, st.size / 12.f));
    return st;
}

// --- bubbles ---------------------------------------------------------------------------------------

void lookBall(Canvas& c, const PictureEntry& e, Text&) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    Vec centre{w / 2, h / 2};
    // Fits the shorter side and stays 1.5 pixels clear of the edge, so the ball's soft rim is not
    // cut off.
    float r = std::min(w, h) / 2 - 1.5f;
    std::string style = l.get("style", "plain");
    RGBA col = colourOf(l, "colour", "grey");
    std::string glyph = l.get("glyph", "none");
    checkGlyph(l, glyph);
    int variant = l.getInt("variant", 1);  // sheet-wide variation of the shading

    // The trail is laid from its far end: i = 4 is a circle 0.48 r below the centre with radius
    // 0.76 r, and i = 1 lies 0.12 r below with 0.94 r. Their faint layers add up towards the ball,
    // which is painted last. The trail hangs below because the ball is seen moving up.
    if (style == "flying") {
        // motion streak behind the ball (ammunition in flight)
        for (int i = 4; i >= 1; --i)
            c.circle({centre.x, centre.y + i * r * 0.12f}, r * (1 - i * 0.06f), solid(withAlpha(lighter(col, 0.5f), 0.12f)));
        c.ball(centre, r * 0.86f, col);
        c.ring(centre, r * 0.86f, 2.5f, solid(withAlpha(kWhite, 0.8f)));
    } else if (style == "glass") {
        // Both gradient colours are translucent, so the background shows through the middle while
        // the ring and highlight stay nearly opaque.
        c.circle(centre, r, radialGradient({centre.x - r * 0.3f, centre.y - r * 0.3f}, r * 1.4f, withAlpha(lighter(col, 0.6f), 0.35f),
                                           withAlpha(col, 0.65f)));
        c.ring(centre, r - 1.5f, 3, solid(withAlpha(lighter(col, 0.5f), 0.95f)));
        c.ellipse({centre.x - r * 0.33f, centre.y - r * 0.42f}, r * 0.3f, r * 0.17f, solid(withAlpha(kWhite, 0.85f)), -30);
    } else if (style == "stone") {
        // Read a second time because this style falls back to "stone", not to the grey that col
        // falls back to.
        RGBA s = colourOf(l, "colour", "stone");
        c.circle(centre, r, solid(darker(s, 0.5f)));
        c.circle(centre, r - 2, radialGradient({centre.x - r * 0.3f, centre.y - r * 0.35f}, r * 1.5f, lighter(s, 0.35f), darker(s, 0.3f)));
        // Seeded from the length of the name, so equally long names get identical speckles and a
        // ball keeps its pattern from build to build.
        std::mt19937 rng(static_cast<unsigned>(e.name.size() * 131));
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        for (int i = 0; i < 6; ++i) c.circle({centre.x + u(rng) * r * 1.3f, centre.y + u(rng) * r * 1.3f}, r * 0.1f, solid(withAlpha(darker(s, 0.35f), 0.7f)));
        int cracks = l.getInt("cracks", 0);  // more hits taken -> more cracks
        // Crack i starts at 40 + 115 i degrees, that is 40, 155, 270 and so on, and runs from 0.9
        // r at the rim over a bend at 0.45 r to 0.1 r near the centre. The angles do not depend on
        // the total, so a picture with one more crack keeps all the earlier ones in place.
        for (int i = 0; i < cracks; ++i) {
            float a = (40.f + i * 115.f) * kPi / 180;
            Vec p0{centre.x + std::cos(a) * r * 0.9f, centre.y + std::sin(a) * r * 0.9f};
            Vec p1{centre.x + std::cos(a + 0.4f) * r * 0.45f, centre.y + std::sin(a + 0.4f) * r * 0.45f};
            Vec p2{centre.x + std::cos(a - 0.3f) * r * 0.1f, centre.y + std::sin(a - 0.3f) * r * 0.1f};
            c.line(p0, p1, 2.6f, solid(rgb(40, 35, 30)));
            c.line(p1, p2, 2.2f, solid(rgb(40, 35, 30)));
        }
    } else if (style == "metal") {
        c.circle(centre, r, solid(rgb(70, 75, 85)));
        // The gradient from near white at the top to dark grey at the bottom makes the metallic
        // look. This style ignores the line's colour.
        c.circle(centre, r - 1.5f, linearGradient({0, centre.y - r}, rgb(245, 248, 252), {0, centre.y + r}, rgb(95, 100, 115)));
        c.ring(centre, r * 0.62f, r * 0.08f, solid(withAlpha(kWhite, 0.5f)));
        c.ellipse({centre.x - r * 0.3f, centre.y - r * 0.45f}, r * 0.36f, r * 0.14f, solid(withAlpha(kWhite, 0.9f)), -20);
    } else if (style == "rainbow") {
        const RGBA bands[] = {rgb(235, 50, 50), rgb(255, 150, 30), rgb(255, 225, 40), rgb(70, 200, 70), rgb(50, 140, 240), rgb(150, 70, 220)};
        c.circle(centre, r, solid(rgb(90, 60, 120)));
        for (int i = 0; i < 6; ++i) {
            // The six stripes divide the height 2 r - 3. With r = 30 that is 57, so each is 9.5
            // high and the first starts 28.5 above the centre. The extra 0.6 of height makes
            // neighbours overlap and hides the seam.
            float y0 = centre.y - r + 1.5f + i * (2 * r - 3) / 6;
            // Each stripe gets a canvas of its own so that trimming it to the circle cannot touch
            // what is already on the picture.
            Canvas band(e.width, e.height);
            band.roundRect(0, y0, w, (2 * r - 3) / 6 + 0.6f, 0, solid(bands[i]));
            // clip the band to the ball
            for (int y = 0; y < e.height; ++y)
                for (int x = 0; x < e.width; ++x) {
                    float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
                    // Coverage falls from 1 to 0 over one pixel around the radius r - 1.5, which
                    // gives a smooth edge. With r = 30 a pixel at distance 28 keeps everything,
                    // one at 28.5 half, and one at 29 or more nothing. Distances are taken from
                    // pixel centres, hence the added 0.5 in dx and dy.
                    float cov = std::clamp(r - 1.5f - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
                    float* p = band.px(x, y);
                    for (int k = 0; k < 4; ++k) p[k] *= cov;
                }
            c.draw(band, 0, 0);
        }
        c.ellipse({centre.x - r * 0.33f, centre.y - r * 0.42f}, r * 0.32f, r * 0.18f, solid(withAlpha(kWhite, 0.7f)), -30);
    } else {
        // Taken by "plain" and "glow", and by any style name the branches above do not recognise;
        // no error is raised for an unknown style.
        c.ball(centre, r, col);
        if (variant > 1) {  // sheets 02..06: a faint pattern ring so each sheet is recognisable
            // The ring gets stronger with the number: an alpha of 0.35 for variant 2 and 0.55 for
            // variant 6. Variant 1 has none, and the other styles do not use the variant.
            c.ring(centre, r * 0.78f, 1.4f, solid(withAlpha(lighter(col, 0.6f), 0.25f + 0.05f * variant)));
        }
        if (style == "glow") {  // the "second look" of a cleared bubble flying to the car
            c.ring(centre, r - 1, 3.5f, solid(withAlpha(rgb(255, 255, 200), 0.95f)));
            c.star({centre.x + r * 0.35f, centre.y - r * 0.35f}, r * 0.3f, r * 0.1f, 4, solid(kWhite), 0);
        }
    }
    // Comes after every style's own painting and before the glyph, so the small ball lies on the
    // shell and a glyph lies on the ball.
    if (l.get("inner") != "") {  // a small coloured bubble inside (colour-changing shell)
        c.ball(centre, r * 0.5f, colourOf(l, "inner", "red"));
    }
    // The glyph box is a share of the ball's diameter: r = 30 with the default 0.78 gives 46.8
    // pixels.
    float gs = r * 2 * l.getFloat("glyphscale", 0.78f);
    drawGlyph(c, glyph, centre.x, centre.y, gs, colourOf(l, "glyphcolour", "#ffffff"));
}

// --- UI --------------------------------------------------------------------------------------------

void lookButton(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    RGBA col = colourOf(l, "colour", "green");
    float rad = l.getFloat("radius", std::min(w, h) * 0.3f);
    // Three stacked plates give the raised look. With h = 60 the darkest covers y = 2 to 60, the
    // middle one 1 to 57 and the face 3 to 55, so the lower edges stay visible as a thick rim. The
    // pale strip on the upper part is the shine.
    c.roundRect(1, 2, w - 2, h - 2, rad, solid(withAlpha(darker(col, 0.6f), 1)));
    c.roundRect(1, 1, w - 2, h - 4, rad, solid(darker(col, 0.35f)));
    c.roundRect(3, 3, w - 6, h - 8, rad - 2, linearGradient({0, 3}, lighter(col, 0.35f), {0, h - 5}, col));
    c.roundRect(w * 0.12f, 5, w * 0.76f, (h - 8) * 0.32f, rad * 0.6f, solid(withAlpha(kWhite, 0.28f)));
    std::string glyph = l.get("glyph", "none");
    checkGlyph(l, glyph);
    std::string caption = l.get("text");
    float gx = w / 2;
    if (glyph != "none") {
        // With a caption the glyph moves to the left. For w = 200 and h = 60 its size is 42 and
        // its centre 42 * 0.7 + 4 = 33.4; without a caption it stays in the middle at 100.
        float gs = std::min(h * 0.7f, w * 0.5f);
        gx = caption.empty() ? w / 2 : gs * 0.7f + 4;
        drawGlyph(c, glyph, gx, h / 2 - 1, gs, colourOf(l, "glyphcolour", "#ffffff"));
    }
    if (!caption.empty()) {
        TextStyle st = captionStyle(l, static_cast<int>(h * 0.42f), "#ffffff", "#000000a0");
        // textleft keeps room on the left for what the game lays over the button (a countdown).
        float left = glyph != "none" ? gx * 2 - 4 : l.getFloat("textleft", 0);
        // The caption is centred in what remains to the right of the glyph. In the 200 by 60 case
        // left is 33.4 * 2 - 4 = 62.8, so the text is centred at 131.4 and has 127.2 pixels to fit
        // in.
        text.drawCentred(c, caption, (left + w) / 2, h / 2 - 1, st, w - left - 10);
    }
}

void lookIcon(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    std::string shape = l.get("shape", "circle");
    RGBA col = colourOf(l, "colour", "blue");
    std::string caption = l.get("text");
    // Text goes below the shape by default when a glyph is named too, as both would otherwise
    // compete for the middle. Without a glyph the text is placed on the shape itself, even if the
    // line asks for "below". Any other value of the caption key keeps it on the shape.
    bool captionBelow = l.get("caption", caption.empty() ? "" : "below") == "below" && !l.get("glyph").empty();
    // For a picture 100 high with its caption below, the shape gets the top 80 pixels and the text
    // is centred at 88.
    float bodyH = captionBelow ? h * 0.8f : h;
    Vec centre{w / 2, bodyH / 2};
    float r = std::min(w, bodyH) / 2 - 2;
    if (shape == "circle") {
        c.circle(centre, r, solid(darker(col, 0.45f)));
        c.circle(centre, r - 2.5f, radialGradient({centre.x - r * 0.3f, centre.y - r * 0.4f}, r * 1.6f, lighter(col, 0.45f), col));
    } else if (shape == "rrect") {
        c.roundRect(1, 1, w - 2, bodyH - 2, std::min(w, bodyH) * 0.22f, solid(darker(col, 0.45f)));
        c.roundRect(3.5f, 3.5f, w - 7, bodyH - 7, std::min(w, bodyH) * 0.2f, linearGradient({0, 0}, lighter(col, 0.4f), {0, bodyH}, col));
    } else if (shape == "burst") {
        c.star(centre, r, r * 0.78f, 14, solid(darker(col, 0.4f)));
        c.star(centre, r - 2.5f, r * 0.74f, 14, solid(col));
    } else if (shape == "starshape") {
        // With a point at the top, a five-pointed star reaches r above its centre but only about
        // 0.81 r below it. Shifting it down by 0.06 r makes it look centred.
        c.star({centre.x, centre.y + r * 0.06f}, r, r * 0.45f, 5, solid(darker(col, 0.4f)));
        c.star({centre.x, centre.y + r * 0.06f}, r - 3, r * 0.42f, 5, solid(col));
    } else if (shape == "tag") {
        c.roundRect(1, 1, w - 2, bodyH - 2, 6, solid(darker(col, 0.4f)));
        c.roundRect(3, 3, w - 6, bodyH - 6, 5, solid(col));
    } else if (shape != "none") {
        // "none" is a legal shape that leaves the background empty; any other unknown word stops
        // here with the line's position.
        throw ManifestError(l.where() + ": unknown shape '" + shape + "'");
    }
    std::string glyph = l.get("glyph", "none");
    checkGlyph(l, glyph);
    // Without a shape around it the glyph may fill nearly the whole picture (0.95); on a shape it
    // shrinks to 0.66 to leave a margin. The line's glyphscale overrides both.
    float gs = std::min(w, bodyH) * l.getFloat("glyphscale", shape == "none" ? 0.95f : 0.66f);
    drawGlyph(c, glyph, centre.x, centre.y, gs, colourOf(l, "glyphcolour", "#ffffff"));
    if (!caption.empty()) {
        TextStyle st = captionStyle(l, static_cast<int>(captionBelow ? h * 0.2f : std::min(w, h) * 0.42f));
        if (captionBelow)
            text.drawCentred(c, caption, w / 2, h - h * 0.12f, st, w);
        else  // texty moves the caption up to leave room for a number the game lays over the badge
            text.drawCentred(c, caption, w / 2, h * l.getFloat("texty", 0.5f), st, w - 6);
    }
}

void lookPanel(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    RGBA col = colourOf(l, "colour", "#fff4dc");
    RGBA border = colourOf(l, "border", "#b06a2a");
    // A quarter of the shorter side, but at most 24, so large panels do not become too round: 60
    // high gives 15, 200 high gives 24. The border takes 5 percent of the shorter side and at
    // least 2 pixels.
    float rad = l.getFloat("radius", std::min(24.f, std::min(w, h) * 0.25f));
    float bw = l.getFloat("borderwidth", std::max(2.f, std::min(w, h) * 0.05f));
    std::string style = l.get("style", "plain");
    // Only speech bubbles give up height for a tail. At h = 100 the tail takes 22 and the body 78;
    // from about 110 upwards the tail stays at 24. Everything below measures the body by bodyH, so
    // texts are centred in the bubble and not in the whole picture.
    float tail = style == "speech" ? std::min(h * 0.22f, 24.f) : 0;
    float bodyH = h - tail;
    c.roundRect(0, 0, w, bodyH, rad, solid(border));
    // The inner radius is the outer one less the border width, which keeps the border equally
    // thick round the corners. The lower limit of 1 covers borders wider than the radius.
    c.roundRect(bw, bw, w - 2 * bw, bodyH - 2 * bw, std::max(1.f, rad - bw), linearGradient({0, 0}, lighter(col, 0.2f), {0, bodyH}, col));
    if (tail > 0) {
        // The tail is a border-coloured triangle with a smaller one in the panel colour inside it.
        // The inner one begins at bodyH - 2 * bw, above the border line, and so paints out the
        // border where the tail joins and opens the bubble into the tail. The order of the two
        // cannot be swapped.
        c.polygon({{w * 0.22f, bodyH - bw - 1}, {w * 0.36f, bodyH - bw - 1}, {w * 0.18f, h - 1}}, solid(border));
        c.polygon({{w * 0.24f, bodyH - bw * 2}, {w * 0.33f, bodyH - bw * 2}, {w * 0.2f, h - bw * 2.2f}}, solid(col));
    }
    if (style == "bar" || style == "slot") {
        c.roundRect(bw * 2, bw * 2, w - 4 * bw, (bodyH - 4 * bw) * 0.4f, std::max(1.f, rad - 2 * bw), solid(withAlpha(kWhite, 0.18f)));
    }
    std::string title = l.get("title");
    if (!title.empty()) {
        TextStyle st = captionStyle(l, static_cast<int>(std::min(34.f, h * 0.12f)), "#ffe27a", "#7a3a10");
        // The position comes from the default title size, not from st.size, so a textsize key
        // enlarges the title without moving its centre.
        text.drawCentred(c, title, w / 2, std::min(34.f, h * 0.12f) + bw + 4, st, w - 20);
    }
    std::string caption = l.get("text");
    if (!caption.empty()) {
        // The default outline ends in alpha 00 and is therefore invisible; an outline key on the
        // line brings it out. Size follows the body height up to a limit of 30.
        TextStyle st = captionStyle(l, static_cast<int>(std::min(30.f, bodyH * 0.32f)), "#5a3210", "#ffffff00");
        text.drawCentred(c, caption, w / 2, bodyH / 2, st, w - 16);
    }
}

void lookText(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    TextStyle st = captionStyle(l, static_cast<int>(e.height * 0.7f), "#ffe040", "#7a2a00");
    // Replaces the width that captionStyle chose with a heavier default, a tenth of the size
    // instead of a twelfth: size 60 gives 6 rather than 5. The key is read again so that a value
    // on the line still wins.
    st.outlineWidth = l.getFloat("outlinewidth", std::max(2.f, st.size / 10.f));
    st.shadow = true;
    // A line without text shows a question mark, which makes the omission visible in the built
    // picture.
    text.drawCentred(c, l.get("text", "?"), e.width / 2.f, e.height / 2.f, st, static_cast<float>(e.width) - 4);
}

void lookGlow(Canvas& c, const PictureEntry& e, Text&) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    RGBA col = colourOf(l, "colour", "#fff2a0");
    std::string shape = l.get("shape", "radial");
    if (shape == "radial") {
        c.ellipse({w / 2, h / 2}, w / 2, h / 2, radialGradient({w / 2, h / 2}, std::min(w, h) / 2, withAlpha(col, 0.95f), withAlpha(col, 0.f)));
    } else if (shape == "ring") {
        float r = std::min(w, h) / 2;
        // Six faint rings with one radius and widths from 0.36 r down to 0.11 r lie on top of each
        // other. All six overlap on the centre line and only the widest reaches the outside, so
        // the sum fades softly to both sides.
        for (int i = 0; i < 6; ++i) c.ring({w / 2, h / 2}, r * 0.78f, r * (0.36f - i * 0.05f), solid(withAlpha(col, 0.16f)));
        c.ring({w / 2, h / 2}, r * 0.78f, 2.5f, solid(withAlpha(lighter(col, 0.5f), 0.9f)));
    } else if (shape == "rays") {
        float r = std::min(w, h) / 2;
        for (int i = 0; i < 12; ++i) {
            // Twelve rays, one every 30 degrees and 12 degrees wide, which leaves gaps of 18. Ray
            // 1 covers 30 to 42 degrees.
            float a0 = (i * 30.f) * kPi / 180, a1 = (i * 30.f + 12) * kPi / 180;
            c.polygon({{w / 2, h / 2}, {w / 2 + r * std::cos(a0), h / 2 + r * std::sin(a0)}, {w / 2 + r * std::cos(a1), h / 2 + r * std::sin(a1)}},
                      radialGradient({w / 2, h / 2}, r, withAlpha(col, 0.8f), withAlpha(col, 0)));
        }
        // Covers the point where the ray tips run together and fades into the rays' colour.
        c.circle({w / 2, h / 2}, r * 0.35f, radialGradient({w / 2, h / 2}, r * 0.35f, withAlpha(kWhite, 0.9f), withAlpha(col, 0)));
    } else if (shape == "strip") {  // diagonal shine
        // t is 0 in the middle and 1 at the left and right edges; the alpha falls off as a
        // parabola from 0.85. A quarter of the way in, t is 0.5 and the alpha 0.85 * 0.75 = 0.64.
        // Only x counts, so the band in the picture is upright.
        c.fill([&](float x, float) {
            float t = std::fabs(x / w - 0.5f) * 2;
            return withAlpha(col, std::max(0.f, 0.85f * (1 - t * t)));
        });
    } else if (shape == "beam") {  // horizontal beam, bright core
        // t below 0.25 is the middle quarter of the height and gives the white core. The colour
        // takes over there at 0.9 * 0.75 = 0.675 and fades to nothing at the top and bottom edges.
        c.fill([&](float, float y) {
            float t = std::fabs(y / h - 0.5f) * 2;
            return t < 0.25f ? withAlpha(kWhite, 0.95f) : withAlpha(col, std::max(0.f, 0.9f * (1 - t)));
        });
    } else if (shape == "vignette") {  // clear centre, coloured edges (full-screen flashes)
        // Dividing by 1.41 brings the corners to a distance of about 1 for any aspect ratio. Up to
        // 0.35 the picture is clear. The middle of a side lies at 0.71 and gets (0.71 - 0.35) /
        // 0.65 * 0.9, about half opaque; the corners reach 0.9.
        c.fill([&](float x, float y) {
            float dx = (x / w - 0.5f) * 2, dy = (y / h - 0.5f) * 2;
            float d = std::sqrt(dx * dx + dy * dy) / 1.41f;
            return withAlpha(col, std::clamp((d - 0.35f) / 0.65f, 0.f, 1.f) * 0.9f);
        });
    } else if (shape == "dashes") {  // dotted aim/warning line
        // Dashes are 1.4 h long and start every 2.5 h, so the gaps are 1.1 h: for h = 10, 14 on
        // and 11 off. The loop only tests where a dash starts, so the last one may run past the
        // right edge.
        for (float x = 2; x < w; x += h * 2.5f) c.roundRect(x, 0, h * 1.4f, h, h / 2, solid(col));
    } else {
        throw ManifestError(l.where() + ": unknown glow shape '" + shape + "'");
    }
}

void lookBar(Canvas& c, const PictureEntry& e, Text&) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    RGBA col = colourOf(l, "colour", "green");
    float rad = std::min(w, h) / 2;
    // One look supplies both halves of a progress bar: with style=frame the empty trough,
    // otherwise the coloured filling. The early return keeps the filling out of the frame picture.
    if (l.get("style") == "frame") {
        c.roundRect(0, 0, w, h, rad, solid(darker(col, 0.55f)));
        c.roundRect(3, 3, w - 6, h - 6, rad - 3, solid(rgb(30, 30, 36, 220)));
        std::string glyph = l.get("glyph", "none");
        checkGlyph(l, glyph);
        // The glyph sits in a round badge as high as the bar, at its left end. It covers the first
        // h pixels of the trough.
        if (glyph != "none") {
            c.circle({h / 2, h / 2}, h / 2, solid(darker(col, 0.4f)));
            drawGlyph(c, glyph, h / 2, h / 2, h * 0.8f, kWhite);
        }
        return;
    }
    c.roundRect(0, 0, w, h, rad, solid(darker(col, 0.3f)));
    c.roundRect(1.5f, 1.5f, w - 3, h - 3, rad - 1.5f, linearGradient({0, 0}, lighter(col, 0.45f), {0, h}, col));
    c.roundRect(3, 2.5f, w - 6, (h - 4) * 0.35f, rad * 0.5f, solid(withAlpha(kWhite, 0.35f)));
}

void lookBackdrop(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    c.fill(linearGradient({0, 0}, colourOf(l, "top", "sky"), {0, h}, colourOf(l, "bottom", "#d8f0ff")));
    if (l.get("grass") == "1") {
        // Above 82 percent of the height the function returns a transparent colour, so the sky
        // gradient remains; this counts on fill blending over what is already there.
        c.fill([&](float, float y) { return y > h * 0.82f ? rgb(80, 160, 60) : RGBA{0, 0, 0, 0}; });
        // A constant seed: every grassy backdrop of the same size has the same blades.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        // One blade for every 6 pixels of width, so the density stays the same: 600 wide gives 100
        // blades.
        for (int i = 0; i < static_cast<int>(w / 6); ++i) {
            float x = u(rng) * w, y = h * 0.82f;
            // Each blade starts 4 pixels below the grass line, leans up to 4 pixels to either side
            // and ends 6 to 18 above it. The green value varies from 140 to 199.
            c.line({x, y + 4}, {x + (u(rng) - 0.5f) * 8, y - 6 - u(rng) * 12}, 3, solid(rgb(60, 140 + static_cast<int>(u(rng) * 60), 50)));
        }
    }
    std::string caption = l.get("text");
    if (!caption.empty()) text.drawCentred(c, caption, w / 2, h / 2, captionStyle(l, static_cast<int>(h * 0.2f)), w - 10);
}

// A road seen from the side: sky, distant hills, verge, asphalt with lane marks; each variant its
// own palette and skyline so the ten stages differ.
void lookRoad(Canvas& c, const PictureEntry& e, Text&) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    int v = l.getInt("variant", 1);
    static const char* skies[][2] = {{"#8fd3ff", "#e8f7ff"}, {"#ffb36b", "#ffe6c2"}, {"#6aa9e8", "#cfe8ff"}, {"#3a3f7a", "#8a7fb8"},
                                     {"#9fe0c8", "#eafff6"}, {"#c9a0e8", "#f4e6ff"}, {"#e86a5a", "#ffd0a0"}, {"#1e2a4a", "#4a5a8a"},
                                     {"#b0b8c0", "#e8ecef"}, {"#402030", "#a05060"}};
    static const char* grounds[] = {"#6cbf4a", "#c9a050", "#58a848", "#4a6a40", "#7ac080", "#8a7ab0", "#a87048", "#3a5040", "#9aa4a0", "#6a3a40"};
    // Variants count from 1 and the ten palettes repeat, so variant 11 has the colours of variant
    // 1. Its skyline still differs, because the seed below uses the full number.
    const auto& sky = skies[(v - 1) % 10];
    RGBA ground = parseColour(grounds[(v - 1) % 10]);
    if (l.get("boost") == "1") {
        c.fill(linearGradient({0, 0}, rgb(255, 120, 40), {0, h}, rgb(255, 230, 120)));
    } else {
        // The sky gradient ends at 0.6 h, just below the horizon at 0.58 h, so its whole range of
        // colours can be seen.
        c.fill(linearGradient({0, 0}, parseColour(sky[0]), {0, h * 0.6f}, parseColour(sky[1])));
    }
    // Everything scattered below draws from this one generator in turn. Adding or removing a draw
    // shifts all that follow, so a boost picture, which uses extra numbers for its speed lines,
    // also has different specks on the asphalt.
    std::mt19937 rng(static_cast<unsigned>(v * 977));
    std::uniform_real_distribution<float> u(0, 1);
    float horizon = h * 0.58f;
    // skyline: hills or buildings
    for (int i = 0; i < 9; ++i) {
        // Nine shapes start w / 8 apart with up to half a step of jitter, so the last begins at or
        // beyond the right edge. The jitter keeps the row from looking regular while the shapes
        // stay in order.
        float x = (i + u(rng) * 0.5f) * w / 8, bw = w * (0.08f + u(rng) * 0.08f), bh = h * (0.08f + u(rng) * 0.16f);
        // The silhouette is a darkened form of the upper sky colour, so it suits each palette; v %
        // 3 varies how dark. Even variants get blocks like buildings, odd ones get rounded hills.
        RGBA sil = withAlpha(darker(parseColour(sky[0]), 0.35f + 0.05f * (v % 3)), 0.8f);
        if (v % 2 == 0)
            c.roundRect(x, horizon - bh, bw, bh + 2, 3, solid(sil));
        else
            c.ellipse({x, horizon}, bw * 1.4f, bh, solid(sil));
    }
    if (l.get("boost") == "1")
        for (int i = 0; i < 30; ++i) {
            float y = u(rng) * h, x = u(rng) * w;
            c.line({x, y}, {x + w * 0.25f, y}, 3, solid(withAlpha(kWhite, 0.7f)));
        }
    // The verge covers the feet of the skyline and reaches slightly under the road. With h = 200
    // the horizon is at 116, the verge ends at 140 and the road starts at 136. Starting at -2 and
    // adding 4 to the width pushes the soft side edges out of the picture.
    c.roundRect(-2, horizon, w + 4, h * 0.12f, 0, solid(ground));
    float roadTop = horizon + h * 0.1f;
    c.roundRect(-2, roadTop, w + 4, h - roadTop + 2, 0, linearGradient({0, roadTop}, rgb(90, 90, 98), {0, h}, rgb(60, 60, 66)));
    c.roundRect(-2, roadTop, w + 4, 6, 0, solid(rgb(230, 220, 190)));
    float mid = (roadTop + h) / 2;
    // Lane marks are 44 long and repeat every 80 pixels, leaving gaps of 36, whatever the width of
    // the picture.
    for (float x = 10; x < w; x += 80) c.roundRect(x, mid - 4, 44, 8, 3, solid(rgb(250, 240, 160)));
    for (int i = 0; i < 40; ++i) c.circle({u(rng) * w, roadTop + 10 + u(rng) * (h - roadTop - 12)}, 1.5f, solid(withAlpha(kWhite, 0.15f)));
}

// A level-map page: terrain with a winding path; the page number decides the palette.
void lookMapPage(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    int v = l.getInt("variant", 1);
    static const char* lands[][2] = {{"#8fd46a", "#5aa848"}, {"#e8d08a", "#c8a050"}, {"#9ad0f0", "#5a9ad0"}, {"#c0e0a0", "#80b060"},
                                     {"#f0c0a0", "#c88060"}, {"#d0c0f0", "#9080c0"}, {"#f0f0ff", "#b0c0e0"}, {"#a0d0a0", "#508a60"},
                                     {"#e0a080", "#a05040"}, {"#8080a0", "#404060"}};
    // As with the roads, variants count from 1 and palettes repeat after ten, while the seed and
    // the path's phase use the full number, so page 11 is not a copy of page 1.
    const auto& land = lands[(v - 1) % 10];
    c.fill(linearGradient({0, 0}, parseColour(land[0]), {0, h}, parseColour(land[1])));
    std::mt19937 rng(static_cast<unsigned>(v * 4111));
    std::uniform_real_distribution<float> u(0, 1);
    RGBA deco = darker(parseColour(land[1]), 0.25f);
    // scenery: trees, rocks and a few houses; a pond on some pages
    if (v % 3 == 1) c.ellipse({w * 0.2f, h * 0.35f}, 80, 46, solid(withAlpha(rgb(90, 170, 230), 0.85f)));
    // The index decides the kind. Multiples of 7 are houses (0, 7, 14, 21, 28), the other
    // multiples of 3 are rocks and the rest trees: 5 houses, 10 rocks and 19 trees on each page.
    // The path is painted afterwards and covers whatever stands in its way.
    for (int i = 0; i < 34; ++i) {
        float x = u(rng) * w, y = u(rng) * h, s = 12 + u(rng) * 16;
        if (i % 7 == 0) {  // a house
            // The roof's green part runs through 70 to 149 with the page number: page 1 gives 83,
            // page 7 gives 70 + 91 % 80 = 81.
            RGBA wall = lighter(parseColour(land[0]), 0.5f), roof = rgb(200, 70 + (v * 13) % 80, 50);
            c.roundRect(x - s, y - s * 0.2f, s * 2, s * 1.4f, 2, solid(wall));
            c.polygon({{x - s * 1.2f, y - s * 0.1f}, {x, y - s * 1.1f}, {x + s * 1.2f, y - s * 0.1f}}, solid(roof));
            c.roundRect(x - s * 0.25f, y + s * 0.5f, s * 0.5f, s * 0.7f, 1, solid(rgb(120, 80, 40)));
        } else if (i % 3 == 0) {  // a rock
            c.ellipse({x, y}, s * 0.9f, s * 0.6f, solid(withAlpha(darker(deco, 0.2f), 0.8f)));
            c.ellipse({x - s * 0.2f, y - s * 0.2f}, s * 0.4f, s * 0.2f, solid(withAlpha(lighter(deco, 0.4f), 0.6f)));
        } else {  // a tree
            c.roundRect(x - s * 0.15f, y, s * 0.3f, s * 0.9f, 2, solid(rgb(110, 70, 40)));
            c.circle({x, y - s * 0.2f}, s * 0.75f, solid(darker(deco, 0.1f)));
            c.circle({x - s * 0.25f, y - s * 0.45f}, s * 0.35f, solid(withAlpha(lighter(deco, 0.35f), 0.8f)));
        }
    }
    // winding path from bottom to top
    std::vector<Vec> path;
    for (int i = 0; i <= 24; ++i) {
        float t = i / 24.f;
        // Over 24 steps the path makes one and a half swings between 0.18 w and 0.82 w, with the
        // page number as phase. It starts at 1.02 h and ends at -0.02 h, outside the page at both
        // ends, so no rounded end shows.
        path.push_back({w * (0.5f + 0.32f * std::sin(t * kPi * 3 + v)), h * (1.02f - t * 1.04f)});
    }
    // The brown edge is drawn along the whole path before the lighter surface. In a single loop
    // the edge of each new segment would cover the end of the surface before it. Widths 46 and 38
    // leave 4 pixels of edge on each side.
    for (size_t i = 1; i < path.size(); ++i) c.line(path[i - 1], path[i], 46, solid(rgb(150, 110, 70)));
    for (size_t i = 1; i < path.size(); ++i) c.line(path[i - 1], path[i], 38, solid(rgb(236, 210, 160)));
    for (size_t i = 1; i < path.size(); i += 2) c.circle(path[i], 4, solid(rgb(200, 170, 120)));
    TextStyle st;
    st.size = 40;
    st.fill = rgb(255, 250, 220);
    st.outline = rgb(90, 50, 20, 220);
    st.outlineWidth = 3;
    // The plate spans x = 20 to 190 and y = 14 to 76, so its centre is (105, 45), the point at
    // which the title is centred. Move both together.
    c.roundRect(20, 14, 170, 62, 20, solid(rgb(0, 0, 0, 70)));
    text.drawCentred(c, l.get("text", "第" + std::to_string(v) + "章"), 105, 45, st);
}

void lookCloud(Canvas& c, const PictureEntry& e, Text&) {
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    RGBA col = withAlpha(kWhite, 0.92f);
    if (e.line.get("bank") == "1") {  // a bank of fog over a whole map page: puffy edges, solid inside
        RGBA shade = rgb(226, 234, 246, 250), light = rgb(250, 252, 255, 252);
        // The puffs face down, towards the open map. flush=1 sets them on the bottom edge, so banks
        // stacked with a little overlap leave no open seam between them.
        const float puff = w * 0.085f;
        // With w = 1000 and h = 1000 a puff has radius 85. With flush the centres lie at 915 and
        // the puffs end exactly at 1000; otherwise they lie at 870 and end at 955, leaving an open
        // strip below.
        const float puffY = e.line.get("flush") == "1" ? h - puff : h * 0.87f;
        // The solid part has to reach down to the puffs' centres, or the notches between them
        // would open into the bank. In flush mode that is 915 rather than 880, hence the larger of
        // the two.
        c.roundRect(0, 0, w, std::max(h * 0.88f, puffY), 0, solid(shade));
        // Nine puffs stand w / 8 apart, 0.125 w, with a diameter of 0.17 w, so they overlap into a
        // scalloped edge. The first and the last are centred on the picture's sides.
        for (int i = 0; i <= 8; ++i) c.circle({w * i / 8.f, puffY}, puff, solid(shade));
        std::mt19937 rng(31);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < 26; ++i)
            c.circle({u(rng) * w, h * (0.05f + 0.75f * u(rng))}, w * (0.05f + 0.06f * u(rng)), solid(light));
        return;
    }
    c.ellipse({w * 0.5f, h * 0.62f}, w * 0.46f, h * 0.3f, solid(col));
    c.circle({w * 0.35f, h * 0.48f}, h * 0.3f, solid(col));
    c.circle({w * 0.6f, h * 0.38f}, h * 0.36f, solid(col));
}

void lookChest(Canvas& c, const PictureEntry& e, Text&) {
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    bool open = e.line.get("open") == "1";
    // Glow first, then the treasure, and the chest last, so that the chest hides the lower part of
    // what seems to rise from it.
    if (open) {
        c.circle({w / 2, h * 0.45f}, std::min(w, h) * 0.45f, radialGradient({w / 2, h * 0.45f}, std::min(w, h) * 0.45f, rgb(255, 250, 180, 240), rgb(255, 220, 80, 0)));
        drawGlyph(c, "coin", w * 0.5f, h * 0.4f, std::min(w, h) * 0.3f, kWhite);
        drawGlyph(c, "diamond", w * 0.32f, h * 0.45f, std::min(w, h) * 0.22f, kWhite);
        drawGlyph(c, "star", w * 0.68f, h * 0.42f, std::min(w, h) * 0.22f, kWhite);
    }
    // There is no separate glyph for an open chest. The same one is drawn smaller and lower, which
    // frees the upper part of the picture for the glow and the treasure.
    drawGlyph(c, "chest", w / 2, open ? h * 0.65f : h / 2, std::min(w, h) * (open ? 0.7f : 0.95f), kWhite);
}

void lookCannon(Canvas& c, const PictureEntry& e, Text&) {
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    int grade = e.line.getInt("grade", 1);
    // Grades 1 and 2 have their own colours; every other value gets the gold-like third one. The
    // number of stripes on the barrel still follows the actual grade.
    RGBA metal = grade == 1 ? rgb(150, 110, 70) : grade == 2 ? rgb(120, 150, 190) : rgb(230, 180, 50);
    if (e.line.get("style") == "mount") {
        // The carriage the turning barrel sits on: a plate and the hub, drawn over the barrel's foot.
        Vec hub{w / 2, h * 0.86f};
        float r = std::min(w, h) * 0.22f;
        c.roundRect(w * 0.06f, h * 0.84f, w * 0.88f, h * 0.14f, h * 0.05f, solid(darker(metal, 0.5f)));
        c.roundRect(w * 0.09f, h * 0.855f, w * 0.82f, h * 0.1f, h * 0.04f, linearGradient({0, h * 0.85f}, lighter(metal, 0.3f), {0, h * 0.95f}, metal));
        c.circle(hub, r, solid(darker(metal, 0.45f)));
        c.circle(hub, r * 0.86f, radialGradient({hub.x - r * 0.2f, hub.y - r * 0.25f}, r * 1.2f, lighter(metal, 0.5f), metal));
        c.star(hub, r * 0.42f, r * 0.2f, 5, solid(rgb(255, 240, 150)));
        return;
    }
    // barrel points up (rotated by the game to aim)
    c.roundRect(w * 0.36f, h * 0.04f, w * 0.28f, h * 0.62f, w * 0.08f, solid(darker(metal, 0.4f)));
    // The gradient runs across the barrel, light on the left and full colour on the right, which
    // makes the flat shape look round.
    c.roundRect(w * 0.39f, h * 0.06f, w * 0.22f, h * 0.58f, w * 0.06f, linearGradient({w * 0.39f, 0}, lighter(metal, 0.4f), {w * 0.61f, 0}, metal));
    c.roundRect(w * 0.32f, h * 0.03f, w * 0.36f, h * 0.08f, 4, solid(darker(metal, 0.2f)));
    // One stripe for each grade, a tenth of the height apart: grade 3 has them at 0.2, 0.3 and 0.4
    // h.
    for (int i = 0; i < grade; ++i) c.roundRect(w * 0.38f, h * (0.2f + i * 0.1f), w * 0.24f, h * 0.03f, 1, solid(rgb(255, 230, 90)));
    c.circle({w / 2, h * 0.74f}, std::min(w, h) * 0.25f, solid(darker(metal, 0.45f)));
    c.circle({w / 2, h * 0.74f}, std::min(w, h) * 0.22f, radialGradient({w * 0.45f, h * 0.68f}, std::min(w, h) * 0.3f, lighter(metal, 0.5f), metal));
    c.star({w / 2, h * 0.74f}, std::min(w, h) * 0.1f, std::min(w, h) * 0.045f, 5, solid(rgb(255, 240, 150)));
}

void lookFace(Canvas& c, const PictureEntry& e, Text&) {
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    int v = e.line.getInt("variant", 1);
    static const char* bg[] = {"#7ab8f0", "#f0a070", "#90d070", "#e080c0", "#f0d060", "#80d0d0", "#c090f0", "#f07070", "#a0a0b0", "#70c0a0"};
    static const char* hair[] = {"#3a2a1a", "#d0a040", "#202020", "#a04020", "#604020", "#e0e0e0", "#302060", "#804000", "#101010", "#c06030"};
    // Background and hair use the same index and repeat together after ten variants, counted from
    // 1. The glasses depend on v % 3 instead, so variants 2 and 12 share their colours but only 12
    // wears glasses.
    RGBA b = parseColour(bg[(v - 1) % 10]);
    c.roundRect(1, 1, w - 2, h - 2, w * 0.18f, solid(darker(b, 0.4f)));
    c.roundRect(4, 4, w - 8, h - 8, w * 0.16f, solid(b));
    Vec f{w / 2, h * 0.55f};
    float r = std::min(w, h) * 0.3f;
    c.ellipse({f.x, h * 0.98f}, r * 1.4f, r * 0.7f, solid(darker(b, 0.3f)));
    c.circle(f, r, solid(rgb(250, 210, 170)));
    // The hair goes over the upper part of the head, and the eyes follow, so nothing of the face
    // is covered by it.
    c.ellipse({f.x, f.y - r * 0.7f}, r * 1.05f, r * 0.5f, solid(parseColour(hair[(v - 1) % 10])));
    c.circle({f.x - r * 0.35f, f.y}, r * 0.12f, solid(rgb(40, 30, 30)));
    c.circle({f.x + r * 0.35f, f.y}, r * 0.12f, solid(rgb(40, 30, 30)));
    c.arc({f.x, f.y + r * 0.25f}, r * 0.35f, r * 0.1f, 20, 160, solid(rgb(180, 60, 60)));
    if (v % 3 == 0) c.ring({f.x - r * 0.35f, f.y}, r * 0.22f, 2, solid(rgb(40, 40, 40)));
}

void lookPortrait(Canvas& c, const PictureEntry& e, Text&) {  // car portraits
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    RGBA col = colourOf(e.line, "colour", "red");
    c.circle({w / 2, h / 2}, std::min(w, h) / 2 - 1, solid(rgb(60, 50, 40)));
    c.circle({w / 2, h / 2}, std::min(w, h) / 2 - 4, solid(rgb(250, 235, 200)));
    drawGlyph(c, "car", w / 2, h * 0.52f, std::min(w, h) * 0.8f, col);
}

void lookPack(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    std::string kind = l.get("kind", "coins");
    int n = l.getInt("n", 1);
    // Any kind other than "coins" is drawn as diamonds.
    std::string glyph = kind == "coins" ? "coin" : "diamond";
    // The seed mixes the pack size with the length of the kind's name, so each size has its own
    // arrangement and keeps it from build to build.
    std::mt19937 rng(static_cast<unsigned>(n * 31 + kind.size()));
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    float s = std::min(w, h) * 0.42f;
    // The pile grows by two for each step and stops at twelve: n = 1 shows 3 pieces, n = 5 shows
    // 11 and n = 6 or more shows 12.
    int count = std::min(12, 1 + n * 2);
    for (int i = 0; i < count; ++i)
        drawGlyph(c, glyph, w / 2 + u(rng) * w * 0.55f, h * 0.62f - (i / static_cast<float>(count)) * h * 0.3f + u(rng) * h * 0.1f, s, kWhite);
    std::string caption = l.get("text");
    if (!caption.empty()) text.drawCentred(c, caption, w / 2, h * 0.88f, captionStyle(l, static_cast<int>(h * 0.2f)), w);
}

// The lottery wheel: ten slices of 36 degrees; slice i sits under the top pointer when the wheel
// is rotated by 36 i - 15 degrees, so slice i is drawn centred at -90 + 15 - 36 i degrees... seen
// from the unrotated picture.
void lookWheel(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    Vec o{w / 2, h / 2};
    float r = std::min(w, h) / 2 - 4;
    c.circle(o, r + 3, solid(rgb(150, 80, 20)));
    std::vector<std::string> labels;
    std::string all = l.get("slices");
    size_t start = 0;
    // Splits at the bars and keeps empty fields, so "a||b" leaves the middle slice blank and the
    // later labels stay on their slices. The test has to allow start equal to the size, because
    // after a trailing bar one more empty label follows.
    while (start <= all.size()) {
        size_t bar = all.find('|', start);
        labels.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Five colours over ten slices: slice i and slice i + 5 match and lie opposite each other, and
    // no two neighbours are alike.
    const RGBA cols[] = {rgb(255, 120, 110), rgb(255, 220, 100), rgb(130, 210, 120), rgb(120, 180, 255), rgb(220, 150, 255)};
    for (int i = 0; i < 10; ++i) {
        // rotating the sprite clockwise by 36 i - 15 brings the slice centred at -90 - (36 i - 15) to the top
        float centre = -90.f - (36.f * i - 15.f);
        std::vector<Vec> pts{o};
        // Slice 0 is centred at -75 degrees and covers -93 to -57; slice 1 is centred at -111, so
        // numbers rise anticlockwise. Nine rim points make eight chords of 4.5 degrees each.
        for (int k = 0; k <= 8; ++k) {
            float a = (centre - 18 + 36.f * k / 8) * kPi / 180;
            pts.push_back({o.x + r * std::cos(a), o.y + r * std::sin(a)});
        }
        c.polygon(pts, solid(cols[i % 5]));
        float a = centre * kPi / 180;
        // Slices without a label stay blank, and labels beyond the tenth are ignored.
        if (i < static_cast<int>(labels.size())) {
            TextStyle st;
            st.size = static_cast<int>(r * 0.12f);
            st.fill = rgb(90, 40, 10);
            // Labels are centred two thirds of the way out, where the slice is wide enough. They
            // stay upright in the unturned picture, because the text call is given no angle.
            text.drawCentred(c, labels[i], o.x + r * 0.66f * std::cos(a), o.y + r * 0.66f * std::sin(a), st, r * 0.42f);
        }
    }
    // The dividing lines need a loop of their own. Drawn along with the slices, half of a line's
    // width would disappear under the next slice. Taking 18 degrees off gives one edge of each
    // slice, which covers all ten borders once.
    for (int i = 0; i < 10; ++i) {
        float a = (-90.f - (36.f * i - 15.f) - 18) * kPi / 180;
        c.line(o, {o.x + r * std::cos(a), o.y + r * std::sin(a)}, 2.5f, solid(rgb(150, 80, 20)));
    }
    c.circle(o, r * 0.14f, solid(rgb(255, 210, 60)));
}

void lookStencil(Canvas& c, const PictureEntry& e, Text& text) {
    // Alpha-shaped pictures used as clipping stencils: opaque glyph silhouette, transparent outside.
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    std::string glyph = l.get("glyph", "gift");
    checkGlyph(l, glyph);
    std::string shape = l.get("shape", "none");
    // The backing shape is optional, and any word other than "ellipse" or "rrect" draws none. With
    // a backing the opaque area is the shape and the glyph together, so the glyph no longer
    // defines the silhouette alone.
    if (shape == "ellipse") c.ellipse({w / 2, h / 2}, w / 2 - 1, h / 2 - 1, solid(colourOf(l, "colour", "#ffe9a0")));
    if (shape == "rrect") c.roundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.3f, solid(colourOf(l, "colour", "#ffe9a0")));
    drawGlyph(c, glyph, w / 2, h / 2, std::min(w, h) * l.getFloat("glyphscale", 0.95f), kWhite);
    std::string caption = l.get("text");
    if (!caption.empty()) text.drawCentred(c, caption, w / 2, h * 0.84f, captionStyle(l, static_cast<int>(h * 0.16f)), w - 4);
}

void lookBanner(Canvas& c, const PictureEntry& e, Text& text) {
    // Shop and offer banners: a coloured card with a big glyph and a title.
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    RGBA col = colourOf(l, "colour", "red");
    c.roundRect(0, 0, w, h, 18, solid(darker(col, 0.45f)));
    c.roundRect(4, 4, w - 8, h - 8, 15, linearGradient({0, 0}, lighter(col, 0.35f), {0, h}, col));
    // Ten faint rays, 36 degrees apart, spread from behind the glyph. They go on before it so that
    // it stays clear of them.
    for (int i = 0; i < 10; ++i) {
        float a = i * 36.f * kPi / 180;
        c.line({w * 0.3f, h * 0.55f}, {w * 0.3f + std::cos(a) * h, h * 0.55f + std::sin(a) * h}, h * 0.08f, solid(withAlpha(kWhite, 0.08f)));
    }
    std::string glyph = l.get("glyph", "gift");
    checkGlyph(l, glyph);
    drawGlyph(c, glyph, w * 0.28f, h * 0.56f, std::min(w * 0.45f, h * 0.7f), kWhite);
    // On squarer cards the glyph reaches past the middle: textfrom=F keeps the texts in the band from
    // F x width to the right edge.
    float textX = w * 0.64f, textWidth = w * 0.66f;
    // For w = 400 the default text band runs from 124 to 388, partly behind the glyph. With
    // textfrom=0.5 it runs from 200 to 388, so the centre moves to 294 and the width shrinks to
    // 188.
    if (!l.get("textfrom").empty()) {
        const float from = w * l.getFloat("textfrom", 0.5f), to = w - 12;
        textX = (from + to) / 2;
        textWidth = to - from;
    }
    TextStyle st = captionStyle(l, static_cast<int>(h * 0.16f), "#fff6a0", "#702000");
    text.drawCentred(c, l.get("text", "礼包"), textX, h * 0.36f, st, textWidth);
    std::string sub = l.get("subtext");
    if (!sub.empty()) {
        // Title and subtitle read the same style keys, so a textsize or textcolour on the line
        // makes them equal; only the defaults tell them apart.
        TextStyle s2 = captionStyle(l, static_cast<int>(h * 0.1f), "#ffffff", "#00000080");
        text.drawCentred(c, sub, textX, h * 0.62f, s2, textWidth);
    }
}

void lookStars(Canvas& c, const PictureEntry& e, Text&) {
    // A row of stars, the first n lit: level ratings.
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    int total = e.line.getInt("total", 3), lit = e.line.getInt("n", 0);
    float cell = w / total;
    for (int i = 0; i < total; ++i) {
        // The second star is raised and larger, which puts it at the peak of a row of three. With
        // h = 100 it is centred at 42 and the others at 55. The rule tests for index 1, not for
        // the middle, so it suits a total of 3.
        Vec p{cell * (i + 0.5f), h / 2 + (i == 1 ? -h * 0.08f : h * 0.05f)};
        float r = std::min(cell, h) * (i == 1 ? 0.5f : 0.44f);
        c.star(p, r, r * 0.45f, 5, solid(i < lit ? rgb(190, 110, 0) : rgb(70, 70, 80)));
        // The inner star keeps the ratio 0.45 between its two radii, so its outline stays parallel
        // in shape to the darker one behind it. Unlit stars are drawn in grey and keep their place
        // in the row.
        c.star(p, r - 2.5f, (r - 2.5f) * 0.45f, 5, solid(i < lit ? rgb(255, 220, 40) : rgb(150, 150, 160)));
    }
}

// Body parts of the animated figures and cars; the skeleton rigs place and move them.
void lookPart(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    // Decides which options count: each kind reads its own keys, and one line makes one part. An
    // unknown or missing kind ends in the error at the bottom.
    std::string kind = l.get("kind");
    RGBA col = colourOf(l, "colour", "blue");
    RGBA skin = colourOf(l, "skin", "#f6c89a");
    RGBA ink = rgb(40, 30, 30);
    if (kind == "head" || kind == "zhead") {
        bool z = kind == "zhead";
        Vec o{w / 2, h * 0.52f};
        float r = std::min(w, h) * 0.44f;
        c.circle(o, r + 2, solid(darker(skin, 0.45f)));
        c.circle(o, r, radialGradient({o.x - r * 0.3f, o.y - r * 0.3f}, r * 1.5f, lighter(skin, 0.25f), skin));
        RGBA hair = colourOf(l, "hair", z ? "#3a3a2a" : "#4a2a10");
        // Without the key the head gets plain hair. Each test below stands alone, and a word that
        // matches none leaves the head bare without an error. All headgear goes over the skin and
        // before the face, so eyes and mouth stay visible.
        std::string hat = l.get("hat", "hair");
        if (hat == "hair") c.ellipse({o.x, o.y - r * 0.72f}, r * 0.95f, r * 0.42f, solid(hair));
        if (hat == "cap") {
            c.ellipse({o.x, o.y - r * 0.6f}, r * 0.95f, r * 0.5f, solid(col));
            c.roundRect(o.x, o.y - r * 0.5f, r * 1.2f, r * 0.2f, r * 0.1f, solid(darker(col, 0.3f)));
        }
        if (hat == "chef") {
            c.roundRect(o.x - r * 0.7f, o.y - r * 1.25f, r * 1.4f, r * 0.75f, r * 0.3f, solid(rgb(250, 250, 250)));
            c.circle({o.x - r * 0.4f, o.y - r * 1.2f}, r * 0.35f, solid(rgb(250, 250, 250)));
            c.circle({o.x + r * 0.3f, o.y - r * 1.25f}, r * 0.4f, solid(rgb(250, 250, 250)));
        }
        if (hat == "long") {
            // The back hair is shifted to the left because the face looks right; painted after the
            // skin, it covers the back of the head.
            c.ellipse({o.x - r * 0.3f, o.y}, r * 0.65f, r * 1.05f, solid(hair));
            c.ellipse({o.x, o.y - r * 0.72f}, r * 0.95f, r * 0.42f, solid(hair));
        }
        if (hat == "helmet") c.arc({o.x, o.y}, r * 0.92f, r * 0.25f, 180, 360, solid(col));
        if (hat == "bald") c.ellipse({o.x - r * 0.2f, o.y - r * 0.5f}, r * 0.3f, r * 0.15f, solid(withAlpha({1, 1, 1, 1}, 0.4f)));
        if (hat == "ears") {
            c.polygon({{o.x - r * 0.9f, o.y - r * 1.1f}, {o.x - r * 0.2f, o.y - r * 0.8f}, {o.x - r * 0.9f, o.y - r * 0.2f}}, solid(skin));
            c.polygon({{o.x + r * 0.9f, o.y - r * 1.1f}, {o.x + r * 0.2f, o.y - r * 0.8f}, {o.x + r * 0.9f, o.y - r * 0.2f}}, solid(skin));
        }
        // face looks to the right (+x)
        float ex = o.x + r * 0.28f;
        // The features are grouped around ex, 0.28 r right of the head's centre, which turns the
        // face. The zombie's eyes differ in size and height, and their pupils sit slightly right
        // of the middle, so the gaze follows the same direction.
        if (z) {
            c.circle({ex - r * 0.3f, o.y - r * 0.05f}, r * 0.2f, solid(rgb(255, 255, 230)));
            c.circle({ex + r * 0.3f, o.y - r * 0.1f}, r * 0.16f, solid(rgb(255, 255, 230)));
            c.circle({ex - r * 0.26f, o.y - r * 0.05f}, r * 0.08f, solid(rgb(200, 20, 20)));
            c.circle({ex + r * 0.33f, o.y - r * 0.1f}, r * 0.07f, solid(rgb(200, 20, 20)));
            c.roundRect(ex - r * 0.4f, o.y + r * 0.35f, r * 0.75f, r * 0.22f, r * 0.08f, solid(rgb(90, 20, 20)));
            for (int i = 0; i < 3; ++i) c.roundRect(ex - r * 0.32f + i * r * 0.24f, o.y + r * 0.35f, r * 0.12f, r * 0.1f, 1, solid(rgb(250, 250, 230)));
            c.line({o.x - r * 0.6f, o.y + r * 0.1f}, {o.x - r * 0.3f, o.y + r * 0.3f}, r * 0.06f, solid(darker(skin, 0.4f)));
        } else {
            c.circle({ex - r * 0.25f, o.y}, r * 0.1f, solid(ink));
            c.circle({ex + r * 0.25f, o.y}, r * 0.1f, solid(ink));
            if (l.get("glasses") == "1") {
                c.ring({ex - r * 0.25f, o.y}, r * 0.2f, r * 0.06f, solid(ink));
                c.ring({ex + r * 0.25f, o.y}, r * 0.2f, r * 0.06f, solid(ink));
            }
            // Painted before the mouth, which would otherwise vanish beneath it. It shares the
            // hair key but has a pale default, so with no hair colour given the beard is light
            // while the hair is brown.
            if (l.get("beard") == "1") c.ellipse({ex, o.y + r * 0.55f}, r * 0.55f, r * 0.3f, solid(colourOf(l, "hair", "#e0e0e0")));
            c.arc({ex, o.y + r * 0.3f}, r * 0.25f, r * 0.08f, 20, 160, solid(rgb(170, 50, 50)));
            c.circle({ex - r * 0.5f, o.y + r * 0.25f}, r * 0.1f, solid(withAlpha(rgb(255, 120, 120), 0.5f)));
        }
    } else if (kind == "body") {
        c.roundRect(1, 1, w - 2, h - 2, w * 0.3f, solid(darker(col, 0.45f)));
        c.roundRect(3, 3, w - 6, h - 6, w * 0.28f, linearGradient({0, 0}, lighter(col, 0.25f), {0, h}, col));
        // The rags are four darker triangles standing on the lower edge, with their tips at 0.82 h
        // and their bases side by side from 0.15 w to 0.95 w. They are painted on and do not cut
        // into the outline.
        if (l.get("torn") == "1")
            for (int i = 0; i < 4; ++i)
                c.polygon({{w * (0.15f + i * 0.2f), h - 3}, {w * (0.25f + i * 0.2f), h * 0.82f}, {w * (0.35f + i * 0.2f), h - 3}}, solid(darker(col, 0.3f)));
        std::string glyph = l.get("glyph", "none");
        if (glyph != "none") drawGlyph(c, glyph, w / 2, h * 0.45f, std::min(w, h) * 0.5f, {1, 1, 1, 1});
        // The apron comes last and starts at 0.3 h, so it covers most of a chest glyph; the two
        // are of little use together.
        if (l.get("apron") == "1") c.roundRect(w * 0.2f, h * 0.3f, w * 0.6f, h * 0.66f, w * 0.1f, solid(rgb(250, 250, 250)));
    } else if (kind == "arm" || kind == "leg") {
        // Arms take the main colour and legs the trousers colour; otherwise the limb is the same.
        // It begins at the top edge of the picture, fills about 0.8 of the height and ends in a
        // hand or a shoe.
        RGBA sleeve = kind == "arm" ? col : colourOf(l, "trousers", "#40507a");
        c.roundRect(w * 0.1f, 0, w * 0.8f, h * 0.8f, w * 0.4f, solid(darker(sleeve, 0.4f)));
        c.roundRect(w * 0.18f, 1.5f, w * 0.64f, h * 0.8f - 3, w * 0.32f, solid(sleeve));
        if (kind == "arm")
            c.circle({w / 2, h * 0.84f}, w * 0.42f, solid(skin));
        else
            c.roundRect(0, h * 0.78f, w, h * 0.22f, h * 0.1f, solid(rgb(50, 40, 40)));
    } else if (kind == "front" || kind == "rear") {
        // The car comes in two pictures and drives to the right: the front part has its lamp at
        // the right edge, the rear part its red light at the left. Both halves use the same body
        // heights within a style, so that they line up; a changed height has to go into both.
        bool front = kind == "front";
        std::string style = l.get("style", "classic");
        RGBA glass = rgb(180, 225, 255), dark = darker(col, 0.45f);
        if (style == "tractor") {
            // tall cabin at the back, long bonnet with an exhaust at the front
            c.roundRect(2, h * 0.45f, w - 4, h * 0.5f, h * 0.08f, solid(dark));
            c.roundRect(4, h * 0.47f, w - 8, h * 0.46f, h * 0.07f, linearGradient({0, h * 0.45f}, lighter(col, 0.3f), {0, h}, col));
            // In this style the cabin belongs to the rear part, and the front part carries the
            // bonnet with exhaust pipe and grille. The other styles put glass on both.
            if (front) {
                c.roundRect(w * 0.62f, h * 0.05f, w * 0.08f, h * 0.42f, 2, solid(rgb(70, 70, 75)));
                c.circle({w * 0.66f, h * 0.05f}, h * 0.06f, solid(rgb(120, 120, 120, 160)));
                for (int i = 0; i < 3; ++i) c.roundRect(w * 0.75f, h * (0.55f + i * 0.1f), w * 0.2f, h * 0.04f, 1, solid(dark));
            } else {
                c.roundRect(w * 0.1f, h * 0.02f, w * 0.6f, h * 0.47f, h * 0.05f, solid(dark));
                c.roundRect(w * 0.16f, h * 0.08f, w * 0.48f, h * 0.32f, h * 0.04f, solid(glass));
            }
        } else if (style == "sports") {
            // low and long, a wedge nose and a spoiler
            c.roundRect(2, h * 0.5f, w - 4, h * 0.42f, h * 0.2f, solid(dark));
            c.roundRect(4, h * 0.52f, w - 8, h * 0.38f, h * 0.18f, linearGradient({0, h * 0.5f}, lighter(col, 0.35f), {0, h}, col));
            if (front) {
                // The window is a smaller polygon over a dark one, and the dark margin serves as
                // its frame. Both reach a little below the body's top edge, so no gap opens
                // between cabin and body.
                c.polygon({{w * 0.05f, h * 0.52f}, {w * 0.25f, h * 0.25f}, {w * 0.6f, h * 0.25f}, {w * 0.85f, h * 0.52f}}, solid(dark));
                c.polygon({{w * 0.12f, h * 0.5f}, {w * 0.28f, h * 0.3f}, {w * 0.56f, h * 0.3f}, {w * 0.75f, h * 0.5f}}, solid(glass));
                c.roundRect(w - 14, h * 0.6f, 10, h * 0.08f, 2, solid(rgb(255, 240, 150)));
            } else {
                c.roundRect(w * 0.05f, h * 0.3f, w * 0.3f, h * 0.06f, 2, solid(dark));
                c.roundRect(w * 0.1f, h * 0.34f, w * 0.04f, h * 0.18f, 1, solid(dark));
                c.polygon({{w * 0.3f, h * 0.52f}, {w * 0.45f, h * 0.3f}, {w * 0.95f, h * 0.35f}, {w * 0.98f, h * 0.52f}}, solid(dark));
                c.roundRect(4, h * 0.6f, h * 0.1f, h * 0.12f, 2, solid(rgb(230, 50, 40)));
            }
        } else {
            // Used for "classic" and for every style name not handled above.
            c.roundRect(2, h * 0.35f, w - 4, h * 0.6f, h * 0.15f, solid(dark));
            c.roundRect(4, h * 0.37f, w - 8, h * 0.56f, h * 0.13f, linearGradient({0, h * 0.35f}, lighter(col, 0.3f), {0, h}, col));
            if (front) {
                c.roundRect(w * 0.1f, h * 0.05f, w * 0.5f, h * 0.36f, h * 0.1f, solid(darker(col, 0.2f)));
                c.roundRect(w * 0.16f, h * 0.1f, w * 0.38f, h * 0.26f, h * 0.06f, solid(glass));
                c.circle({w - 10, h * 0.55f}, h * 0.08f, solid(rgb(255, 240, 150)));
                c.roundRect(w * 0.62f, h * 0.4f, w * 0.3f, h * 0.05f, 2, solid(rgb(220, 200, 120)));  // chrome trim
            } else {
                c.roundRect(w * 0.3f, h * 0.12f, w * 0.6f, h * 0.28f, h * 0.08f, solid(darker(col, 0.25f)));
                c.roundRect(w * 0.36f, h * 0.16f, w * 0.48f, h * 0.18f, h * 0.05f, solid(glass));
                c.roundRect(4, h * 0.5f, h * 0.12f, h * 0.18f, 2, solid(rgb(230, 50, 40)));
            }
        }
        std::string label = l.get("text");
        // Applies to every car style and to both parts, so a text is repeated if both lines carry
        // it. The size follows the height, and the width limit leaves 5 pixels on each side.
        if (!label.empty()) {
            TextStyle st;
            st.size = static_cast<int>(h * 0.22f);
            st.outline = darker(col, 0.6f);
            st.outlineWidth = 2;
            text.drawCentred(c, label, w / 2, h * 0.66f, st, w - 10);
        }
    } else if (kind == "wheel") {
        Vec o{w / 2, h / 2};
        float r = std::min(w, h) / 2 - 1;
        c.circle(o, r, solid(rgb(35, 35, 40)));
        c.circle(o, r * 0.55f, solid(rgb(190, 190, 200)));
        // Five spokes, 72 degrees apart, reach 0.5 r and so stay within the rim disc of 0.55 r.
        // The hub is painted afterwards and covers the point where they meet.
        for (int i = 0; i < 5; ++i) {
            float a = i * 72.f * 3.14159f / 180;
            c.line(o, {o.x + std::cos(a) * r * 0.5f, o.y + std::sin(a) * r * 0.5f}, r * 0.12f, solid(rgb(120, 120, 130)));
        }
        c.circle(o, r * 0.15f, solid(rgb(80, 80, 90)));
    } else if (kind == "ash") {
        c.ellipse({w / 2, h * 0.8f}, w * 0.45f, h * 0.18f, solid(rgb(90, 90, 95)));
        c.ellipse({w / 2, h * 0.55f}, w * 0.3f, h * 0.32f, solid(withAlpha(rgb(110, 110, 115), 0.9f)));
        c.circle({w / 2, h * 0.25f}, w * 0.2f, solid(withAlpha(rgb(130, 130, 135), 0.85f)));
        // Seeded with the width, so ash pictures of equal width have the same pattern of specks.
        std::mt19937 rng(static_cast<unsigned>(w));
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < 20; ++i) c.circle({u(rng) * w, u(rng) * h}, 2 + u(rng) * 3, solid(withAlpha(rgb(70, 70, 75), 0.6f)));
        c.star({w / 2, h * 0.2f}, w * 0.12f, w * 0.05f, 4, solid(withAlpha(col, 0.9f)), 0);
    } else {
        throw ManifestError(l.where() + ": unknown part kind '" + kind + "'");
    }
}

// A comic panel of the intro: a framed scene with a caption.
void lookComic(Canvas& c, const PictureEntry& e, Text& text) {
    const Line& l = e.line;
    float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    c.roundRect(0, 0, w, h, 12, solid(rgb(30, 30, 30)));
    c.roundRect(6, 6, w - 12, h - 12, 8, linearGradient({0, 0}, colourOf(l, "top", "sky"), {0, h}, colourOf(l, "bottom", "#ffe0b0")));
    // Names are separated by any amount of white space. Without the key the list is empty and the
    // panel shows only its background and caption.
    std::istringstream in(l.get("glyphs"));
    std::vector<std::string> gs;
    for (std::string g; in >> g;) gs.push_back(g);
    for (size_t i = 0; i < gs.size(); ++i) {
        checkGlyph(l, gs[i]);
        // Spreads the glyphs evenly with a full step of margin at both ends: three glyphs on a
        // panel 400 wide stand at 100, 200 and 300. Each may be as wide as one step, so they do
        // not run into each other.
        float x = w * (i + 1) / (gs.size() + 1);
        drawGlyph(c, gs[i], x, h * 0.5f, std::min(w / (gs.size() + 1), h * 0.5f), gs[i] == "zombie" ? rgb(120, 60, 160) : rgb(230, 120, 40));
    }
    c.roundRect(16, h * 0.74f, w - 32, h * 0.2f, 10, solid(rgb(255, 255, 255, 230)));
    TextStyle st;
    st.size = static_cast<int>(h * 0.07f);
    st.fill = rgb(40, 30, 20);
    text.drawCentred(c, l.get("text"), w / 2, h * 0.84f, st, w - 48);
}

// Ties the look names of the manifest to the functions above, so a new look needs an entry here.
// Like the glyph table it is built on first use and then shared.
const std::map<std::string, LookFn>& looks() {
    static const std::map<std::string, LookFn> t = {
        {"ball", lookBall},         {"button", lookButton},   {"icon", lookIcon},     {"panel", lookPanel},
        {"text", lookText},         {"glow", lookGlow},       {"bar", lookBar},       {"backdrop", lookBackdrop},
        {"road", lookRoad},         {"mappage", lookMapPage}, {"cloud", lookCloud},   {"chest", lookChest},
        {"cannon", lookCannon},     {"face", lookFace},       {"portrait", lookPortrait}, {"pack", lookPack},
        {"wheel", lookWheel},       {"stars", lookStars}, {"part", lookPart}, {"comic", lookComic},       {"stencil", lookStencil}, {"banner", lookBanner},
    };
    return t;
}

}  // namespace

// Returns a finished canvas or throws a ManifestError; a picture that fails halfway is dropped
// with its local canvas.
Canvas drawPicture(const PictureEntry& e, Text& text) {
    auto it = looks().find(e.look);
    if (it == looks().end()) throw ManifestError(e.line.where() + ": unknown look '" + e.look + "'");
    Canvas c(e.width, e.height);
    try {
        it->second(c, e, text);
    } catch (const ManifestError&) {
        // Already carries the line's position, so it passes unchanged. This handler has to stand
        // before the general one, which would put the position in front a second time.
        throw;
    } catch (const std::exception& ex) {
        // Errors from deeper down, such as the one drawGlyph throws for an unknown name where a
        // look did not check it, get the manifest position here.
        throw ManifestError(e.line.where() + ": " + ex.what());
    }
    return c;
}


}  // namespace gen
