// film.cpp -- the page's Save as GIF, run in a worker of its own: a tape replayed headless from
// the start of a turn to the start of the turn after it, filmed as ridgefire-script --gif
// films it; every frame goes to the worker's script (film_worker.js), which encodes them.
#include <emscripten/emscripten.h>
#include <string>
#include <vector>
#include "dos.h"
#include "film.h"
#include "match.h"
#include "session.h"
#include "tape.h"

EM_JS(void, rf_film_frame, (int x, int y, int w, int h, int delay_cs, const uint8_t* pixels), {
  RfFilm.frame(x, y, w, h, delay_cs, HEAPU8.slice(pixels, pixels + w * h));
});
EM_JS(void, rf_film_failed, (const char* why), { RfFilm.failed = UTF8ToString(why); });

// The film's 16 colours, red, green and blue bytes for each.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* rf_film_palette() {
  static const std::vector<uint8_t> rgb = rf::gif_palette();
  return rgb.data();
}

// The tape at /film.rftape, the data files in /data, from turn at (G.T) for `turns` turns:
// 0 when filmed, else the tape's exit code after rf_film_failed has said why.
extern "C" EMSCRIPTEN_KEEPALIVE int rf_film(const char* at, int turns, int scale) {
  rf::HeadlessBackend hb;
  hb.set_idle_end(0);  // the tape's end ends the run, however long the tape waits
  rf::set_backend(&hb);
  rf::reset_platform();
  rf::set_data_dir("/data");
  int code = 0;
  try {
    rf::tape::Turn turn;
    if (!rf::tape::parse_turn(at, turn)) throw rf::tape::TapeError(std::string("no turn ") + at);
    rf::tape::replay("/film.rftape", rf::tape::Mode::check);
    rf::tape::seek(turn);
    rf::film_replay(hb, turns, scale, [](const rf::GifFrame& f) {
      rf_film_frame(f.x, f.y, f.w, f.h, static_cast<int>(f.delay_cs), f.pixels.data());
      return true;
    });
    rf::game_main();
  } catch (const rf::tape::TapeError& e) {
    rf_film_failed(e.what());
    code = rf::tape::EXIT_BAD_TAPE;
  } catch (const rf::RunAborted&) {
    // the turn after the film's: the film is done
  } catch (const rf::QuitRequest&) {
    // the tape ended first
  } catch (const std::exception& e) {
    rf_film_failed((std::string("the program failed: ") + e.what()).c_str());
    code = 1;
  }
  rf::end_film();
  rf::tape::stop();
  rf::set_backend(nullptr);
  return code;
}
