// Offline copy of one build: every file of the build, cached under a name that carries the
// build id, so a new build installs beside the old one and removes it when it takes over.
// The page registers this only once it has downloaded what it needs, so the copy is taken from
// the browser's own cache wherever that holds this build's file (each checked by its SHA-256),
// and from the network only for what the page never asked for: nothing comes down twice.
'use strict';
const BUILD = '__BUILD_ID__';
const CACHE = 'outpost-' + BUILD;
const FILES = __FILES__;
const DIGESTS = __DIGESTS__;

async function sha256(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// This build's copy of `file`: the browser's cached one when its bytes are this build's, else a
// fresh download. A server that sends other bytes (a newer build already) fails the install,
// so the offline copy is never a mix of two builds.
async function copyOf(file) {
  for (const mode of ['force-cache', 'reload']) {
    let response;
    try {
      response = await fetch(new Request(file, { cache: mode }));
    } catch (e) {
      continue;
    }
    if (!response.ok) continue;
    const body = await response.arrayBuffer();
    if ((await sha256(body)) !== DIGESTS[file]) continue;
    // The body is already decoded: only the type goes with it (wasm needs its own).
    const type = response.headers.get('Content-Type') || 'application/octet-stream';
    return new Response(body, { status: 200, headers: { 'Content-Type': type } });
  }
  throw new Error('outpost: ' + file + ' is not the file of build ' + BUILD);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      for (const file of FILES) {
        if (await cache.match(file)) continue;
        await cache.put(file, await copyOf(file));
      }
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith('outpost-') && n !== CACHE).map((n) => caches.delete(n))),
      )
      .then(() => self.clients.claim()),
  );
});

// Files of the build come from the cache (the page whatever its query); anything else, such
// as a test script, goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null) return;
  if (path === '') path = 'index.html';
  if (!FILES.includes(path)) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(path))
      .then((hit) => hit || fetch(request)),
  );
});
