#pragma once
// A small software rasteriser: premultiplied float RGBA pixels, anti-aliased shapes from signed
// distances, gradients and shading. Enough to draw readable game art without any outside images.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

RGBA rgb(int r, int g, int b, int a = 255);
// "#rrggbb", "#rrggbbaa" or a palette name (yellow, purple, blue, red, green, white, ...).
// Unknown names throw std::runtime_error so a manifest typo is reported, not drawn black.
RGBA parseColour(const std::string& text);
RGBA mix(RGBA a, RGBA b, float t);
RGBA lighter(RGBA c, float t);  // towards white
RGBA darker(RGBA c, float t);   // towards black
RGBA withAlpha(RGBA c, float a);

struct Vec {
    float x = 0, y = 0;
};

// Paint: colour as a function of the pixel centre.
using Paint = std::function<RGBA(float x, float y)>;
Paint solid(RGBA c);
Paint linearGradient(Vec from, RGBA c0, Vec to, RGBA c1);
Paint radialGradient(Vec centre, float radius, RGBA inner, RGBA outer);

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    // Premultiplied pixel access.
    float* px(int x, int y) { return &data_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    const float* px(int x, int y) const { return &data_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    void blendPixel(int x, int y, RGBA straight, float coverage);

    // Generic shape: sdf(x, y) < 0 inside (pixels); bounding box limits the work.
    void fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                 const Paint& paint);

    void fill(const Paint& paint);
    void circle(Vec c, float r, const Paint& paint);
    void ellipse(Vec c, float rx, float ry, const Paint& paint, float angleDeg = 0);
    void ring(Vec c, float r, float thickness, const Paint& paint);
    void roundRect(float x, float y, float w, float h, float radius, const Paint& paint);
    void line(Vec a, Vec b, float thickness, const Paint& paint);  // round caps
    void polygon(const std::vector<Vec>& pts, const Paint& paint);
    void star(Vec c, float rOuter, float rInner, int points, const Paint& paint, float angleDeg = -90);
    // Circular arc band from a0 to a1 degrees (0 = +x, clockwise on screen as y goes down).
    void arc(Vec c, float r, float thickness, float a0, float a1, const Paint& paint);

    // A shaded ball: radial highlight, darker rim, outline and a specular spot.
    void ball(Vec c, float r, RGBA colour);

    // Blit another canvas (premultiplied) at an offset, optionally scaled by opacity.
    void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
    // Blend a coverage mask (0..1) in one colour.
    void mask(const std::vector<float>& cov, int mw, int mh, int dx, int dy, RGBA colour);

    Canvas scaled(int newW, int newH) const;        // box/bilinear resample
    Canvas rotatedCW() const;                       // 90 degrees clockwise
    Canvas sub(int x, int y, int w, int h) const;

    // Straight-alpha 8-bit RGBA rows (for PNG) and premultiplied (for PVR).
    std::vector<uint8_t> straightBytes() const;
    std::vector<uint8_t> premultipliedBytes() const;
    static Canvas fromStraightBytes(const uint8_t* rgba, int w, int h);

private:
    int w_ = 0, h_ = 0;
    std::vector<float> data_;
};

}  // namespace gen
