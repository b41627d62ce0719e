// web_seat_page.js -- the page side of network seats (web_seat_page.h): the lobby the page
// uses (its ?lobby=, else the site's lobby.json beside the page), Host a match and the invite
// link with its copy button, and a join link's code and tanks.

mergeInto(LibraryManager.library, {
  $RfSeat__deps: ['$RfPage', 'rf_web_wake'],
  $RfSeat__postset: 'RfSeat.install();',
  $RfSeat: {
    reading: true,   // the site's lobby.json is being read
    lobby: '',
    hostAsked: false,
    MOST: 200,       // the longest lobby address or code taken from a link

    install: function() {
      var q = new URLSearchParams(location.search);
      var given = q.get('lobby');
      var button = document.getElementById('host-match');
      if (button) button.addEventListener('click', function() {
        button.blur();  // Space and Enter are the game's, not the button's
        button.hidden = true;
        RfSeat.hostAsked = true;
        RfPage.say('Opening a room on the lobby\u2026');
        _rf_web_wake();
      });
      var copy = document.getElementById('copy-invite');
      if (copy) copy.addEventListener('click', function() {
        copy.blur();
        var link = document.getElementById('invite-link').href;
        navigator.clipboard.writeText(link).then(function() {
          RfPage.say('The invite link is on the clipboard: whoever opens it joins this match.');
        }, function() {
          RfPage.say('The browser lets no page use the clipboard: copy the invite link by hand.');
        });
      });
      var done = function() {
        RfSeat.reading = false;
        _rf_web_wake();
      };
      if (given !== null) {
        RfSeat.lobby = given;
        done();
        return;
      }
      fetch('lobby.json', {cache: 'no-cache'}).then(function(r) {
        return r.ok ? r.json() : {};
      }).then(function(config) {
        if (config && typeof config.lobby === 'string') RfSeat.lobby = config.lobby;
      }).catch(function() {}).then(done);
    },

    // A string into the program's buffer, cut to fit; 0 when it does not fit whole.
    give: function(text, out, size) {
      if (lengthBytesUTF8(text) + 1 > size) return 0;
      stringToUTF8(text, out, size);
      return 1;
    },
  },

  rf_web_seat_reading__deps: ['$RfSeat'],
  rf_web_seat_reading: function() {
    return RfSeat.reading ? 1 : 0;
  },

  rf_web_lobby__deps: ['$RfSeat'],
  rf_web_lobby: function(out, size) {
    return RfSeat.lobby.length <= RfSeat.MOST ? RfSeat.give(RfSeat.lobby, out, size) : 0;
  },

  rf_web_join_asked__deps: ['$RfSeat'],
  rf_web_join_asked: function(code, size, tanks, most) {
    var q = new URLSearchParams(location.search), join = q.get('join');
    if (join === null || join.length > RfSeat.MOST || !RfSeat.give(join, code, size)) return -1;
    var n = 0;
    q.getAll('tank').forEach(function(list) {
      list.split(',').forEach(function(t) {
        if (n < most) HEAPU8[tanks + n++] = /^[0-9]{1,2}$/.test(t) ? Number(t) : 255;
      });
    });
    return n;
  },

  rf_web_show_host__deps: ['$RfSeat'],
  rf_web_show_host: function(shown) {
    var button = document.getElementById('host-match');
    if (button) button.hidden = !shown || !RfSeat.lobby;
  },

  rf_web_host_waiting__deps: ['$RfSeat'],
  rf_web_host_waiting: function() {
    var asked = RfSeat.hostAsked;
    RfSeat.hostAsked = false;
    return asked ? 1 : 0;
  },

  rf_web_show_invite__deps: ['$RfSeat'],
  rf_web_show_invite: function(code) {
    var invite = document.getElementById('invite'), link = document.getElementById('invite-link');
    if (!invite || !link) return;
    var text = UTF8ToString(code);
    invite.hidden = !text;
    if (!text) return;
    var q = new URLSearchParams();
    q.set('lobby', RfSeat.lobby);
    q.set('join', text);
    link.href = location.origin + location.pathname + '?' + q.toString();
    link.textContent = text;
  },

  // A seat's match is over: a reload no longer joins it, but plays on the tape the page kept.
  rf_web_forget_join: function() {
    var q = new URLSearchParams(location.search);
    q.delete('join');
    q.delete('tank');
    var rest = q.toString();
    history.replaceState(null, '', location.pathname + (rest ? '?' + rest : '') + location.hash);
  },
});
