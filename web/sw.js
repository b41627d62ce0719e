// sw.js -- the site kept for offline play: once the page has been opened, everything it
// loads is kept, and it opens and plays with no network. The page, its list of files and the
// manifest are asked of the network first (a new build shows at once), the files named by
// their content from what is kept.
'use strict';
const KEPT = 'ridgefire-@VERSION@';
// (lobby.json: the lobby the site names for network matches.)
const FRESH = ['./', 'index.html', 'files.json', 'manifest.webmanifest', 'icon.png', 'lobby.json'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(KEPT);
    await cache.addAll(FRESH);
    const list = await (await cache.match('files.json')).json();
    await cache.addAll(Object.values(list).map((f) => f.name));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== KEPT) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  const url = new URL(request.url);
  const fresh = request.mode === 'navigate' || FRESH.some((f) => url.pathname.endsWith('/' + f.replace('./', '')));
  event.respondWith((async () => {
    const cache = await caches.open(KEPT);
    // A navigation with ?seed=N is the page itself.
    const key = request.mode === 'navigate' ? new Request(new URL('./', self.registration.scope)) : request;
    if (fresh) {
      try {
        const response = await fetch(request);
        if (response.ok) await cache.put(key, response.clone());
        return response;
      } catch (e) {
        const kept = await cache.match(key, { ignoreSearch: true });
        if (kept) return kept;
        throw e;
      }
    }
    const kept = await cache.match(request);
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  })());
});
