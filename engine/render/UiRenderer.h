#pragma once
// Draws every canvas over the world: images (sprite, colour, fill amount), buttons with
// their interactable tint, sliders and text (SDL2_ttf, DejaVu fonts). Needs a current GL
// context. Other layers draw their own overlays (ads, toasts) through rect() and text().
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiLayout.h"

namespace sky {

class Engine;
struct Sprite;

class UiRenderer {
  public:
    explicit UiRenderer(std::filesystem::path assetDir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool init(std::string& error);
    // Starts a UI pass over a window of w x h pixels.
    void begin(int w, int h);
    // Every canvas of the engine's scenes, in drawing order.
    void drawCanvases(Engine& engine);
    void end();

    // ---- drawing in window pixels (origin top-left)
    void rect(const ScreenRect& r, const Color& c);
    void frame(const ScreenRect& r, const Color& c, float width);
    // A rect with round corners of `radius` pixels and, when `border` > 0, an edge of that
    // many pixels in `borderColor`.
    void roundRect(const ScreenRect& r, const Color& c, float radius, float border = 0,
                   const Color& borderColor = {});
    // A glow of `c` along the window's edges, fading out `width` pixels inside them.
    void edgeGlow(const Color& c, float width);
    enum class Align { Centre, Left };
    // Text wrapped to the rect's width, centred vertically; size in pixels.
    void text(const std::string& s, const ScreenRect& r, float size, const Color& c,
              Align align = Align::Centre);
    // Where text() would draw `s` (the label's glyph box in window pixels), or nothing
    // when no font is at hand; labelBounds for a laid-out element with a Text.
    std::optional<ScreenRect> textBounds(const std::string& s, const ScreenRect& r, float size);
    std::optional<ScreenRect> labelBounds(const UiElement& e);
    int textsDrawn() const { return texts_; }
    int quadsDrawn() const { return quads_; }

  private:
    struct Tex {
        unsigned id = 0;
        int w = 0, h = 0;
        int lastUse = 0;
    };
    // How the fragment shader cuts a quad (kind 1: rounded rect, 2: edge glow; see kFs).
    struct Shape {
        int kind = 0;
        ScreenRect bounds;
        float radius = 0, border = 0;
        Color borderColor;
    };
    void quad(const ScreenRect& r, const Color& c, unsigned tex, float u1 = 1, float v1 = 1);
    void shapedQuad(const ScreenRect& r, const Color& c, unsigned tex, float u1, const Shape& shape);
    const Tex* spriteTexture(const Sprite& s);
    const Tex* textTexture(const std::string& s, int px, int wrap);
    const Tex* placeText(const std::string& s, const ScreenRect& r, float size, Align align, ScreenRect& at);
    void drawElement(const UiElement& e);

    std::filesystem::path assetDir_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int uColor_ = -1, uShape_ = -1, uRect_ = -1, uRadius_ = -1, uBorder_ = -1, uBorderColor_ = -1;
    int w_ = 0, h_ = 0, frame_ = 0, texts_ = 0, quads_ = 0;
    std::map<int, void*> fonts_;  // TTF_Font* by pixel size
    std::map<std::string, Tex> textCache_;
    std::map<const Sprite*, Tex> spriteCache_;
    std::map<std::string, Tex> fileSprites_;
    std::filesystem::path fontFile_;
};

}  // namespace sky
