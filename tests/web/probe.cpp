// probe.cpp -- a program for the web tests on the browser backend: it reports what the
// services deliver (the keys READKEY gives, the pointer and buttons, how long DELAY takes)
// to the page, where the tests read them as window.rfProbe, after a first row [-1] that says
// it runs.
//   ?probe=keys[&numlock=1]  every READKEY result
//   ?probe=mouse             the pointer's screen pixel and the buttons held, at each change
//   ?probe=delay             DELAY of several lengths, each measured on the page's clock
#include <emscripten/emscripten.h>
#include "crt.h"
#include "mouse.h"
#include "web_backend.h"

EM_JS(int, probe_param, (const char* name), {
  var v = new URLSearchParams(location.search).get(UTF8ToString(name));
  return v === null ? -1 : v === 'keys' ? 1 : v === 'mouse' ? 2 : v === 'delay' ? 3 : Number(v);
});

EM_JS(void, probe_report, (int a, double b, double c, double d), {
  (window.rfProbe = window.rfProbe || []).push([a, b, c, d]);
});

namespace {

int probe_main() {
  const int probe = probe_param("probe");
  if (probe == 1) rf::set_numlock(probe_param("numlock") == 1);
  probe_report(-1, 0, 0, 0);  // running: the page's events are taken from here on
  switch (probe) {
    case 1:
      for (;;) probe_report(static_cast<unsigned char>(READKEY()), 0, 0, 0);
    case 2: {
      int x = -1, y = -1;
      unsigned held = ~0u;
      for (;;) {
        KEYPRESSED();
        if (rf::mouse_x() != x || rf::mouse_y() != y || rf::mouse_buttons() != held) {
          x = rf::mouse_x();
          y = rf::mouse_y();
          held = rf::mouse_buttons();
          probe_report(x, y, held, 0);
        }
      }
    }
    case 3:
      DELAY(20);  // the page settles from its start first
      for (uint16_t ms : {1, 2, 5, 10, 16, 50, 100}) {
        for (int i = 0; i < 10; ++i) {
          const double t = emscripten_get_now();
          DELAY(ms);
          probe_report(ms, emscripten_get_now() - t, 0, 0);
        }
      }
      probe_report(0, 0, 0, 0);  // done
      for (;;) READKEY();
    default: return 2;
  }
}

}  // namespace

int main() { return rf::run_with_web(probe_main); }
