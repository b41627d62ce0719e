// web_pad_page.js -- game pads on the page (the Gamepad API): while one is connected, each
// frame looks at its buttons, d-pad, left stick and triggers and hands what changed to the
// backend, which plays them as the keys of the pad's map (pad.h), held ones repeating.

mergeInto(LibraryManager.library, {
  $RfPad: {
    // The pad's map by the standard mapping's indices; the axes as buttons past half way.
    BUTTONS: 16,
    held: {},      // per pad index: the buttons held at the last look, as 0/1
    looking: null,

    look: function() {
      RfPad.looking = null;
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      var any = false;
      for (var i = 0; i < pads.length; ++i) {
        var p = pads[i];
        if (!p || !p.connected) continue;
        any = true;
        var was = RfPad.held[p.index] || [], now = [];
        for (var b = 0; b < RfPad.BUTTONS; ++b) {
          var button = p.buttons[b];
          now[b] = button && (button.pressed || button.value > 0.5) ? 1 : 0;
        }
        // The left stick stands for the d-pad.
        var x = p.axes[0] || 0, y = p.axes[1] || 0;
        if (x < -0.5) now[14] = 1;
        if (x > 0.5) now[15] = 1;
        if (y < -0.5) now[12] = 1;
        if (y > 0.5) now[13] = 1;
        for (b = 0; b < RfPad.BUTTONS; ++b)
          if ((now[b] || 0) !== (was[b] || 0)) _rf_web_pad_press(b, now[b]);
        RfPad.held[p.index] = now;
      }
      if (any) RfPad.looking = requestAnimationFrame(RfPad.look);
    },

    install: function() {
      if (RfPad.installed) return;
      RfPad.installed = true;
      window.addEventListener('gamepadconnected', function() {
        if (RfPad.looking === null) RfPad.looking = requestAnimationFrame(RfPad.look);
      });
      window.addEventListener('gamepaddisconnected', function(e) {
        var was = RfPad.held[e.gamepad.index] || [];
        for (var b = 0; b < RfPad.BUTTONS; ++b) if (was[b]) _rf_web_pad_press(b, 0);
        delete RfPad.held[e.gamepad.index];
      });
      RfPad.look();  // a pad the page had seen before
    },
  },

  rf_web_pads_install__deps: ['$RfPad'],
  rf_web_pads_install: function() { RfPad.install(); },
});
