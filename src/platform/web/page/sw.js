// The game's offline copy. Versioned files (their names carry their content's
// hash, listed in files.json) are kept once fetched and served from the
// cache; the page, its manifest and icons are asked of the network first and
// served from the cache only when it does not answer. Nothing else (the
// cloud's own requests) is touched.
'use strict';
const CACHE = 'twinsight-@BUILD@';
const SHELL = ['./', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const VERSIONED = @VERSIONED@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL.concat(VERSIONED))));
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('twinsight-') && name !== CACHE).map((name) => caches.delete(name)))));
  self.clients.claim();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (VERSIONED.includes(name)) {
    event.respondWith(caches.match(event.request).then((hit) => hit || fetch(event.request).then((answer) => {
      if (answer.ok) {
        const copy = answer.clone();
        caches.open(CACHE).then((cache) => cache.put(event.request, copy));
      }
      return answer;
    })));
    return;
  }
  event.respondWith(fetch(event.request).then((answer) => {
    if (answer.ok) {
      const copy = answer.clone();
      caches.open(CACHE).then((cache) => cache.put(event.request, copy));
    }
    return answer;
  }).catch(() => caches.match(event.request).then((hit) => hit || Response.error())));
});
