// Keeps the game's files so the page plays offline after its first visit. Online, the
// network comes first, so a new build is picked up on the next load.
'use strict';
const CACHE = 'tolvarin-page';
const FILES = [
  './', 'index.html', 'page.css', 'page.js', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
  'tolvarin.js', 'tolvarin.wasm', 'tolvarin.data',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((hit) => {
    if (hit) return hit;
    if (request.mode === 'navigate') return caches.match('index.html');
    return Response.error();
  })));
});
