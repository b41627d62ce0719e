// web_replay_page.js -- the page side of a watched tape (web_replay_page.h): under the canvas a
// line that says where the tape is and a timeline of its games and turns that jumps on a click
// or tap; links that carry a tape, deflated and in base64url, in the page's #fragment (no
// server sees it), read at the start and made by the Copy link buttons; Save as GIF, the
// turn shown filmed in a worker (ridgefire-film.js) and downloaded.

mergeInto(LibraryManager.library, {
  $RfReplay__deps: ['$RfPage', 'rf_web_wake', '$FS'],
  $RfReplay__postset: 'RfReplay.install();',
  $RfReplay: {
    // Longer links than this are cut by some of the places they are pasted into: the tape
    // is offered as a file instead.
    LINK_MOST: 8192,
    // A link is read only this far, and its tape only this long once inflated.
    FRAGMENT_MOST: 65536,
    TAPE_MOST: 8 << 20,
    panel: null,
    turns: [],
    shown: -1,
    jump: -2,
    bytes: null,       // the tape the links carry
    link: null,        // what the page's own link holds once it is read: {bytes, at} or {why}
    reading: false,
    last: '',          // the last link made, for the tests
    filming: false,    // a GIF is being made
    // Save as GIF's worker, its program and the encoder it loads, beside the page.
    FILM_FILES: ['ridgefire-film.js', 'ridgefire-film.wasm', 'omggif.js'],

    install: function() {
      var bar = document.getElementById('bar');
      if (!bar) return;
      // Placed and drawn by the page's style sheet (a row of its grid, above the bar).
      var panel = document.createElement('div');
      panel.id = 'replay';
      panel.hidden = true;
      panel.innerHTML =
        '<div id="replay-line"><span id="where"></span>' +
        '<button id="copy-link" type="button" hidden>Copy link</button>' +
        '<button id="copy-turn-link" type="button" hidden>Copy link to this turn</button>' +
        '<button id="save-gif" type="button" hidden aria-keyshortcuts="G" ' +
        'title="The turn shown, from its start to the next turn\'s, as an animated GIF">Save as GIF (G)</button></div>' +
        '<div id="timeline"></div>';
      bar.parentNode.insertBefore(panel, bar);
      RfReplay.panel = panel;
      document.getElementById('copy-link').addEventListener('click', function(e) {
        e.currentTarget.blur();  // Space and Enter are the watcher's, not the button's
        RfReplay.share(false);
      });
      document.getElementById('copy-turn-link').addEventListener('click', function(e) {
        e.currentTarget.blur();
        RfReplay.share(true);
      });
      document.getElementById('save-gif').addEventListener('click', function(e) {
        e.currentTarget.blur();
        RfReplay.saveGif();
      });
      // While a tape is watched the game hears no keys: G saves the GIF, and Tab, Enter and
      // Space are the browser's for the panel's buttons (Space is the watcher's elsewhere).
      // Taken before the game's handlers, which are installed later.
      window.addEventListener('keydown', function(e) {
        if (!RfReplay.turns.length || e.ctrlKey || e.altKey || e.metaKey) return;
        var focused = document.activeElement;
        var onButton = focused && focused.tagName === 'BUTTON' && panel.contains(focused);
        if (e.code === 'Tab' || (onButton && /^(Enter|NumpadEnter|Space)$/.test(e.code))) {
          e.stopImmediatePropagation();
        } else if (e.code === 'KeyG' && !e.shiftKey && !e.repeat && !document.getElementById('save-gif').hidden) {
          e.stopImmediatePropagation();
          e.preventDefault();
          RfReplay.saveGif();
        }
      }, true);
      document.getElementById('timeline').addEventListener('pointerdown', function(e) {
        var line = e.currentTarget, n = RfReplay.turns.length;
        if (!n) return;
        var at = Math.floor((e.clientX - line.getBoundingClientRect().left) / line.clientWidth * n);
        RfReplay.jump = Math.max(0, Math.min(n - 1, at));
        _rf_web_wake();
      });
      var reading = RfReplay.readLink(location.hash);
      if (!reading) return;
      RfReplay.reading = true;
      reading.then(function(got) {
        RfReplay.link = got;
        RfReplay.reading = false;
        _rf_web_wake();
      });
    },

    // The panel shown or hidden; the page's grid gives the stage what it leaves.
    layout: function() {
      var p = RfReplay.panel;
      if (!p) return;
      var copy = document.getElementById('copy-link'), turn = document.getElementById('copy-turn-link');
      copy.hidden = !RfReplay.bytes;
      turn.hidden = !RfReplay.bytes || RfReplay.shown < 0;
      document.getElementById('save-gif').hidden = !RfReplay.bytes || !RfReplay.turns.length || RfReplay.shown < 0;
      var showing = RfReplay.turns.length > 0 || !!RfReplay.bytes;
      document.getElementById('timeline').hidden = !RfReplay.turns.length;
      if (p.hidden === !showing) return;
      p.hidden = !showing;
      window.dispatchEvent(new Event('resize'));
    },

    // The timeline: a stretch for every game, a tick for every turn, the turn shown marked.
    draw: function() {
      var line = document.getElementById('timeline'), turns = RfReplay.turns, n = turns.length;
      if (!line) return;
      var html = '';
      for (var i = 0; i < n; ++i) {
        if (i && turns[i][1] !== 1) continue;
        var j = i + 1;
        while (j < n && turns[j][0] === turns[i][0]) ++j;
        html += '<div title="game ' + turns[i][0] + '" style="position:absolute;top:2px;bottom:2px;left:' +
          (i / n * 100) + '%;width:calc(' + ((j - i) / n * 100) + '% - 2px);background:' +
          (turns[i][0] % 2 ? '#345' : '#354') + '"></div>';
      }
      html += '<div id="timeline-at" style="position:absolute;top:0;bottom:0;width:3px;background:#ff5;display:none"></div>';
      line.innerHTML = html;
      RfReplay.mark();
    },

    mark: function() {
      var at = document.getElementById('timeline-at'), n = RfReplay.turns.length;
      if (!at) return;
      at.style.display = RfReplay.shown >= 0 && n ? '' : 'none';
      at.style.left = 'calc(' + ((RfReplay.shown + 0.5) / n * 100) + '% - 1px)';
    },

    base64url: function(bytes) {
      var s = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    },

    // Bytes through a compression stream of the browser's, the output bounded.
    through: function(bytes, stream, most) {
      var reader = new Blob([bytes]).stream().pipeThrough(stream).getReader(), parts = [], n = 0;
      return (function next() {
        return reader.read().then(function(r) {
          if (r.done) {
            var out = new Uint8Array(n), at = 0;
            parts.forEach(function(p) { out.set(p, at); at += p.length; });
            return out;
          }
          n += r.value.length;
          if (n > most) {
            reader.cancel();
            throw new Error('too long');
          }
          parts.push(r.value);
          return next();
        });
      })();
    },

    // #tape=DATA[&at=G.T]: nothing without a tape in it; else a promise of what it holds.
    readLink: function(hash) {
      var fields = {};
      hash.replace(/^#/, '').split('&').forEach(function(f) {
        var eq = f.indexOf('=');
        if (eq > 0) fields[f.slice(0, eq)] = f.slice(eq + 1);
      });
      if (fields.tape === undefined) return null;
      var bad = function(why) { return Promise.resolve({why: 'The link holds no tape: ' + why}); };
      var data = fields.tape;
      if (data.length > RfReplay.FRAGMENT_MOST) return bad('it is too long');
      if (!/^[A-Za-z0-9_-]*$/.test(data) || data.length % 4 === 1) return bad('it is not base64url');
      var s = atob(data.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((data.length + 3) % 4));
      var packed = new Uint8Array(s.length);
      for (var i = 0; i < s.length; ++i) packed[i] = s.charCodeAt(i);
      var at = (fields.at || '').slice(0, 16);  // G.T, or what the game says is not one
      return RfReplay.through(packed, new DecompressionStream('deflate-raw'), RfReplay.TAPE_MOST)
        .then(function(bytes) { return {bytes: bytes, at: at}; },
              function(e) { return {why: 'The link holds no tape: ' + (e.message === 'too long' ? 'it unpacks too long' : 'it is not deflated')}; });
    },

    // Copy link (to this turn): the link on the clipboard, or the tape as a file when the link
    // would be too long.
    share: function(turn) {
      var bytes = RfReplay.bytes, t = RfReplay.turns[RfReplay.shown];
      if (!bytes) return;
      RfReplay.through(bytes, new CompressionStream('deflate-raw'), RfReplay.TAPE_MOST).then(function(packed) {
        var link = location.origin + location.pathname + '#tape=' + RfReplay.base64url(packed) +
                   (turn && t ? '&at=' + t[0] + '.' + t[1] : '');
        if (link.length > RfReplay.LINK_MOST) {
          RfReplay.last = '';
          var a = document.createElement('a');
          a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
          a.download = 'ridgefire.rftape';
          a.click();
          setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
          RfPage.say('A link to this match would be ' + Math.round(link.length / 1024) +
                     ' KB, too long to share: its tape is downloaded instead.');
          return;
        }
        RfReplay.last = link;
        navigator.clipboard.writeText(link).then(function() {
          RfPage.say('The link ' + (turn && t ? 'to this turn ' : '') + 'is on the clipboard (' + link.length + ' characters).');
        }, function() {
          RfPage.say('The browser lets no page use the clipboard: copy the link from the address bar.');
          history.replaceState(null, '', link);
        });
      });
    },

    // Save as GIF: the watched tape filmed in a worker from the turn shown to the next one's
    // start, as ridgefire-script --gif films it, and the GIF downloaded.
    saveGif: function() {
      var t = RfReplay.turns[RfReplay.shown], bytes = RfReplay.bytes;
      if (!t || !bytes || RfReplay.filming) return;
      var at = t[0] + '.' + t[1], which = 'game ' + t[0] + ', turn ' + t[1];
      var files = {};
      ['data.dat', 'pix.dat', 'intro.dat'].forEach(function(name) {
        try {
          files[name] = FS.readFile('/data/' + name);
        } catch (e) {}  // the filming program says what it misses
      });
      var button = document.getElementById('save-gif');
      RfReplay.filming = true;
      button.disabled = true;
      RfPage.say('Making the GIF of ' + which + '\u2026');
      // The site's files are named by their content: the loader's list says the names.
      var named = RfReplay.FILM_FILES.map(function(f) { return Module['locateFile'] ? Module['locateFile'](f, '') : f; });
      var worker = new Worker(named[0]);
      var done = function(line) {
        worker.terminate();
        RfReplay.filming = false;
        button.disabled = false;
        RfPage.say(line);
      };
      worker.onmessage = function(e) {
        if (e.data.why) return done('No GIF of ' + which + ': ' + e.data.why);
        var a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([e.data.gif], {type: 'image/gif'}));
        a.download = 'ridgefire-' + t[0] + '.' + t[1] + '.gif';
        a.click();
        setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
        done('The GIF of ' + which + ' is saved: ' + e.data.frames + ' frames, ' +
             Math.max(1, Math.round(e.data.gif.length / 1024)) + ' KB.');
      };
      worker.onerror = function(e) {
        e.preventDefault();
        done('No GIF of ' + which + ': ' + (e.message || 'its worker could not start'));
      };
      fetch(named[1]).then(function(r) {
        if (!r.ok) throw new Error('the server answered ' + r.status + ' for ' + named[1]);
        return r.arrayBuffer();
      }).then(function(wasm) {
        worker.postMessage({wasm: wasm, tape: bytes, files: files, at: at, turns: 1, scale: 1, encoder: named[2]}, [wasm]);
      }, function(e) {
        done('No GIF of ' + which + ': ' + e.message);
      });
    },
  },

  rf_web_replay_turns__deps: ['$RfReplay'],
  rf_web_replay_turns: function(pairs, count) {
    var turns = [];
    for (var i = 0; i < count; ++i) turns.push([HEAPU16[(pairs >> 1) + 2 * i], HEAPU16[(pairs >> 1) + 2 * i + 1]]);
    RfReplay.turns = turns;
    RfReplay.shown = -1;
    RfReplay.jump = -2;
    RfReplay.draw();
    RfReplay.layout();
  },

  rf_web_replay_at__deps: ['$RfReplay'],
  rf_web_replay_at: function(shown, line) {
    RfReplay.shown = shown;
    var where = document.getElementById('where');
    if (where) where.textContent = UTF8ToString(line);
    RfReplay.mark();
    RfReplay.layout();
  },

  rf_web_replay_jump__deps: ['$RfReplay'],
  rf_web_replay_jump: function() {
    var j = RfReplay.jump;
    RfReplay.jump = -2;
    return j;
  },

  rf_web_replay_tape__deps: ['$RfReplay', '$FS'],
  rf_web_replay_tape: function(path) {
    var p = UTF8ToString(path);
    try {
      RfReplay.bytes = p ? FS.readFile(p) : null;
    } catch (e) {
      RfReplay.bytes = null;
    }
    RfReplay.layout();
  },

  rf_web_link_reading__deps: ['$RfReplay'],
  rf_web_link_reading: function() {
    return RfReplay.reading ? 1 : 0;
  },

  rf_web_link_tape__deps: ['$RfReplay', '$FS'],
  rf_web_link_tape: function(path, at, size) {
    var got = RfReplay.link;
    RfReplay.link = null;  // read once: the page's later runs are its own
    if (!got) return 0;
    if (got.why) {
      stringToUTF8(got.why, at, size);
      return -1;
    }
    FS.writeFile(UTF8ToString(path), got.bytes);
    stringToUTF8(got.at, at, size);
    return 1;
  },
});
