// web_tape_page.js -- the page side of the tapes (web_tape_page.h): the match's tape kept in the
// browser's local storage, the finished tape's download link, and tape files dropped on the
// page or chosen with its button.

mergeInto(LibraryManager.library, {
  // Local storage holds strings: the tape is kept as base64 in slices, ridgefire.tape.0, .1,
  // ... of SLICE bytes each, so that only the last one is written again as the tape grows.
  // Its writes are done when the call returns, so a page closed or reloaded at any moment
  // leaves the tape as far as the writer had written it out.
  $RfTape__deps: ['$RfPage', 'rf_web_wake'],
  $RfTape__postset: 'RfTape.install();',
  $RfTape: {
    PREFIX: 'ridgefire.tape.',
    // The page that keeps the tape: the game open in two tabs keeps the newest one's match.
    OWNER: 'ridgefire.tape-owner',
    SLICE: 12288,
    id: '',                     // this page's, made at its start
    keeping: true,
    count: 0,                   // slices kept, the last of them the tail
    tail: null,                 // the last slice's bytes
    pending: [],                // bytes written out since the last write to storage
    anew: false,
    scheduled: false,
    waiting: null,              // a tape file for the game to take: {name, bytes}

    install: function() {
      RfTape.id = Date.now().toString(36) + Math.random().toString(36).slice(2);
      RfTape.tail = new Uint8Array(0);
      window.addEventListener('dragover', function(e) {
        e.preventDefault();
        if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
      });
      window.addEventListener('drop', function(e) {
        e.preventDefault();  // or the browser would open the file in place of the game
        var files = e.dataTransfer && e.dataTransfer.files;
        if (files && files.length) RfTape.read(files[0]);
      });
      var input = document.getElementById('tape-file'), button = document.getElementById('watch');
      if (!input || !button) return;
      button.addEventListener('click', function() {
        button.blur();  // Space and Enter are the game's, not the button's
        input.click();
      });
      input.addEventListener('change', function() {
        if (input.files.length) RfTape.read(input.files[0]);
        input.value = '';
      });
    },

    read: function(file) {
      file.arrayBuffer().then(function(data) {
        RfTape.waiting = {name: file.name || 'tape.rftape', bytes: new Uint8Array(data)};
        _rf_web_wake();
      }, function() {
        RfPage.say('TAPE: ' + file.name + ': it cannot be read');
      });
    },

    encode: function(bytes) {
      var s = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s);
    },

    decode: function(text) {
      var s;
      try { s = atob(text); } catch (e) { s = text; }  // not base64: read as the bad tape it is
      var bytes = new Uint8Array(s.length);
      for (var i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i) & 255;
      return bytes;
    },

    concat: function(parts) {
      var n = 0, at = 0;
      parts.forEach(function(p) { n += p.length; });
      var out = new Uint8Array(n);
      parts.forEach(function(p) { out.set(p, at); at += p.length; });
      return out;
    },

    clear: function() {
      for (var i = 0; localStorage.getItem(RfTape.PREFIX + i) !== null; ++i)
        localStorage.removeItem(RfTape.PREFIX + i);
    },

    stop: function(line) {
      RfTape.keeping = false;
      RfTape.pending = [];
      RfPage.say(line);
    },

    // What the writer wrote out while the game ran to its next sleep goes to storage before
    // the page does anything else.
    write: function() {
      RfTape.scheduled = false;
      if (!RfTape.keeping || (!RfTape.anew && !RfTape.pending.length)) return;
      try {
        if (RfTape.anew) {
          RfTape.clear();
          localStorage.setItem(RfTape.OWNER, RfTape.id);
          RfTape.count = 0;
          RfTape.tail = new Uint8Array(0);
          RfTape.anew = false;
        } else if (localStorage.getItem(RfTape.OWNER) !== RfTape.id) {
          RfTape.stop('The game is open in another tab, which keeps its own match: this one is no longer kept for a reload.');
          return;
        }
        var bytes = RfTape.concat([RfTape.tail].concat(RfTape.pending));
        RfTape.pending = [];
        var i = Math.max(RfTape.count - 1, 0), size = RfTape.SLICE;
        for (var at = 0;; at += size, ++i) {
          var slice = bytes.subarray(at, at + size);
          localStorage.setItem(RfTape.PREFIX + i, RfTape.encode(slice));
          if (at + size >= bytes.length) {
            RfTape.tail = slice.slice();
            break;
          }
        }
        RfTape.count = i + 1;
      } catch (e) {
        try { RfTape.clear(); } catch (ignored) {}
        RfTape.stop(e && e.name === 'QuotaExceededError'
          ? 'The browser\'s storage for this page is full: the match is no longer kept for a reload.'
          : 'The browser keeps nothing for this page: the match cannot be resumed after a reload.');
      }
    },
  },

  rf_web_tape_keep__deps: ['$RfTape'],
  rf_web_tape_keep: function(bytes, size, anew) {
    if (!RfTape.keeping) return;
    if (anew) {
      RfTape.anew = true;
      RfTape.pending = [];
    }
    RfTape.pending.push(HEAPU8.slice(bytes, bytes + size));
    if (!RfTape.scheduled) {
      RfTape.scheduled = true;
      queueMicrotask(RfTape.write);
    }
  },

  rf_web_tape_kept__deps: ['$RfTape', '$FS'],
  rf_web_tape_kept: function(path) {
    var parts = [];
    try {
      for (var i = 0;; ++i) {
        var s = localStorage.getItem(RfTape.PREFIX + i);
        if (s === null) break;
        parts.push(RfTape.decode(s));
      }
    } catch (e) {
      return 0;  // no storage: nothing kept
    }
    if (!parts.length) return 0;
    FS.writeFile(UTF8ToString(path), RfTape.concat(parts));
    return 1;
  },

  rf_web_tape_forget__deps: ['$RfTape'],
  rf_web_tape_forget: function() {
    RfTape.pending = [];
    RfTape.anew = false;
    RfTape.count = 0;
    RfTape.tail = new Uint8Array(0);
    try {
      var owner = localStorage.getItem(RfTape.OWNER);
      if (owner !== null && owner !== RfTape.id) return;  // another tab's match
      RfTape.clear();
      localStorage.removeItem(RfTape.OWNER);
    } catch (e) {
      // no storage: nothing kept
    }
  },

  rf_web_tape_offer__deps: ['$FS'],
  rf_web_tape_offer: function(path, name) {
    var link = document.getElementById('download');
    if (!link) return;
    if (link.href) URL.revokeObjectURL(link.href);
    var bytes = FS.readFile(UTF8ToString(path));
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = UTF8ToString(name);
    link.hidden = false;
  },

  rf_web_tape_waiting__deps: ['$RfTape'],
  rf_web_tape_waiting: function() {
    return RfTape.waiting ? 1 : 0;
  },

  rf_web_tape_take__deps: ['$RfTape', '$FS'],
  rf_web_tape_take: function(name, size) {
    var w = RfTape.waiting;
    if (!w) return 0;
    RfTape.waiting = null;
    var file = w.name;
    // A name the program's files cannot take (too long, or one of their folders) is replaced.
    try {
      if (lengthBytesUTF8(file) >= size) throw new Error('too long');
      FS.writeFile(file, w.bytes);
    } catch (e) {
      file = 'dropped.rftape';
      FS.writeFile(file, w.bytes);
    }
    stringToUTF8(file, name, size);
    return 1;
  },
});
