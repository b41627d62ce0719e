// loader.js -- starts the game on the page: the site's list of files (files.json, never
// cached) names each file by its content, which is fetched with the loading sign showing its
// progress, then handed to the game; a start that fails says why on the page, in plain words,
// with what to do. Also registers the service worker that keeps the site for offline play.
'use strict';
(function() {
  var script = document.currentScript;
  var GAME = script.getAttribute('data-game');  // the game's script, by its own name
  var WASM = GAME.replace(/\.js$/, '.wasm');
  var DATA = ['data.dat', 'pix.dat', 'intro.dat'];
  var failed = false;

  function $(id) { return document.getElementById(id); }

  // The failure panel over the picture: a title, the reason, what to do (each a paragraph,
  // given as text; `code` spans mark commands).
  function fail(title, reason, advice) {
    if (failed) return;
    failed = true;
    $('loading').hidden = true;
    var panel = $('failure');
    panel.textContent = '';
    var h = document.createElement('h1');
    h.textContent = title;
    panel.appendChild(h);
    [reason, advice].forEach(function(text) {
      if (!text) return;
      var p = document.createElement('p');
      text.split(/`([^`]*)`/).forEach(function(part, i) {
        var node = document.createElement(i % 2 ? 'code' : 'span');
        node.textContent = part;
        p.appendChild(node);
      });
      panel.appendChild(p);
    });
    panel.hidden = false;
  }

  var SERVE = 'Serve the folder with any web server, for instance ' +
              '`python3 -m http.server -d build-web/site 8000`, and open `http://localhost:8000/`.';
  var REMAKE = 'The site is incomplete or damaged: make it again with `web/build` and serve all ' +
               'of `build-web/site/`.';
  // What the page says of the game's own message that stopped it: which file and what to do.
  var fetchNotes = {};

  window.RfLoader = {
    fail: fail,
    // The game stopped with its own message (a data file missing or damaged).
    stopped: function(message) {
      var file = DATA.filter(function(f) { return message.indexOf(f) === 0; })[0];
      var note = file && fetchNotes[file];
      fail('RIDGEFIRE cannot start', 'The game says: ' + message + (note ? ' (' + note + ').' : '.'),
           file ? REMAKE : 'Reload the page; if it says this again, ' + REMAKE.charAt(0).toLowerCase() + REMAKE.slice(1));
    },
    crashed: function(message) {
      fail('RIDGEFIRE stopped', 'The game failed: ' + message + '.',
           'Reload the page: the match goes on from its last second. If it fails again, the tape ' +
           'of the match, kept in this browser, shows how it came about.');
    },
    // The data files fetched before the game started, by their plain names.
    files: {},
  };

  if (location.protocol === 'file:') {
    fail('RIDGEFIRE needs a web server', 'This page was opened from the disk as a file, and ' +
         'the browser will not load its WebAssembly from there.', SERVE);
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('RIDGEFIRE cannot start', 'This browser has no WebAssembly.',
         'Open the page in a current Chromium, Firefox or Safari.');
    return;
  }

  // A failure the game did not catch: a missing or broken program, or a fault in it.
  window.addEventListener('error', function(e) {
    if (!failed && e.error) RfLoader.crashed(String(e.error.message || e.error));
  });
  window.addEventListener('unhandledrejection', function(e) {
    if (failed) e.preventDefault();  // already said on the page
  });

  var line = $('loading-line'), bar = $('progress');
  function progress(done, total, what) {
    bar.max = total || 1;
    bar.value = Math.min(done, total);
    line.textContent = 'Loading RIDGEFIRE\u2026 ' + what + ' ' +
                       Math.floor(100 * done / (total || 1)) + ' %';
  }

  // One file of the list, with its bytes counted as they arrive.
  function fetchCounted(entry, counted) {
    return fetch(entry.name).then(function(r) {
      if (!r.ok) throw new Error('the server answered ' + r.status + ' for ' + entry.name);
      if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function(b) { counted(b.byteLength); return b; });
      var reader = r.body.getReader(), parts = [], n = 0;
      return (function pump() {
        return reader.read().then(function(step) {
          if (step.done) {
            var out = new Uint8Array(n), at = 0;
            parts.forEach(function(p) { out.set(p, at); at += p.length; });
            return out.buffer;
          }
          parts.push(step.value);
          n += step.value.length;
          counted(step.value.length);
          return pump();
        });
      })();
    });
  }

  function start(list) {
    var wanted = [WASM].concat(DATA).filter(function(f) { return list[f]; });
    var total = 0, done = 0;
    wanted.forEach(function(f) { total += list[f].size || 0; });
    progress(0, total, '');
    var counted = function(n) { done += n; progress(done, total, ''); };
    var wasm = null;
    return Promise.all(wanted.map(function(f) {
      return fetchCounted(list[f], counted).then(function(bytes) {
        if (f === WASM) wasm = bytes;
        else RfLoader.files[f] = new Uint8Array(bytes);
      }, function(e) {
        if (f === WASM) throw e;
        fetchNotes[f] = e.message;  // the game says what is missing
      });
    })).then(function() {
      window.Module = {
        wasmBinary: wasm,
        locateFile: function(path) { return list[path] ? list[path].name : path; },
        printErr: function(text) { console.warn(text); },
        onAbort: function(what) { RfLoader.crashed(String(what)); },
        onRuntimeInitialized: function() { $('loading').hidden = true; },
      };
      var game = document.createElement('script');
      game.src = list[GAME] ? list[GAME].name : GAME;
      game.onerror = function() {
        fail('RIDGEFIRE cannot start', 'The game\'s program ' + game.src + ' could not be loaded.', REMAKE);
      };
      document.body.appendChild(game);
    });
  }

  fetch('files.json', {cache: 'no-store'}).then(function(r) {
    if (!r.ok) throw new Error('the server answered ' + r.status + ' for files.json');
    return r.json();
  }).then(start).catch(function(e) {
    var offline = navigator.onLine === false;
    fail('RIDGEFIRE cannot start', 'Its files could not be loaded: ' + e.message + '.',
         offline ? 'This browser is offline and has not kept the game yet: open it once while online.' : REMAKE);
  });

  // Offline play: the service worker keeps the site once it has been opened.
  if ('serviceWorker' in navigator && script.hasAttribute('data-offline'))
    navigator.serviceWorker.register('sw.js').catch(function() {});
})();
