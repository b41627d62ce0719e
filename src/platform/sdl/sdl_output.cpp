// sdl_output.cpp -- the window surface and the renderer as outputs of the picture.
#include "sdl_output.h"
#include <algorithm>
#include <stdexcept>
#include "sdl_scale.h"
#include "sdl_view.h"

namespace rf {
namespace {

const ScreenBox WHOLE{0, 0, SCREEN_W - 1, SCREEN_H - 1};

// The window's own surface, in its own pixel format, not backed by OpenGL: the expansion
// writes the pixels the window server gets, and only the rectangles that changed go to it.
class SurfaceOutput final : public WindowOutput {
public:
  explicit SurfaceOutput(SDL_Window* w) : window_(w) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) throw std::runtime_error(SDL_GetError());
  }

  std::string name() const override { return "surface"; }

  void drawable_size(int& w, int& h) override { SDL_GetWindowSizeInPixels(window_, &w, &h); }

  uint64_t show(const uint8_t* shown, const std::vector<ScreenBox>& boxes, bool whole) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return 0;
    if (s != surface_ || s->w != scaling_->dw || s->h != scaling_->dh || s->format->format != format_) {
      take(s);
      whole = true;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return 0;
    // 32-bit pixels are written in place; others go through a copy the size of the drawable.
    const bool direct = s->format->BytesPerPixel == 4;
    uint32_t* px = direct ? static_cast<uint32_t*>(s->pixels) : staging_.data();
    const int pitch = direct ? s->pitch / 4 : s->w;
    rects_.clear();
    if (whole) {
      fill_borders(colours_[0], px, pitch, *scaling_);
      expand(shown, WHOLE, colours_, Pixels32{px, pitch}, *scaling_);
      rects_.push_back(SDL_Rect{0, 0, s->w, s->h});
    } else {
      for (const ScreenBox& b : boxes) {
        expand(shown, b, colours_, Pixels32{px, pitch}, *scaling_);
        const OutputRect r = scaling_->covering(b);
        if (r.w > 0 && r.h > 0) rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
      }
    }
    if (!direct)
      for (const SDL_Rect& r : rects_)
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, px + r.y * pitch + r.x, pitch * 4, s->format->format,
                          static_cast<uint8_t*>(s->pixels) + r.y * s->pitch + r.x * s->format->BytesPerPixel,
                          s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    uint64_t written = 0;
    for (const SDL_Rect& r : rects_) written += uint64_t(r.w) * uint64_t(r.h);
    return written;
  }

  std::vector<uint32_t> read(int& w, int& h) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    w = s ? s->w : 0;
    h = s ? s->h : 0;
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!px.empty() &&
        SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0)
      px.clear();
    return px;
  }

private:
  // A new surface (the window was resized, or shown on another display): its size, its
  // pixel format, the colours in that format.
  void take(SDL_Surface* s) {
    surface_ = s;
    format_ = s->format->format;
    scaling_ = std::make_unique<Scaling>(s->w, s->h);
    const bool direct = s->format->BytesPerPixel == 4;
    for (int i = 0; i < 16; ++i) {
      const uint32_t c = PALETTE_ARGB[i];
      colours_[i] = direct ? SDL_MapRGB(s->format, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)) : c;
    }
    staging_.assign(direct ? 0 : static_cast<size_t>(s->w) * static_cast<size_t>(s->h), 0);
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  uint32_t format_ = 0;
  std::unique_ptr<Scaling> scaling_ = std::make_unique<Scaling>();
  uint32_t colours_[16] = {};
  std::vector<uint32_t> staging_;
  std::vector<SDL_Rect> rects_;
};

// An SDL renderer (the graphics card's, or SDL's software one) with a streaming texture of
// the screen: the changed part uploaded, the whole texture scaled into the letterbox. At a
// size that is no whole multiple, a renderer's scaling would take either pixel where a
// drawable pixel's centre falls exactly between two, by its own rounding; there the texture
// is the picture itself, expanded as on the surface, and copied pixel for pixel.
class RendererOutput final : public WindowOutput {
public:
  explicit RendererOutput(SDL_Window* w) : window_(w) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H);
    if (!texture_) {
      std::string err = SDL_GetError();
      if (renderer_) SDL_DestroyRenderer(renderer_);
      throw std::runtime_error(err);
    }
  }
  ~RendererOutput() override {
    if (picture_) SDL_DestroyTexture(picture_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  std::string name() const override {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return std::string("renderer ") + (info.name ? info.name : "?");
  }

  void drawable_size(int& w, int& h) override {
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
  }

  uint64_t show(const uint8_t* shown, const std::vector<ScreenBox>& boxes, bool whole) override {
    int dw, dh;
    drawable_size(dw, dh);
    if (!scaling_ || scaling_->dw != dw || scaling_->dh != dh) {
      resize(dw, dh);
      whole = true;
    }
    const std::vector<ScreenBox> parts = whole ? std::vector<ScreenBox>{WHOLE} : boxes;
    const uint64_t written = picture_ ? upload(picture_, *scaling_, scaling_->picture.x, scaling_->picture.y, shown, parts)
                                      : upload(texture_, texels_, 0, 0, shown, parts);
    const OutputRect& r = scaling_->picture;
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    // The borders are cleared only when there are any: the picture covers the rest.
    if (r.x != 0 || r.y != 0 || r.w != dw || r.h != dh) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, picture_ ? picture_ : texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    return written;
  }

  std::vector<uint32_t> read(int& w, int& h) override {
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!px.empty() && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0)
      px.clear();
    return px;
  }

private:
  void resize(int dw, int dh) {
    scaling_ = std::make_unique<Scaling>(dw, dh);
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    const OutputRect& r = scaling_->picture;
    if (r.w % SCREEN_W != 0 || r.h % SCREEN_H != 0)
      picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
  }

  // The parts of texture t that show the boxes, expanded at the places s gives; the
  // texture's pixel (0, 0) is the drawable's (x0, y0). Returns the pixels uploaded.
  static uint64_t upload(SDL_Texture* t, const Scaling& s, int x0, int y0, const uint8_t* shown,
                         const std::vector<ScreenBox>& boxes) {
    uint64_t written = 0;
    for (const ScreenBox& b : boxes) {
      const OutputRect c = s.covering(b);
      if (c.w <= 0 || c.h <= 0) continue;
      const SDL_Rect part{c.x - x0, c.y - y0, c.w, c.h};
      void* pixels;
      int pitch;
      if (SDL_LockTexture(t, &part, &pixels, &pitch) != 0) continue;
      expand(shown, b, PALETTE_ARGB, Pixels32{static_cast<uint32_t*>(pixels), pitch / 4, c.x, c.y}, s);
      SDL_UnlockTexture(t);
      written += uint64_t(c.w) * uint64_t(c.h);
    }
    return written;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the screen, pixel for pixel
  SDL_Texture* picture_ = nullptr;  // the picture at a size that is no whole multiple
  const Scaling texels_;            // where the screen's pixels lie in texture_
  std::unique_ptr<Scaling> scaling_;
};

}  // namespace

std::unique_ptr<WindowOutput> surface_output(SDL_Window* window) { return std::make_unique<SurfaceOutput>(window); }
std::unique_ptr<WindowOutput> renderer_output(SDL_Window* window) { return std::make_unique<RendererOutput>(window); }

}  // namespace rf
