// web_touch_page.js -- play without a keyboard or a mouse: taps and long presses on the
// picture as the mouse, the strip of on-screen keys, and the text field that brings up a
// phone's keyboard while the game asks for a typed line. They come to the game as the
// events of a mouse and a keyboard would (web_page.h's handlers take them the same way).

mergeInto(LibraryManager.library, {
  $RfTouch__deps: ['$RfPage'],
  $RfTouch__postset: 'RfTouch.install();',
  $RfTouch: {
    LONG_MS: 500,            // a press held this long is the right button (fire)
    REPEAT_AFTER_MS: 400,    // a held key of the strip repeats, as a held key does
    REPEAT_EVERY_MS: 50,
    // The strip's keys as scripts name them: KeyboardEvent code, key, Shift.
    KEYS: {
      'Esc': ['Escape', 'Escape'], 'Enter': ['Enter', 'Enter'], 'y': ['KeyY', 'y'], 'n': ['KeyN', 'n'],
      'F1': ['F1', 'F1'], 'm': ['KeyM', 'm'], '+': ['Equal', '+', true], '-': ['Minus', '-'],
      'F12': ['F12', 'F12'], 'Up': ['ArrowUp', 'ArrowUp'], 'Down': ['ArrowDown', 'ArrowDown'],
      'Left': ['ArrowLeft', 'ArrowLeft'], 'Right': ['ArrowRight', 'ArrowRight'],
      '<': ['Comma', '<', true], '>': ['Period', '>', true],
      '8': ['Digit8', '8'], '2': ['Digit2', '2'], '6': ['Digit6', '6'], '4': ['Digit4', '4'],
    },
    keyboardSeen: false,
    entry: false,            // the game asks for a typed line

    key: function(name, repeat) {
      var k = RfTouch.KEYS[name] || [name.length === 1 ? '' : name, name];
      var init = {code: k[0], key: k[1], shiftKey: !!k[2], repeat: !!repeat, bubbles: true, cancelable: true};
      window.dispatchEvent(new KeyboardEvent('keydown', init));
      window.dispatchEvent(new KeyboardEvent('keyup', init));
    },

    mouse: function(type, x, y, button) {
      var init = {clientX: x, clientY: y, button: button, bubbles: true, cancelable: true, view: window};
      (type === 'mousedown' ? document.getElementById('stage') : window).dispatchEvent(new MouseEvent(type, init));
    },

    click: function(x, y, button) {
      RfTouch.mouse('mousemove', x, y, 0);
      RfTouch.mouse('mousedown', x, y, button);
      RfTouch.mouse('mouseup', x, y, button);
    },

    // The page on a touch screen: the strip shows, and the line says what it holds until a
    // keyboard is seen.
    touching: function() {
      var page = document.getElementById('page'), strip = document.getElementById('strip');
      if (!page || !strip || page.classList.contains('touch')) return;
      page.classList.add('touch');
      strip.hidden = false;
      if (!RfTouch.keyboardSeen)
        RfPage.help('Tap the picture to click, hold or tap with two fingers to fire; the keys ' +
                    'beside it: Esc, Enter, y, n, F1, m, F12, < >, 8 2, 6 4, + - and the arrows');
      if (RfPage.canvas) RfPage.layout();
      RfTouch.showEntry();
    },

    showEntry: function() {
      var field = document.getElementById('type');
      if (!field) return;
      var shown = RfTouch.entry && document.getElementById('page').classList.contains('touch');
      field.hidden = !shown;
      if (shown) {
        field.value = '';
        field.placeholder = 'Tap here to type';
        field.focus({preventScroll: true});
      } else if (document.activeElement === field) {
        field.blur();
      }
      if (RfPage.canvas) RfPage.layout();
    },

    install: function() {
      var stage = document.getElementById('stage');
      if (!stage) return;
      window.addEventListener('keydown', function(e) { if (e.isTrusted) RfTouch.keyboardSeen = true; }, true);
      if (navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(pointer: coarse)').matches))
        RfTouch.touching();

      // Taps and long presses on the picture.
      var at = null, timer = null, fired = false;
      var point = function(t) { return {x: t.clientX, y: t.clientY}; };
      var fire = function() {
        timer = null;
        if (fired || !at) return;
        fired = true;
        RfTouch.click(at.x, at.y, 2);
      };
      stage.addEventListener('touchstart', function(e) {
        e.preventDefault();  // no mouse events made up from it, no scrolling or zoom
        RfTouch.touching();
        if (e.touches.length > 1) {
          if (timer !== null) clearTimeout(timer);
          return fire();  // two fingers: the right button
        }
        fired = false;
        at = point(e.touches[0]);
        RfTouch.mouse('mousemove', at.x, at.y, 0);
        timer = setTimeout(fire, RfTouch.LONG_MS);
      }, {passive: false});
      stage.addEventListener('touchmove', function(e) {
        e.preventDefault();
        if (!at || !e.touches.length) return;
        at = point(e.touches[0]);
        RfTouch.mouse('mousemove', at.x, at.y, 0);
      }, {passive: false});
      var end = function(e) {
        e.preventDefault();
        if (e.touches.length) return;
        if (timer !== null) clearTimeout(timer);
        timer = null;
        if (at && !fired && e.type === 'touchend') RfTouch.click(at.x, at.y, 0);  // a tap: the left button
        at = null;
      };
      stage.addEventListener('touchend', end, {passive: false});
      stage.addEventListener('touchcancel', end, {passive: false});

      // The strip: a key while a button is held, repeating.
      var strip = document.getElementById('strip');
      if (strip) strip.querySelectorAll('button[data-key]').forEach(function(b) {
        var repeat = null;
        var stop = function() {
          if (repeat !== null) clearTimeout(repeat);
          repeat = null;
          b.classList.remove('down');
        };
        b.addEventListener('pointerdown', function(e) {
          e.preventDefault();  // the button takes no focus: the keys stay the game's
          RfTouch.touching();
          stop();
          b.classList.add('down');
          var name = b.getAttribute('data-key');
          RfTouch.key(name, false);
          var again = function() {
            RfTouch.key(name, true);
            repeat = setTimeout(again, RfTouch.REPEAT_EVERY_MS);
          };
          repeat = setTimeout(again, RfTouch.REPEAT_AFTER_MS);
        });
        ['pointerup', 'pointercancel', 'pointerleave'].forEach(function(t) { b.addEventListener(t, stop); });
        b.addEventListener('click', function(e) { e.preventDefault(); });
        b.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      });

      // The phone's keyboard types into the field; what it typed goes to the game as keys.
      var field = document.getElementById('type');
      if (field) field.addEventListener('input', function(e) {
        if (e.inputType === 'deleteContentBackward') RfTouch.key('Backspace', false);
        else if (e.data) Array.from(e.data).forEach(function(c) { RfTouch.key(c, false); });
        field.value = '';
      });
    },
  },

  rf_web_text_entry__deps: ['$RfTouch'],
  rf_web_text_entry: function(open) {
    RfTouch.entry = !!open;
    RfTouch.showEntry();
  },
});
