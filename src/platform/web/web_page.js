// web_page.js -- the page side of the browser backend (web_page.h): the canvas and its scale,
// the one wait that lets the browser run, full screen, the title, the pointer and WebAudio.

mergeInto(LibraryManager.library, {
  $RfPage: {
    canvas: null,
    context: null,
    image: null,
    stage: null,
    channel: null,
    armed: [],    // what the next message of the channel starts
    waiting: null,  // the running sleep: its wake function
    audio: null,
    muted: false,

    // The largest whole multiple of 640 x 480 in device pixels that fits the stage, so every
    // screen pixel is the same square of the display's pixels; a smaller stage than the
    // screen, or a phone's, gets the largest 4:3 picture that fits. Placed and sized by a transform, whose
    // numbers are not rounded to the layout's 1/64 of a CSS pixel: the picture's corners land
    // on whole device pixels at every ratio (1.25, 3), or the browser would shift a row.
    layout: function() {
      var stage = RfPage.stage, canvas = RfPage.canvas;
      var w = stage.clientWidth, h = stage.clientHeight, dpr = window.devicePixelRatio || 1;
      var k = Math.floor(Math.min(w * dpr / 640, h * dpr / 480));
      // On a touch screen (a phone) the picture is as large as fits, in whole device pixels.
      if (k < 1 || document.getElementById('page').classList.contains('touch'))
        k = Math.floor(Math.min(w * dpr, h * dpr * 4 / 3)) / 640;
      var scale = k / dpr;
      var left = Math.floor((w - 640 * scale) * dpr / 2) / dpr;
      var top = Math.floor((h - 480 * scale) * dpr / 2) / dpr;
      canvas.style.transform = 'translate(' + left + 'px, ' + top + 'px) scale(' + scale + ')';
    },

    // A timer armed from inside a timer's callback is clamped to 4 ms once they nest; one
    // armed from a message is not, so the waits are started by a message. The program may
    // sleep before the page is installed (while a link is read), so the channel is made here.
    arm: function(start) {
      if (!RfPage.channel) {
        RfPage.channel = new MessageChannel();
        RfPage.channel.port1.onmessage = function() {
          var next = RfPage.armed.shift();
          if (next) next();
        };
      }
      RfPage.armed.push(start);
      RfPage.channel.port2.postMessage(0);
    },

    // The line under the canvas, owned here: it holds the page's help (the keys) until the
    // game, a tape or a link says something, and help given later never takes that back.
    said: false,
    say: function(line) {
      RfPage.said = true;
      RfPage.line(line);
    },
    help: function(line) {
      if (!RfPage.said) RfPage.line(line);
    },
    line: function(text) {
      var keys = document.getElementById('keys');
      if (keys) keys.textContent = text;
    },

    // A note of its own under the canvas (the sound's, the seed's): text, and a link.
    note: function(id, text, link, href) {
      var e = document.getElementById(id);
      if (!e) return;
      e.textContent = text;
      if (link) {
        var a = document.createElement('a');
        a.textContent = link;
        a.href = href;
        e.appendChild(document.createTextNode(' '));
        e.appendChild(a);
      }
      e.hidden = false;
    },

    // The page's ?seed=: null without one, else {seed} or {bad: what was given}.
    seedAsked: function() {
      var s = new URLSearchParams(location.search).get('seed');
      if (s === null) return null;
      if (!/^[0-9]{1,10}$/.test(s) || Number(s) > 4294967295) return {bad: s};
      return {seed: Number(s)};
    },
  },

  rf_web_install__deps: ['$RfPage'],
  rf_web_install: function() {
    if (RfPage.canvas) return;  // a run of the program after another
    RfPage.canvas = document.getElementById('screen');
    RfPage.stage = document.getElementById('stage');
    RfPage.context = RfPage.canvas.getContext('2d', {alpha: false});
    RfPage.image = RfPage.context.createImageData(640, 480);
    window.addEventListener('resize', RfPage.layout);
    document.addEventListener('fullscreenchange', RfPage.layout);
    RfPage.layout();
    // A press on the picture gives the keys back to the game from a control that had them.
    RfPage.stage.addEventListener('pointerdown', function() {
      var e = document.activeElement;
      if (e && e !== document.body && e.id !== 'type') e.blur();
    });
    // The right button fires: the browser's menu stays away from the stage.
    RfPage.stage.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    var button = document.getElementById('fullscreen');
    if (button) button.addEventListener('click', function() {
      button.blur();  // Space and Enter are the game's, not the button's
      _rf_web_toggle_fullscreen();
    });
  },

  rf_web_sleep__deps: ['$RfPage'],
  rf_web_sleep: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = null, done = false;
      var wake = function() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        RfPage.waiting = null;
        wakeUp();
      };
      RfPage.waiting = wake;
      RfPage.arm(function() {
        if (ms > 0) timer = setTimeout(wake, ms);
        else wake();
      });
    });
  },

  rf_web_wake__deps: ['$RfPage'],
  rf_web_wake: function() {
    var wake = RfPage.waiting;
    if (wake) queueMicrotask(wake);  // the game resumes once the event handler has returned
  },

  rf_web_present__deps: ['$RfPage'],
  rf_web_present: function(rgba, top, rows) {
    if (document.hidden) return 0;
    var from = rgba + top * 640 * 4;
    RfPage.image.data.set(HEAPU8.subarray(from, from + rows * 640 * 4), top * 640 * 4);
    RfPage.context.putImageData(RfPage.image, 0, 0, 0, top, 640, rows);
    return 1;
  },

  rf_web_screen_point__deps: ['$RfPage'],
  rf_web_screen_point: function(cx, cy, x, y) {
    var r = RfPage.canvas.getBoundingClientRect(), s = RfPage.stage.getBoundingClientRect();
    // The centre of the CSS pixel, through the canvas's CSS size, to a screen pixel.
    var px = Math.floor((cx - r.left + 0.5) * 640 / r.width);
    var py = Math.floor((cy - r.top + 0.5) * 480 / r.height);
    HEAP32[x >> 2] = Math.min(639, Math.max(0, px));
    HEAP32[y >> 2] = Math.min(479, Math.max(0, py));
    return cx >= s.left && cx < s.right && cy >= s.top && cy < s.bottom ? 1 : 0;
  },

  rf_web_toggle_fullscreen__deps: ['$RfPage'],
  rf_web_toggle_fullscreen: function() {
    var nothing = function() {};
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(nothing);
      return;
    }
    var p = RfPage.stage.requestFullscreen();
    // Escape is the game's most used key: in full screen the browser hands it over, and
    // holding it leaves full screen.
    if (!p) return;
    p.catch(nothing);
    if (navigator.keyboard && navigator.keyboard.lock)
      p.then(function() { navigator.keyboard.lock(['Escape']).catch(nothing); }, nothing);
  },

  rf_web_set_title: function(title) {
    document.title = UTF8ToString(title);
  },

  rf_web_show_pointer__deps: ['$RfPage'],
  rf_web_show_pointer: function(shown) {
    RfPage.stage.style.cursor = shown ? 'default' : 'none';
  },

  rf_web_audio_start__deps: ['$RfPage'],
  rf_web_audio_start: function() {
    if (RfPage.audio) {
      // Suspended by the browser until a key or click (not resting: a tone wakes that).
      var c = RfPage.audio.context;
      if (c && c.state === 'suspended' && !RfPage.audio.resting) c.resume().catch(function() {});
      return;
    }
    // Sound that cannot start costs the sound only: the key or click goes on to the game.
    try {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) throw new Error('this browser has no Web Audio');
      var context = new Context();
      var oscillator = context.createOscillator(), gain = context.createGain();
      oscillator.type = 'square';
      gain.gain.value = 0;
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start();
      RfPage.audio = {context: context, oscillator: oscillator, gain: gain, offset: null};
    } catch (e) {
      RfPage.audio = {context: null};
      RfPage.note('sound', 'No sound: ' + ((e && e.message) || e) + '.');
    }
  },

  rf_web_tone__deps: ['$RfPage'],
  rf_web_tone: function(hz, at) {
    var a = RfPage.audio;
    if (!a || !a.context) return;
    // Every change is played a fixed 25 ms after the game made it, so a 20 ms tone lasts
    // 20 ms; the mapping to the audio clock is made again when it has drifted off.
    var now = a.context.currentTime, t = at / 1000 + a.offset;
    if (a.offset === null || t < now || t > now + 0.1) {
      a.offset = now + 0.025 - at / 1000;
      t = at / 1000 + a.offset;
    }
    // The window's synthesiser's level: a square wave at about -12 dBFS.
    var level = hz > 0 && !RfPage.muted ? 8231 / 32768 : 0;
    if (hz > 0) a.oscillator.frequency.setValueAtTime(hz, t);
    a.gain.gain.setValueAtTime(level, t);
    // Silent for a while, the audio stops running (it costs CPU even when silent); a tone
    // starts it again.
    if (a.rest) clearTimeout(a.rest);
    a.rest = null;
    if (hz > 0 && !RfPage.muted && a.resting) {
      a.resting = false;
      a.context.resume().catch(function() {});
    }
    if (hz === 0) a.rest = setTimeout(function() {
      a.rest = null;
      a.resting = true;
      a.context.suspend().catch(function() {});
    }, 2000);
  },

  rf_web_audio_mute__deps: ['$RfPage'],
  rf_web_audio_mute: function(muted) {
    RfPage.muted = !!muted;
    var a = RfPage.audio;
    if (!a || !a.context) return;
    if (muted) {
      a.gain.gain.setValueAtTime(0, a.context.currentTime);
      a.resting = true;
      a.context.suspend().catch(function() {});
    }
  },

  rf_web_seed__deps: ['$RfPage'],
  rf_web_seed: function() {
    var asked = RfPage.seedAsked();
    return asked && !('bad' in asked) ? asked.seed : -1;
  },

  rf_web_seed_refused__deps: ['$RfPage'],
  rf_web_seed_refused: function() {
    var asked = RfPage.seedAsked();
    if (!asked || !('bad' in asked)) return 0;
    var plain = location.pathname;
    RfLoader.fail('That link asks for no match',
      'It gives the seed "' + asked.bad + '", and a seed is a whole number from 0 to 4294967295, ' +
      'written with digits only (as in `?seed=7`).',
      'Check the link, or play a random match: `' + location.origin + plain + '`.');
    var panel = document.getElementById('failure'), a = document.createElement('a');
    a.href = plain;
    a.textContent = 'Play a random match';
    panel.appendChild(a);
    return 1;
  },

  rf_web_show_seed__deps: ['$RfPage'],
  rf_web_show_seed: function(seed) {
    RfPage.note('seed', 'Seed ' + seed + ':', 'a link to this match', location.pathname + '?seed=' + seed);
  },

  rf_web_fetch__deps: ['$FS'],
  rf_web_fetch: function(url, path) {
    var from = UTF8ToString(url), to = UTF8ToString(path);
    var loaded = window.RfLoader && RfLoader.files[from];
    if (loaded) {  // fetched with the loading sign's progress
      FS.writeFile(to, loaded);
      delete RfLoader.files[from];
      return 1;
    }
    if (window.RfLoader) return 0;  // the loader could not fetch it
    return Asyncify.handleSleep(function(wakeUp) {
      fetch(from).then(function(r) {
        return r.ok ? r.arrayBuffer() : null;
      }).then(function(data) {
        if (data) FS.writeFile(to, new Uint8Array(data));
        wakeUp(data ? 1 : 0);
      }, function() {
        wakeUp(0);
      });
    });
  },

  rf_web_stop: function(message, crashed) {
    var m = UTF8ToString(message);
    if (crashed) RfLoader.crashed(m);
    else RfLoader.stopped(m);
  },

  rf_web_keys_for_page: function() {
    // A control under the picture that has the keyboard (reached with Tab) takes its keys.
    var e = document.activeElement;
    return e && e !== document.body && e.id !== 'stage' && e.id !== 'type' && !e.closest('#strip') ? 1 : 0;
  },

  rf_web_say__deps: ['$RfPage'],
  rf_web_say: function(line) {
    RfPage.say(UTF8ToString(line));
  },
});
