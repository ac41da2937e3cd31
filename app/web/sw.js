// The page's service worker: after the first visit it keeps this build's files, so that the
// game starts with no network. Every file is fetched past the HTTP cache and checked against
// its digest before the build is kept: a server caught between two builds leaves the kept one
// in place. The page itself is asked of the network first (a new build shows at once) and comes
// from the kept files when there is none; the other files of this build come from them always.
// Once kept, the build takes over the open pages and the files of older builds are dropped.
'use strict';

const kBuild = '@BUILD@';
const kFiles = [/*@FILES@*/];
const kCachePrefix = 'zorvanta-';
const kCache = kCachePrefix + kBuild;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function keepBuild() {
  const cache = await caches.open(kCache);
  const responses = await Promise.all(kFiles.map(async ({ name, sha256 }) => {
    const response = await fetch(name, { cache: 'reload' });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    if (digest !== sha256) throw new Error(`${name} is not of build ${kBuild}`);
    return [name, response];
  }));
  for (const [name, response] of responses) await cache.put(name, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The kept copy of the page's file at `url`, if this build has one.
async function kept(url) {
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'index.html';
  if (!kFiles.some((file) => file.name === name)) return undefined;
  return (await caches.open(kCache)).match(name);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // The promotion server's list and pictures are the game's own business.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then(
      (response) => (response.ok ? response : kept(url).then((copy) => copy || response)),
      (error) => kept(url).then((copy) => copy || Promise.reject(error))));
    return;
  }
  event.respondWith(kept(url).then((copy) => copy || fetch(request)));
});
