// film_worker.js -- the script of Save as GIF's worker, before the program (film.cpp): it takes
// the page's job (the program's WebAssembly, the tape, the turn, the data files and the
// encoder's file, the last two by the names the site gives them), has the program film the
// turn, encodes the frames with omggif and hands the GIF back; or why it could not.
var RfFilm = {
  job: null,
  frames: [],
  palette: [],
  failed: '',

  frame: function(x, y, w, h, delay, pixels) {
    RfFilm.frames.push({x: x, y: y, w: w, h: h, delay: delay, pixels: pixels});
  },

  // A frame's LZW codes take at most 12 bits a pixel, and their blocks a byte in 255.
  encode: function(width, height) {
    var most = 1024;
    RfFilm.frames.forEach(function(f) { most += 2 * f.w * f.h + 64; });
    var out = new Uint8Array(most);
    var gif = new GifWriter(out, width, height, {palette: RfFilm.palette, loop: 0});
    RfFilm.frames.forEach(function(f) {
      gif.addFrame(f.x, f.y, f.w, f.h, f.pixels, {delay: f.delay, disposal: 1});
    });
    return out.slice(0, gif.end());
  },

  run: function() {
    var job = RfFilm.job;
    try {
      importScripts(job.encoder);
      FS.mkdir('/data');
      Object.keys(job.files).forEach(function(name) { FS.writeFile('/data/' + name, job.files[name]); });
      FS.writeFile('/film.rftape', job.tape);
      var rgb = Module.ccall('rf_film_palette', 'number', [], []);
      for (var i = 0; i < 16; ++i)
        RfFilm.palette.push(HEAPU8[rgb + 3 * i] << 16 | HEAPU8[rgb + 3 * i + 1] << 8 | HEAPU8[rgb + 3 * i + 2]);
      var code = Module.ccall('rf_film', 'number', ['string', 'number', 'number'], [job.at, job.turns, job.scale]);
      if (code !== 0 || !RfFilm.frames.length) {
        postMessage({why: RfFilm.failed || 'the turn showed nothing'});
        return;
      }
      var bytes = RfFilm.encode(640 * job.scale, 480 * job.scale);
      postMessage({gif: bytes, frames: RfFilm.frames.length}, [bytes.buffer]);
    } catch (e) {
      postMessage({why: String(e && e.message || e)});
    }
  },
};

// The program starts once the job brings its WebAssembly.
var rfFilmStart = null;
Module['instantiateWasm'] = function(imports, ready) {
  rfFilmStart = function(wasm) {
    WebAssembly.instantiate(wasm, imports).then(function(r) { ready(r.instance, r.module); }, function(e) {
      postMessage({why: 'its program could not start: ' + e.message});
    });
  };
  return {};
};
self.onmessage = function(e) {
  RfFilm.job = e.data;
  rfFilmStart(e.data.wasm);
};
Module['onRuntimeInitialized'] = RfFilm.run;
