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
    // screen gets the largest 4:3 picture that fits. The picture is centred on whole device
    // pixels, or the browser would smooth it across them.
    layout: function() {
      var stage = RfPage.stage, canvas = RfPage.canvas;
      var w = stage.clientWidth, h = stage.clientHeight, dpr = window.devicePixelRatio || 1;
      var k = Math.floor(Math.min(w * dpr / 640, h * dpr / 480));
      var scale = k >= 1 ? k / dpr : Math.min(w / 640, h / 480);
      canvas.style.width = 640 * scale + 'px';
      canvas.style.height = 480 * scale + 'px';
      canvas.style.left = Math.floor((w - 640 * scale) * dpr / 2) / dpr + 'px';
      canvas.style.top = Math.floor((h - 480 * scale) * dpr / 2) / dpr + 'px';
    },

    // The line under the canvas.
    say: function(line) {
      var keys = document.getElementById('keys');
      if (keys) keys.textContent = line;
    },
  },

  rf_web_install__deps: ['$RfPage'],
  rf_web_install: function() {
    if (RfPage.canvas) return;  // a run of the program after another
    RfPage.canvas = document.getElementById('screen');
    RfPage.stage = document.getElementById('stage');
    RfPage.context = RfPage.canvas.getContext('2d', {alpha: false});
    RfPage.image = RfPage.context.createImageData(640, 480);
    // A timer armed from inside a timer's callback is clamped to 4 ms once they nest; one
    // armed from a message is not, so the waits are started by a message.
    RfPage.channel = new MessageChannel();
    RfPage.channel.port1.onmessage = function() {
      var start = RfPage.armed.shift();
      if (start) start();
    };
    window.addEventListener('resize', RfPage.layout);
    document.addEventListener('fullscreenchange', RfPage.layout);
    RfPage.layout();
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
      RfPage.armed.push(function() {
        if (ms > 0) timer = setTimeout(wake, ms);
        else wake();
      });
      RfPage.channel.port2.postMessage(0);
    });
  },

  rf_web_wake__deps: ['$RfPage'],
  rf_web_wake: function() {
    var wake = RfPage.waiting;
    if (wake) queueMicrotask(wake);  // the game resumes once the event handler has returned
  },

  rf_web_present__deps: ['$RfPage'],
  rf_web_present: function(rgba) {
    if (document.hidden) return 0;
    RfPage.image.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
    RfPage.context.putImageData(RfPage.image, 0, 0);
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
      if (RfPage.audio.context.state === 'suspended') RfPage.audio.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    var context = new Context();
    var oscillator = context.createOscillator(), gain = context.createGain();
    oscillator.type = 'square';
    gain.gain.value = 0;
    oscillator.connect(gain);
    gain.connect(context.destination);
    oscillator.start();
    RfPage.audio = {context: context, oscillator: oscillator, gain: gain, offset: null};
  },

  rf_web_tone__deps: ['$RfPage'],
  rf_web_tone: function(hz, at) {
    var a = RfPage.audio;
    if (!a) return;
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
  },

  rf_web_audio_mute__deps: ['$RfPage'],
  rf_web_audio_mute: function(muted) {
    RfPage.muted = !!muted;
    var a = RfPage.audio;
    if (a && muted) a.gain.gain.setValueAtTime(0, a.context.currentTime);
  },

  rf_web_seed: function() {
    var s = new URLSearchParams(location.search).get('seed');
    if (s === null || !/^[0-9]{1,10}$/.test(s) || Number(s) > 4294967295) return -1;
    return Number(s);
  },

  rf_web_fetch__deps: ['$FS'],
  rf_web_fetch: function(url, path) {
    var from = UTF8ToString(url), to = UTF8ToString(path);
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

  rf_web_say__deps: ['$RfPage'],
  rf_web_say: function(line) {
    RfPage.say(UTF8ToString(line));
  },
});
