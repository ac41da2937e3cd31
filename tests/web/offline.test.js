// The page after one visit, as a player takes it on a train: the service worker has kept the
// build, so that with the page's server and the promotion server gone the game starts, shows the
// stored promotions and keeps its progress; and a second build of the page replaces the kept
// one whole. Each test serves a site folder of its own and stops its servers to go offline.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const s = require('./support.js');
const { packageSite } = require(path.join(s.webAppDir, 'package-site.js'));
const { kPlayButton, kHomeIcon, kMagenta, kLevel1From, kLevel1To, kNextButton, kNavy, kLevel2Tile } =
  require('./places.js');

let browser;
const tempDirs = [];

before(async () => {
  browser = await s.launchBrowser();
});

after(async () => {
  await browser?.close();
  await s.stopAll();
  for (const dir of tempDirs) fs.rmSync(dir, { recursive: true, force: true });
});

function tempDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvanta-offline-'));
  tempDirs.push(dir);
  return dir;
}

function assertNoProblems(page, allowed = () => false) {
  assert.deepEqual(page.problems.filter((problem) => !allowed(problem)), [], 'the page reported errors');
}

// The browser fails to reach the servers that are gone; nothing else may go wrong.
const isUnreachable = (problem) => /ERR_CONNECTION_REFUSED|ERR_INTERNET_DISCONNECTED/.test(problem);

// Waits until the service worker controls the page and has kept a build; returns the kept
// caches as { name: [file names] }.
async function waitForKeptBuild(page, expectedBuild) {
  return s.waitFor(() => page.evaluate(async (build) => {
    if (!navigator.serviceWorker.controller) return null;
    const kept = {};
    for (const name of await caches.keys()) {
      const requests = await (await caches.open(name)).keys();
      kept[name] = requests.map((request) => new URL(request.url).pathname.slice(1)).sort();
    }
    const names = Object.keys(kept);
    return names.length === 1 && (!build || names[0] === `zorvanta-${build}`) ? kept : null;
  }, expectedBuild), 20, 'the service worker keeping the build').catch(async (error) => {
    // What the page had instead, so that a failure says which step did not happen.
    const seen = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const worker = (w) => w && `${w.scriptURL} ${w.state}`;
      return {
        controller: worker(navigator.serviceWorker.controller),
        installing: worker(registration && registration.installing),
        waiting: worker(registration && registration.waiting),
        active: worker(registration && registration.active),
        caches: await caches.keys(),
      };
    }).catch((reason) => `unreadable: ${reason.message}`);
    throw new Error(`${error.message}; the page had ${JSON.stringify(seen)}`);
  });
}

// Waits until every settings write so far has reached the browser's storage.
function waitForSaves(page) {
  return s.waitFor(() => page.evaluate(() => Module.saves.finished >= Module.saves.started), 10, 'the saves');
}

test('after one visit the game starts offline, shows the stored promotions and keeps its progress', async () => {
  const site = await s.startSiteServer();
  const promo = await s.startPromoServer(s.oneRecordList(), { 'icon1.png': s.solidPng(200, 120, kMagenta) });
  const context = await s.newContext(browser);
  const page = await s.openGame(context, site.url, `?promo-url=${promo.url}`);
  await s.waitForColour(page, { ...kHomeIcon, colour: kMagenta }, 'the promotion icon on home');
  const kept = await waitForKeptBuild(page);
  const files = Object.values(kept)[0];
  for (const pattern of [/^index\.html$/, /^index\.[0-9a-f]{16}\.js$/, /^index\.[0-9a-f]{16}\.wasm$/,
                         /^index\.[0-9a-f]{16}\.data$/])
    assert.ok(files.some((name) => pattern.test(name)), `${pattern} kept (${files})`);
  await waitForSaves(page);

  // No network: both servers gone, and the browser told so.
  await site.close();
  await promo.close();
  await context.setOffline(true);
  await page.reload();
  await s.waitForColour(page, kPlayButton, 'the home screen offline');
  await s.waitForColour(page, { ...kHomeIcon, colour: kMagenta }, 'the stored promotion icon offline');

  await s.enterLevel1(page);
  await s.waitForColour(page, kLevel1To, 'the empty cell beside the tile');
  const savesStarted = await page.evaluate(() => Module.saves.started);
  await s.drag(page, kLevel1From.x, kLevel1From.y, kLevel1To.x, kLevel1To.y);
  await s.waitForColour(page, kNextButton, 'the won popup offline');
  await s.waitFor(() => page.evaluate((before) => Module.saves.finished > before, savesStarted), 10, 'the save');

  await page.reload();
  await s.waitForColour(page, kPlayButton, 'the home screen on the second offline start');
  await s.click(page, kPlayButton.x, kPlayButton.y);
  await s.waitForColour(page, { ...kLevel2Tile, colour: kLevel1From.colour }, 'level 2, reached offline');
  await s.waitForColour(page, { ...kLevel1From, colour: kNavy }, 'level 2\'s empty cell');
  assertNoProblems(page, isUnreachable);
  await context.close();
});

test('a second build of the page replaces the kept one whole', async () => {
  const dir = tempDir();
  const siteDir = path.join(dir, 'site');
  const first = packageSite(s.builtDir, siteDir, s.launcherIcon);
  const site = await s.startSiteServer(siteDir);
  const context = await s.newContext(browser);
  const page = await s.openGame(context, site.url);
  await s.waitForColour(page, kPlayButton, 'the home screen of the first build');
  const keptFirst = await waitForKeptBuild(page, first.build);
  assert.deepEqual(Object.values(keptFirst)[0], first.files);

  // The second build differs in its script only; every name that carries a hash changes with it.
  const secondOut = path.join(dir, 'out');
  fs.cpSync(s.builtDir, secondOut, { recursive: true });
  fs.appendFileSync(path.join(secondOut, 'index.js'), '\n// the second build\n');
  const second = packageSite(secondOut, siteDir, s.launcherIcon);
  assert.notEqual(second.build, first.build);
  const secondScript = second.files.find((name) => name.endsWith('.js') && name !== 'sw.js');
  assert.ok(!first.files.includes(secondScript));

  await page.reload();
  await s.waitForColour(page, kPlayButton, 'the home screen of the second build');
  const keptSecond = await waitForKeptBuild(page, second.build);
  assert.deepEqual(keptSecond, { [`zorvanta-${second.build}`]: second.files }, 'only the second build is kept');

  await site.close();
  await context.setOffline(true);
  await page.reload();
  await s.waitForColour(page, kPlayButton, 'the home screen of the second build offline');
  const script = await page.evaluate(() => document.querySelector('script[src^="index."]').getAttribute('src'));
  assert.equal(script, secondScript, 'the page offline is the second build');
  assertNoProblems(page, isUnreachable);
  await context.close();
});
