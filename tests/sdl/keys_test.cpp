// keys_test.cpp -- key events injected into the SDL backend and the DOS codes READKEY gives.
#include <vector>
#include "sdl_fixture.h"
#include "sdl_keys.h"

namespace rf {
namespace {

struct Key {
  SDL_Scancode sc;
  SDL_Keycode sym;
  uint16_t mod = KMOD_NONE;
  const char* text = nullptr;
  bool repeat = false;
};

struct Case {
  const char* what;
  bool numlock;
  std::vector<Key> keys;
  const char* codes;  // READKEY's results, 0 and the scan code for extended keys
};

const Case CASES[] = {
    {"arrows", false,
     {{SDL_SCANCODE_UP, SDLK_UP}, {SDL_SCANCODE_DOWN, SDLK_DOWN}, {SDL_SCANCODE_LEFT, SDLK_LEFT},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT}},
     "0 72 0 80 0 75 0 77"},
    {"function keys", false, {{SDL_SCANCODE_F1, SDLK_F1}, {SDL_SCANCODE_F10, SDLK_F10}}, "0 59 0 68"},
    {"cursor block", false,
     {{SDL_SCANCODE_HOME, SDLK_HOME}, {SDL_SCANCODE_END, SDLK_END}, {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN}, {SDL_SCANCODE_INSERT, SDLK_INSERT},
      {SDL_SCANCODE_DELETE, SDLK_DELETE}},
     "0 71 0 79 0 73 0 81 0 82 0 83"},
    {"control keys", false,
     {{SDL_SCANCODE_RETURN, SDLK_RETURN}, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}, {SDL_SCANCODE_TAB, SDLK_TAB},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER}},
     "13 27 8 9 13"},
    {"letters take the text they produced, once", false,
     {{SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a"}, {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A"},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " "}, {SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, "!"}},
     "97 65 32 33"},
    {"Ctrl+letter", false,
     {{SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL}, {SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL},
      {SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT}},
     "1 3 26"},
    {"keypad, Num Lock on: digits; Shift flips it", true,
     {{SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8"}, {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, "0"},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD}, {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT}},
     "56 48 46 0 72"},
    // The real Num Lock may disagree with ours; its text must not come through as well.
    {"keypad, Num Lock off: cursor codes; Shift flips it", false,
     {{SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8"}, {SDL_SCANCODE_KP_7, SDLK_KP_7},
      {SDL_SCANCODE_KP_3, SDLK_KP_3}, {SDL_SCANCODE_KP_0, SDLK_KP_0}, {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},
      {SDL_SCANCODE_KP_5, SDLK_KP_5}, {SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_RSHIFT}},
     "0 72 0 71 0 81 0 82 0 83 50"},
    // A German board: the key in the US "Y" place types z; a French one types e-acute on
    // the 2 key (DOS code 130) and its Ctrl+A is where the US Q is.
    {"other layouts' characters, paired with their keys", false,
     {{SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, "z"}, {SDL_SCANCODE_2, SDLK_2, KMOD_NONE, "\xc3\xa9"},
      {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL}, {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@"}},
     "122 130 1 64"},
    {"auto-repeat repeats", false,
     {{SDL_SCANCODE_X, SDLK_x, KMOD_NONE, "x"}, {SDL_SCANCODE_X, SDLK_x, KMOD_NONE, "x", true},
      {SDL_SCANCODE_X, SDLK_x, KMOD_NONE, "x", true}, {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, nullptr, true}},
     "120 120 120 0 77"},
    {"the platform's own keys never reach the game", false,
     {{SDL_SCANCODE_F11, SDLK_F11}, {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT}, {SDL_SCANCODE_B, SDLK_b, KMOD_NONE, "b"}},
     "98"},
};

class Keys : public SdlFixture {};

TEST_F(Keys, EventsGiveTheDosCodes) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    reset_keyboard();
    set_numlock(c.numlock);
    for (const Key& k : c.keys) key(k.sc, k.sym, k.mod, k.text, k.repeat);
    EXPECT_EQ(drain(), c.codes);
  }
}

TEST_F(Keys, AltEnterAndF11SwitchFullscreen) {
  key(SDL_SCANCODE_F11, SDLK_F11);
  sb->poll();
  EXPECT_TRUE(sb->fullscreen());
  key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT);
  sb->poll();
  EXPECT_FALSE(sb->fullscreen());
  key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, nullptr, true);  // held: no second switch
  sb->poll();
  EXPECT_TRUE(sb->fullscreen());
  EXPECT_EQ(drain(), "");
}

TEST_F(Keys, TextWithoutAKeyDownIsTyped) {
  // A composed character (dead key, input method) comes as text alone.
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "\xc3\xbc");  // u-umlaut, DOS 129
  SDL_PushEvent(&t);
  EXPECT_EQ(drain(), "129");
  // Also right after a key that made no text of its own, once that key's events are in.
  key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, nullptr, true);  // held: no release yet
  EXPECT_EQ(drain(), "0 77");
  SDL_PushEvent(&t);
  EXPECT_EQ(drain(), "129");
}

// A game pad's buttons, d-pad, stick and triggers come as the keys of the README's map; a
// held one repeats, and a press let go before the game looked still brings its key.
TEST_F(Keys, APadPlaysTheGamesKeys) {
  auto button = [](uint8_t b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    SDL_PushEvent(&e);
  };
  auto axis = [](uint8_t a, int16_t v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = a;
    e.caxis.value = v;
    SDL_PushEvent(&e);
  };
  reset_keyboard();
  set_numlock(true);  // as in play: the digits stay digits
  for (uint8_t b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                    SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_BACK,
                    SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_DPAD_UP,
                    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                    SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
    button(b, true);
    button(b, false);
  }
  axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  axis(SDL_CONTROLLER_AXIS_LEFTX, -1000);  // back in the middle
  EXPECT_EQ(drain(), "13 27 50 56 60 62 110 121 0 72 0 80 0 75 0 77 52 54 0 75");
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  DELAY(500);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  const std::string held = drain();
  EXPECT_GE(held.size(), std::string("0 77 0 77 0 77").size()) << held;
  EXPECT_EQ(held.find_first_not_of("0 77"), std::string::npos) << held;
  set_numlock(false);
}

TEST_F(Keys, AFullBufferDropsFurtherKeys) {
  for (int i = 0; i < KEY_BUFFER_SIZE + 5; ++i) key(SDL_SCANCODE_UP, SDLK_UP);
  std::string want;
  for (int i = 0; i < KEY_BUFFER_SIZE; ++i) want += i ? " 0 72" : "0 72";
  EXPECT_EQ(drain(), want);
}

// A quit request comes after whatever the same pump delivered before it; what followed it
// stays in the window's queue for the exit sequence.
TEST_F(Keys, AQuitIsThrownAfterTheKeysThatCameBeforeIt) {
  key(SDL_SCANCODE_F1, SDLK_F1);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  key(SDL_SCANCODE_F2, SDLK_F2);
  EXPECT_THROW(KEYPRESSED(), QuitRequest);
  SDL_Event left[4];
  EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
  EXPECT_EQ(drain(), "0 59 0 60");
  EXPECT_NO_THROW(KEYPRESSED());  // one request, thrown once
}

TEST(KeyTranslator, ShiftedFunctionKeysHaveTheirOwnCodes) {
  KeyPress k;
  k.scancode = SDL_SCANCODE_F1;
  k.mods = KMOD_LSHIFT;
  auto w = translate_key(k);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->ch, 0);
  EXPECT_EQ(w->scan, 84);
  k.mods = KMOD_NONE;
  EXPECT_FALSE(key_wants_text(k));
  k.scancode = SDL_SCANCODE_A;
  EXPECT_TRUE(key_wants_text(k));
}

}  // namespace
}  // namespace rf
