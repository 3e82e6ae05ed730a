/*
 * Draws the flat layer that lies over a rendered frame: quads in window pixels, each sent with its
 * own draw call through one shader and one small vertex buffer. After init() succeeds, a pass is
 * begin(), the drawing calls, then end(); begin() sets the program, blending, screen size and
 * vertex array that quad() relies on. drawCanvases() lays the elements out and drawElement() turns
 * their images, sliders and text into quads, plain or cut to a shape in the fragment shader.
 * Rendered labels and pictures are kept as textures, and end() drops the labels that have gone
 * unused, counted in frames.
 */
#include "engine/render/UiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/ImageDecode.h"
#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky {
namespace {

// The labels are laid out for DejaVu Sans Bold; fontconfig says where this system keeps it
// (or its nearest match), wherever the distribution put it.
std::filesystem::path findFont(const char* pattern) {
#if defined(__EMSCRIPTEN__)
    // The page's file system holds the font where the build packed it.
    (void)pattern;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
#else
    // Stays empty on each failure below; init() then goes on without labels.
    std::filesystem::path file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    if (FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
        // FcFontMatch expects a pattern that has been through both substitutions: the system's own
        // rules first, then defaults for whatever is still unset.
        FcConfigSubstitute(config, want, FcMatchPattern);
        FcDefaultSubstitute(want);
        FcResult result = FcResultNoMatch;
        if (FcPattern* found = FcFontMatch(config, want, &result)) {
            FcChar8* path = nullptr;
            // The string belongs to `found`, so it is copied into `file` before that pattern is
            // destroyed.
            if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(found);
        }
        FcPatternDestroy(want);
    }
    FcConfigDestroy(config);
    return file;
#endif
}

// Maps window pixels to clip space and turns y over, since pixels count down from the top: on an
// 800 x 600 window (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1). vPos keeps the pixel
// position for the shape tests in kFs.
const char* kVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vPos;
void main() {
    vUv = aUv;
    vPos = aPos;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
// uShape 0: the quad as it is; 1: cut to a rounded rect (uRect, uRadius) with an edge of
// uBorder pixels in uBorderColor, anti-aliased by its distance field; 2: a glow that is
// strongest at uRect's edges and gone uRadius pixels inside them.
const char* kFs = R"(
in vec2 vUv;
in vec2 vPos;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uShape;
uniform vec4 uRect;
uniform float uRadius;
uniform float uBorder;
uniform vec4 uBorderColor;
out vec4 frag;
void main() {
    vec4 c = texture(uTex, vUv) * uColor;
    if (uShape == 1) {
        vec2 h = uRect.zw * 0.5;
        vec2 q = abs(vPos - uRect.xy - h) - h + vec2(uRadius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
        if (uBorder > 0.0) c = mix(c, uBorderColor, clamp(d + uBorder + 0.5, 0.0, 1.0) * uBorderColor.a);
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    } else if (uShape == 2) {
        vec2 e2 = min(vPos - uRect.xy, uRect.xy + uRect.zw - vPos);
        float k = 1.0 - clamp(min(e2.x, e2.y) / uRadius, 0.0, 1.0);
        c.a *= k * k;
    }
    frag = c;
}
)";

unsigned compileUi(std::string& err) {
    return buildGlProgram(kVs, kFs, err);
}

// Expects tightly packed rows of four bytes a pixel, top row first. Only level 0 is uploaded, so
// the minifying filter must be one without mipmaps or the texture would be incomplete.
unsigned makeTexture(int w, int h, const void* rgba) {
    unsigned t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// A sprite known only by name gets a steady colour of its own, so screens stay readable
// until its picture is drawn.
Color placeholderColour(const std::string& name) {
    size_t h = std::hash<std::string>{}(name);
    // The hue runs from 0 up to 6, one unit for each sector of the colour wheel, and x is the
    // channel that rises or falls within it. With h % 360 = 90 the hue is 1.5, i is 1 and x is
    // 0.5, which gives (0.475, 0.7, 0.3) below.
    float hue = float(h % 360) / 60.0f;
    float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    Color c;
    int i = int(hue);
    float r = 0, g = 0, b = 0;
    if (i == 0)
        r = 1, g = x;
    else if (i == 1)
        r = x, g = 1;
    else if (i == 2)
        g = 1, b = x;
    else if (i == 3)
        g = x, b = 1;
    else if (i == 4)
        r = x, b = 1;
    else
        r = 1, b = x;
    c = {0.25f + 0.45f * r, 0.25f + 0.45f * g, 0.3f + 0.45f * b, 1};
    return c;
}

// "promo_ok" -> "OK": the label a nameless button sprite shows.
std::string spriteLabel(const std::string& name) {
    auto p = name.find_last_of('_');
    std::string s = p == std::string::npos ? name : name.substr(p + 1);
    for (auto& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

bool hasTextBelow(Object& o) {
    for (auto& c : o.children())
        if (c->activeInHierarchy() && (c->get<Text>() || hasTextBelow(*c))) return true;
    return false;
}

}  // namespace

UiRenderer::UiRenderer(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

// The GL objects can only be deleted while their context is current, so the renderer must go
// before the context does. The zero tests cover an init() that stopped early.
UiRenderer::~UiRenderer() {
    for (auto& [k, t] : textCache_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : spriteCache_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : fileSprites_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [k, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool UiRenderer::init(std::string& error) {
    program_ = compileUi(error);
    if (!program_) return false;
    for (auto [slot, name] : {std::pair{&uColor_, "uColor"},
                              {&uShape_, "uShape"},
                              {&uRect_, "uRect"},
                              {&uRadius_, "uRadius"},
                              {&uBorder_, "uBorder"},
                              {&uBorderColor_, "uBorderColor"}})
        *slot = glGetUniformLocation(program_, name);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each vertex is four floats, 16 bytes: position at byte 0, texture coordinates at byte 8. The
    // vertex array remembers vbo_ as the source because it is bound here.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, (void*)8);
    glBindVertexArray(0);
    // One white texel lets plain rects use the same shader as pictures: the texture multiplies
    // uColor by one.
    uint32_t white = 0xffffffffu;
    white_ = makeTexture(1, 1, &white);
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    fontFile_ = findFont("DejaVu Sans:bold");
    // The web build returns its path without looking for the file, so existence is tested here. An
    // empty fontFile_ makes textTexture() return null, and init() still succeeds.
    if (!fontFile_.empty() && !std::filesystem::exists(fontFile_)) fontFile_.clear();
    if (fontFile_.empty())
        log::warning("No DejaVu font found (install fonts-dejavu-core): labels are not drawn");
    else if (fontFile_.filename().string().rfind("DejaVu", 0) != 0)
        log::info("DejaVu Sans is not installed: labels use " + fontFile_.string());
    return true;
}

void UiRenderer::begin(int w, int h) {
    w_ = w;
    h_ = h;
    ++frame_;
    texts_ = quads_ = 0;
    glViewport(0, 0, w, h);
    // Overlap is decided by the order of the calls alone. Culling is off because quad()'s corners
    // run clockwise on screen, which GL's default culling would drop.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is blended with its own factors so the target keeps its coverage. Drawing alpha 0.5
    // over an opaque pixel gives 0.5 + 1 * 0.5 = 1; with the colour factors it would give 0.25 +
    // 0.5 = 0.75 and leave the window partly see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uScreen"), float(w), float(h));
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glUniform1i(uShape_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

void UiRenderer::end() {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Texts not drawn for a while are let go, so changing labels do not pile up.
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        // A label last used in frame 10 goes at the end of frame 131, when the difference reaches
        // 121. Erasing waits until the pass is over because textTexture() hands out pointers into
        // this map.
        if (frame_ - it->second.lastUse > 120) {
            glDeleteTextures(1, &it->second.id);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::quad(const ScreenRect& r, const Color& c, unsigned tex, float u1, float v1) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    // Two triangles of x, y, u, v. The texture always starts at its top left corner, so a u1 below
    // 1 shows only the left part of the picture. The buffer holds one quad and is overwritten by
    // the next.
    float v[24] = {x0, y0, 0, 0, x1, y0, u1, 0, x1, y1, u1, v1, x0, y0, 0, 0, x1, y1, u1, v1, x0, y1, 0, v1};
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++quads_;
}

// The shape is cut against shape.bounds, which may be larger than the quad `r`. uShape goes back
// to 0 afterwards because quad() does not set it, and the next plain quad would be cut as well.
void UiRenderer::shapedQuad(const ScreenRect& r, const Color& c, unsigned tex, float u1, const Shape& shape) {
    const ScreenRect& s = shape.bounds;
    glUniform1i(uShape_, shape.kind);
    glUniform4f(uRect_, s.x, s.y, s.w, s.h);
    glUniform1f(uRadius_, shape.radius);
    glUniform1f(uBorder_, shape.border);
    glUniform4f(uBorderColor_, shape.borderColor.r, shape.borderColor.g, shape.borderColor.b,
                shape.borderColor.a);
    quad(r, c, tex, u1, 1);
    glUniform1i(uShape_, 0);
}

void UiRenderer::roundRect(const ScreenRect& r, const Color& c, float radius, float border,
                           const Color& borderColor) {
    // A radius past half the shorter side has no rounded rect: 100 x 40 with radius 30 becomes 20,
    // a pill.
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) / 2);
    // The shader's d is the distance to the outline, negative inside. With a border of 2, d = -1
    // gives clamp(1.5) = 1, all border; d = -3 gives clamp(-0.5) = 0, all fill; at d = 0 the alpha
    // is halved, which smooths the edge.
    shapedQuad(r, c, 0, 1, {1, r, radius, border, borderColor});
}

// The width is at least 1 because the shader divides by it. The fade is squared: with a width of
// 100, a pixel 50 in from the nearest edge has k = 0.5 and a quarter of the alpha.
void UiRenderer::edgeGlow(const Color& c, float width) {
    ScreenRect all{0, 0, float(w_), float(h_)};
    shapedQuad(all, c, 0, 1, {2, all, std::max(width, 1.f), 0, {}});
}

void UiRenderer::rect(const ScreenRect& r, const Color& c) {
    quad(r, c, 0);
}

// The side strips stop short of the top and bottom ones, so a see-through colour is not blended
// twice in the corners.
void UiRenderer::frame(const ScreenRect& r, const Color& c, float t) {
    rect({r.x, r.y, r.w, t}, c);
    rect({r.x, r.y + r.h - t, r.w, t}, c);
    rect({r.x, r.y + t, t, r.h - 2 * t}, c);
    rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

// Returns the label's texture, rendering it on first use; null means there is nothing to draw.
// `wrap` is a width in pixels, 0 for a single line, and is part of the key because the same text
// wrapped differently is another picture. The pointer holds until end() drops the entry.
const UiRenderer::Tex* UiRenderer::textTexture(const std::string& s, int px, int wrap) {
    if (fontFile_.empty() || s.empty()) return nullptr;
    px = std::clamp(px, 6, 200);
    std::string key = std::to_string(px) + "|" + std::to_string(wrap) + "|" + s;
    auto it = textCache_.find(key);
    if (it != textCache_.end()) {
        it->second.lastUse = frame_;
        return &it->second;
    }
    // Each size is opened once and kept until the destructor. A failed open leaves null in the
    // slot, so the next call tries again.
    auto& fslot = fonts_[px];
    if (!fslot) fslot = TTF_OpenFont(fontFile_.c_str(), px);
    auto* font = static_cast<TTF_Font*>(fslot);
    if (!font) return nullptr;
    // Rendered white so that uColor alone sets the colour; a label and its shadow share one
    // texture.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, Uint32(wrap))
                                 : TTF_RenderUTF8_Blended(font, s.c_str(), white);
    if (!surf) return nullptr;
    // On a little-endian machine this packed format lies in memory as R, G, B, A, the order
    // makeTexture() uploads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surf);
    if (!rgba) return nullptr;
    // SDL may pad its rows (pitch above w * 4), so they are copied one by one into a packed
    // buffer.
    std::vector<uint8_t> px8(size_t(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px8.data() + size_t(y) * rgba->w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, size_t(rgba->w) * 4);
    Tex t{makeTexture(rgba->w, rgba->h, px8.data()), rgba->w, rgba->h, frame_};
    SDL_FreeSurface(rgba);
    return &(textCache_[key] = t);
}

const UiRenderer::Tex* UiRenderer::placeText(const std::string& s, const ScreenRect& r, float size,
                                             Align align, ScreenRect& at) {
    int px = int(std::lround(size));
    // One line if it fits; else wrapped to the width, unless wrapping overflows the rect
    // worse than one shrunk line would.
    const Tex* t = textTexture(s, px, 0);
    if (!t) return nullptr;
    // The scale at which a texture fits the rect, never above 1, so text is shrunk but not
    // enlarged. The height may run 30% over the rect before it counts.
    auto fit = [&](const Tex* x) {
        float k = 1;
        if (r.w > 0 && x->w > r.w) k = std::min(k, r.w / x->w);
        if (r.h > 0 && x->h > r.h * 1.3f) k = std::min(k, r.h * 1.3f / x->h);
        return k;
    };
    float k = fit(t);
    // In a 100 x 60 rect a 200 x 20 line would shrink to 0.5, while 95 x 42 wrapped fits at 1 and
    // wins. In a 100 x 20 rect, 95 x 62 wrapped would need 26 / 62 = 0.42, so the single line at
    // 0.5 stays.
    if (k < 1 && r.w > 8 && (s.find(' ') != std::string::npos || s.find('\n') != std::string::npos)) {
        if (const Tex* wrapped = textTexture(s, px, int(r.w)); wrapped && fit(wrapped) > k) {
            t = wrapped;
            k = fit(wrapped);
        }
    } else if (s.find('\n') != std::string::npos && r.w > 8) {
        // Reached when the single line fits: text with a line break still needs the wrapping
        // renderer, which is the one that breaks lines.
        if (const Tex* wrapped = textTexture(s, px, int(r.w))) {
            t = wrapped;
            k = fit(wrapped);
        }
    }
    float w = t->w * k, h = t->h * k;
    float x = align == Align::Left ? r.x : r.x + (r.w - w) / 2;
    float y = r.y + (r.h - h) / 2;
    // Whole-pixel corners keep unscaled glyphs on the pixel grid; between pixels the linear filter
    // would blur them.
    at = {std::round(x), std::round(y), w, h};
    return t;
}

void UiRenderer::text(const std::string& s, const ScreenRect& r, float size, const Color& c, Align align) {
    ScreenRect at;
    const Tex* t = placeText(s, r, size, align, at);
    if (!t) return;
    quad(at, c, t->id);
    ++texts_;
}

std::optional<ScreenRect> UiRenderer::textBounds(const std::string& s, const ScreenRect& r, float size) {
    ScreenRect at;
    if (!placeText(s, r, size, Align::Centre, at)) return std::nullopt;
    return at;
}

std::optional<ScreenRect> UiRenderer::labelBounds(const UiElement& e) {
    auto* tx = e.object->get<Text>();
    if (!tx || !tx->enabled() || tx->text.empty()) return std::nullopt;
    // The same size rule as in drawElement(); the two must change together or the bounds no longer
    // match the drawn label.
    return textBounds(tx->text, e.rect, std::max(6.f, tx->fontSize * e.scale));
}

const UiRenderer::Tex* UiRenderer::spriteTexture(const Sprite& s) {
    // Pixels held by the sprite win over a file of its name. The size test keeps the upload from
    // reading past the end of rgba.
    if (!s.rgba.empty() && s.width > 0 && s.height > 0 && s.rgba.size() >= size_t(s.width) * s.height * 4) {
        auto it = spriteCache_.find(&s);
        // The same address with other dimensions is a new sprite: upload again.
        if (it != spriteCache_.end() && (it->second.w != s.width || it->second.h != s.height)) {
            glDeleteTextures(1, &it->second.id);
            spriteCache_.erase(it);
            it = spriteCache_.end();
        }
        if (it == spriteCache_.end())
            it = spriteCache_
                     .emplace(&s, Tex{makeTexture(s.width, s.height, s.rgba.data()), s.width, s.height, 0})
                     .first;
        return &it->second;
    }
    // A sprite by name: assets/sprites/NAME.png when there is one.
    auto it = fileSprites_.find(s.name);
    // A name without a usable picture is stored too, with id 0, so the disk is searched once per
    // name and not every frame.
    if (it == fileSprites_.end()) {
        Tex t;
        // The first file that opens settles it: with a .png present the .jpg is not tried, even if
        // decoding fails.
        for (const char* ext : {".png", ".jpg"}) {
            auto path = assetDir_ / "sprites" / (s.name + ext);
            std::ifstream in(path, std::ios::binary);
            if (!in) continue;
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            std::string why;
            if (auto img = decodeImage(bytes, {}, &why)) {
                t = {makeTexture(img->width, img->height, img->rgba.data()), img->width, img->height, 0};
            } else {
                log::warning("Sprite '" + s.name + "' not drawn: " + why);
            }
            break;
        }
        it = fileSprites_.emplace(s.name, t).first;
    }
    return it->second.id ? &it->second : nullptr;
}

void UiRenderer::drawElement(const UiElement& e) {
    Object& o = *e.object;
    const ScreenRect& r = e.rect;
    auto* button = o.get<Button>();
    bool dim = button && !button->interactable;
    // Not interactable: greyed and half see-through, as buttons read on phones.
    auto tint = [&](Color c) {
        if (dim) c = {c.r * 0.62f, c.g * 0.62f, c.b * 0.62f, c.a * 0.55f};
        return c;
    };
    if (auto* img = o.get<Image>(); img && img->enabled()) {
        float fill = clamp01(img->fillAmount);
        // Cuts the picture instead of squeezing it: at fill 0.25 a 200 pixel image is drawn 50
        // wide, and u1 = 0.25 shows its left quarter.
        ScreenRect fr{r.x, r.y, r.w * fill, r.h};
        Color c = tint(img->color);
        // The whole rect is the shape, so a part-filled bar keeps its rounded ends.
        float radius = std::clamp(img->cornerRadius * e.scale, 0.f, std::min(r.w, r.h) / 2);
        float border = img->borderWidth > 0 ? std::max(1.f, img->borderWidth * e.scale) : 0;
        Shape shape{1, r, radius, border, tint(img->borderColor)};
        bool shaped = radius > 0 || border > 0;
        auto draw = [&](const ScreenRect& at, const Color& col, unsigned tex, float u1) {
            if (shaped)
                shapedQuad(at, col, tex, u1, shape);
            else
                quad(at, col, tex, u1, 1);
        };
        if (img->sprite) {
            if (const Tex* t = spriteTexture(*img->sprite)) {
                draw(fr, c, t->id, fill);
            } else {
                Color p = placeholderColour(img->sprite->name);
                Color pc{p.r * c.r, p.g * c.g, p.b * c.b, c.a};
                Color edge{pc.r * 0.6f, pc.g * 0.6f, pc.b * 0.6f, pc.a};
                if (shaped) {
                    if (fill >= 1 && !border) {
                        shape.border = std::max(2.f, 3 * e.scale);
                        shape.borderColor = edge;
                    }
                    shapedQuad(fr, pc, 0, 1, shape);
                } else {
                    quad(fr, pc, 0);
                    if (fill >= 1 && r.w > 6 && r.h > 6) frame(r, edge, std::max(2.f, 3 * e.scale));
                }
                // A placeholder button shows its sprite's name only if no active child brings a
                // label. At scale 1 a 50 pixel high button gets min(21, 44) = 21 pixel text.
                if (button && !hasTextBelow(o))
                    text(spriteLabel(img->sprite->name), r,
                         std::max(10.f, std::min(r.h * 0.42f, 44 * e.scale)), tint({1, 1, 1, 1}));
            }
        } else {
            draw(fr, c, 0, 1);
        }
    }
    if (auto* sl = o.get<Slider>(); sl && sl->enabled()) {
        // Drawn as a rounded track, its fill and a round knob, unless the slider's own
        // pieces draw it.
        if (o.children().empty()) {
            float t = clamp01(sl->normalized());
            float th = std::max(4.f, r.h * 0.5f);
            ScreenRect track{r.x, r.y + (r.h - th) / 2, r.w, th};
            roundRect(track, tint({0.12f, 0.12f, 0.16f, 0.85f}), th / 2);
            // The fill is cut against the whole track: at t = 0.25 a 200 pixel track draws a 50
            // pixel quad with a rounded left end and a straight right one.
            shapedQuad({track.x, track.y, track.w * t, track.h}, tint({0.98f, 0.72f, 0.12f, 1}), 0, 1,
                       {1, track, th / 2, 0, {}});
            // The knob is centred on the value, so at 0 and 1 half of it reaches past the track.
            if (sl->interactable) {
                float k = std::max(r.h, 10.f);
                roundRect({r.x + r.w * t - k / 2, r.y + (r.h - k) / 2, k, k}, {1, 1, 1, 1}, k / 2);
            }
        }
    }
    if (auto* tx = o.get<Text>(); tx && tx->enabled() && !tx->text.empty()) {
        float size = std::max(6.f, tx->fontSize * e.scale);
        // Drawn before the label so it lies underneath; a size of 32 gives an offset of
        // round(1.92) = 2 pixels.
        if (tx->shadow.a > 0) {
            float k = std::max(1.f, std::round(size * 0.06f));
            Color sc = tint(tx->shadow);
            sc.a *= tx->color.a;  // fades with its label
            text(tx->text, {r.x + k, r.y + k, r.w, r.h}, size, sc);
        }
        text(tx->text, r, size, tint(tx->color));
    }
}

void UiRenderer::drawCanvases(Engine& engine) {
    // The edge flash lies over the world and under every canvas.
    const ScreenFlash& flash = engine.render().flash;
    if (float k = flash.strength(engine.clock().unscaledTime()); k > 0) {
        Color c = flash.color;
        c.a *= k;
        edgeGlow(c, 0.16f * float(std::min(w_, h_)));
    }
    // Laid out afresh on each call for the size given to begin(); later elements cover earlier
    // ones.
    auto elements = layoutUi(engine, {float(w_), float(h_)});
    for (auto& e : elements) drawElement(e);
}

}  // namespace sky
