// sdl_open.cpp -- the window opened (its size, its output, the pointer, the hang-up and the
// audio device that plays the speaker) and closed, and a program run in it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include "sdl_backend_state.h"
#include "sdl_drivers.h"

namespace rf {
namespace {
// SDL's reason for a failure, on one line.
std::string sdl_error() {
  std::string e = SDL_GetError();
  std::replace(e.begin(), e.end(), '\n', ' ');
  return e;
}

const char* const WITHOUT_A_WINDOW = "; ridgefire-script plays the game without one";
}  // namespace

bool SdlBackend::Impl::tracing() {
  static const bool on = [] {
    const char* v = std::getenv("RIDGEFIRE_TRACE");
    return v && *v && *v != '0';
  }();
  return on;
}

void SdlBackend::Impl::audio_callback(void* user, Uint8* stream, int len) {
  auto* self = static_cast<Impl*>(user);
  self->synth.render(reinterpret_cast<int16_t*>(stream), len / 2, self->now_ns());
}

SdlBackend::SdlBackend(const SdlOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!allow_only_real_displays() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SDL_Quit();
    throw std::runtime_error(
        std::string("there is no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)") + WITHOUT_A_WINDOW);
  }
  s.pads.open();
  s.count_freq = SDL_GetPerformanceFrequency();
  s.count_start = SDL_GetPerformanceCounter();
  s.path = choose_present_path(options.present);

  int w = options.width, h = options.height;
  if (w <= 0 || h <= 0) {
    // The largest whole multiple of the screen that fits the usable desktop.
    SDL_Rect usable{0, 0, SCREEN_W, SCREEN_H};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = SDL_Rect{0, 0, mode.w, mode.h};
    }
    int scale = std::max(1, std::min(usable.w / SCREEN_W, usable.h / SCREEN_H));
    w = SCREEN_W * scale;
    h = SCREEN_H * scale;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  s.window = SDL_CreateWindow("RIDGEFIRE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!s.window) {
    std::string err = sdl_error();
    SDL_Quit();
    throw std::runtime_error("the window cannot be opened (" + err + ")" + WITHOUT_A_WINDOW);
  }
  SDL_SetWindowMinimumSize(s.window, SCREEN_W, SCREEN_H);
  // A path that cannot draw in this window leaves it to the other.
  const bool surface = s.path.path == PresentPath::surface;
  try {
    s.out = surface ? surface_output(s.window) : renderer_output(s.window);
  } catch (const std::exception& first) {
    try {
      s.out = surface ? renderer_output(s.window) : surface_output(s.window);
      s.path.why += std::string(surface ? "; the surface failed: " : "; the renderer failed: ") + first.what();
    } catch (const std::exception&) {
      SDL_DestroyWindow(s.window);
      SDL_Quit();
      throw std::runtime_error(std::string("the window cannot be drawn in (") + first.what() + ")" + WITHOUT_A_WINDOW);
    }
  }
  SDL_ShowCursor(SDL_DISABLE);  // our own arrow, when the game shows it
  SDL_StartTextInput();

  // A started game that loses its terminal ends through its exit sequence; one started
  // with the hang-up ignored (nohup) keeps ignoring it.
  struct sigaction hangup {};
  hangup.sa_handler = Impl::note_hangup;
  sigemptyset(&hangup.sa_mask);
  if (sigaction(SIGHUP, nullptr, &s.before_hangup) == 0 && s.before_hangup.sa_handler != SIG_IGN)
    s.hangup_taken = sigaction(SIGHUP, &hangup, nullptr) == 0;

  // No sound device is no error: the game plays in silence, and says so in one line. The
  // sound library's own report of it is for tracing.
  if (!Impl::tracing()) quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = SpeakerSynth::RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 10 ms: small beside the 25 ms the tones are rendered behind, a whole number of
    // milliseconds, and the audio thread wakes a hundred times a second, silence or not (on
    // a virtual machine each wake-up costs tens of microseconds)
    want.samples = 480;
    want.callback = &Impl::audio_callback;
    want.userdata = &s;
    s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.audio) SDL_PauseAudioDevice(s.audio, 0);
  }
  if (!s.audio) std::fprintf(stderr, "ridgefire: no sound (%s); the game plays in silence\n", sdl_error().c_str());
  if (Impl::tracing()) {
    int dw = 0, dh = 0;
    s.out->drawable_size(dw, dh);
    std::fprintf(stderr, "[sdl] window %dx%d drawable %dx%d present %s (%s) audio %s\n", w, h, dw, dh,
                 s.out->name().c_str(), s.path.why.c_str(), s.audio ? SDL_GetCurrentAudioDriver() : "none");
  }
  s.do_present(true);
}

SdlBackend::~SdlBackend() {
  Impl& s = *impl_;
  if (s.hangup_taken) sigaction(SIGHUP, &s.before_hangup, nullptr);
  if (s.audio) SDL_CloseAudioDevice(s.audio);
  s.out.reset();
  SDL_DestroyWindow(s.window);
  s.pads.close();
  SDL_Quit();
}

int run_with_sdl(int (*program)(), const SdlOptions& options) {
  std::unique_ptr<SdlBackend> b;
  try {
    b = std::make_unique<SdlBackend>(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ridgefire: %s\n", e.what());
    return 1;
  }
  set_backend(b.get());
  int code = 0;
  try {
    code = program();
  } catch (const QuitRequest&) {
    code = 0;  // the window was closed
  }
  set_backend(nullptr);
  return code;
}

}  // namespace rf
