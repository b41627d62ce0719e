// web_page.h -- what the backend asks of the page it runs in (web_page.js): the canvas, the
// sleeps that let the browser run, full screen, the title, the pointer, the sound, the line
// under the canvas.
#pragma once
#include <cstdint>

extern "C" {
// Once, before anything else: finds the canvas and the page's controls, keeps the canvas at
// the largest whole scale that fits, and arms the timers.
void rf_web_install();
// Gives the browser the thread for ms milliseconds, or until rf_web_wake; 0 only lets the
// pending events in. The game's stack sleeps meanwhile (ASYNCIFY).
void rf_web_sleep(double ms);
// Ends the running sleep soon after the event handler that calls it returns.
void rf_web_wake();
// Puts rows top .. top + rows - 1 of the 640 x 480 RGBA picture on the canvas; false when
// the page is hidden.
int rf_web_present(const uint32_t* rgba, int top, int rows);
// The screen pixel under the page point (client_x, client_y) through the canvas's CSS
// size, clamped to the screen; the result is 1 when the point is over the stage.
int rf_web_screen_point(double client_x, double client_y, int* x, int* y);
void rf_web_toggle_fullscreen();
void rf_web_set_title(const char* title);
void rf_web_show_pointer(int shown);
// The speaker: the audio starts at the first key or click (the browser allows no sooner;
// when it cannot start, a note says so and the game plays on without sound); a tone
// (0: silence) from the clock's time at_ms on; muted while the page is hidden.
void rf_web_audio_start();
void rf_web_tone(int hz, double at_ms);
void rf_web_audio_mute(int muted);
// The page's ?seed=N, or -1 when it has none or a bad one.
double rf_web_seed();
// 1 when the page's ?seed= is not a seed: the page says so, with a link to a random match.
int rf_web_seed_refused();
// The note under the canvas: the seed of the match, with a link that plays it.
void rf_web_show_seed(double seed);
// The game stopped with its own message (crashed: a fault in it): the page says so over the
// picture, with what to do.
void rf_web_stop(const char* message, int crashed);
// 1 while a control under the canvas has the keyboard: its keys are the page's.
int rf_web_keys_for_page();
// Copies url into the file path of the program's file system; 0 when it cannot be fetched.
int rf_web_fetch(const char* url, const char* path);
// The game asks for a typed line while open: on a touch screen, the field for the phone's
// keyboard shows (web_touch_page.js).
void rf_web_text_entry(int open);
// Game pads: the page looks at them while one is connected and calls the backend's
// rf_web_pad_press with each change (web_pad_page.js).
void rf_web_pads_install();

// The line under the canvas says this instead of what it said.
void rf_web_say(const char* line);
}
