// Figures of the browser version in Debian's headless chromium (not a test; the README quotes
// its output): the site's files and their gzip sizes, time from asking for the page to the home
// screen online and (after one visit, with the servers gone) offline, and frames per second and
// the game's own time per frame on the play screen, for each of SDL's renderers in the page and
// at a phone's viewport.
// Run after scripts/web-build.sh: node tests/web/figures.js
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('./support.js');

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const kPlayButton = { x: 310, y: 296, colour: [93, 195, 73] };
const kDailyClose = { x: 440, y: 148 };
const kRuns = 5;
const kMeasureSeconds = 5;

function waitForHome(page) {
  return s.waitFor(async () => {
    const colour = s.meanColour(await s.canvasPixels(page), kPlayButton.x, kPlayButton.y);
    return s.isNear(colour, kPlayButton.colour, 45);
  }, 30, 'the home screen');
}

async function timeToHome(browser, siteUrl, promoUrl) {
  const context = await s.newContext(browser);
  const started = Date.now();
  const page = await s.openGame(context, siteUrl, `?promo-url=${promoUrl}`);
  await waitForHome(page);
  const elapsed = Date.now() - started;
  await context.close();
  return elapsed;
}

// The same after one visit whose service worker kept the build, with the page's server gone.
async function timeToHomeOffline(browser) {
  const site = await s.startSiteServer();
  const context = await s.newContext(browser);
  const page = await s.openGame(context, site.url);
  await waitForHome(page);
  await s.waitFor(() => page.evaluate(async () => navigator.serviceWorker.controller && (await caches.keys()).length === 1),
    20, 'the kept build');
  await site.close();
  await context.setOffline(true);
  const started = Date.now();
  await page.reload();
  await waitForHome(page);
  const elapsed = Date.now() - started;
  await context.close();
  return elapsed;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], runs: sorted };
}

const size = (bytes) => (bytes >= 1e5 ? `${(bytes / 1e6).toFixed(2)} MB` : `${(bytes / 1e3).toFixed(1)} kB`);

// The site's files with their sizes and gzip -9 sizes.
function siteSizes() {
  const dir = path.join(__dirname, '..', '..', 'build', 'web', 'site');
  return fs.readdirSync(dir).sort().map((name) => {
    const bytes = fs.readFileSync(path.join(dir, name));
    return `${name} ${size(bytes.length)}, ${size(zlib.gzipSync(bytes, { level: 9 }).length)} gzip`;
  });
}

// Frames run and the game's time in each over kMeasureSeconds of level 1 after its popup,
// from the page's main-loop runner.
async function playScreenFrames(browser, siteUrl, promoUrl, renderer, contextOptions = {}) {
  const context = await s.newContext(browser, contextOptions);
  const page = await s.openGame(context, siteUrl, `?promo-url=${promoUrl}&start-screen=play&renderer=${renderer}`);
  await page.waitForFunction(() => typeof Browser !== 'undefined' && Browser.mainLoop.func, null, { timeout: 30000 });
  await page.waitForTimeout(1500);
  await s.click(page, kDailyClose.x, kDailyClose.y);
  await page.waitForTimeout(1000);
  const result = await page.evaluate(async (seconds) => {
    const times = [];
    const runIter = Browser.mainLoop.runIter;
    Browser.mainLoop.runIter = function (func) {
      const start = performance.now();
      runIter.call(this, func);
      times.push(performance.now() - start);
    };
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    Browser.mainLoop.runIter = runIter;
    times.sort((a, b) => a - b);
    return {
      fps: times.length / seconds,
      medianMs: times[Math.floor(times.length / 2)],
      p95Ms: times[Math.floor(times.length * 0.95)],
    };
  }, kMeasureSeconds);
  await context.close();
  return result;
}

(async () => {
  const browser = await s.launchBrowser();
  const site = await s.startSiteServer();
  const promo = await s.startPromoServer(JSON.stringify({ ads: [] }), {});
  try {
    for (const line of siteSizes()) console.log(line);
    const online = [];
    const offline = [];
    for (let i = 0; i < kRuns; ++i) online.push(await timeToHome(browser, site.url, promo.url));
    for (let i = 0; i < kRuns; ++i) offline.push(await timeToHomeOffline(browser));
    for (const [what, times] of [['online', online], ['offline, after one visit', offline]]) {
      const { median: middle, runs } = median(times);
      console.log(`page asked for -> home drawn, ${what}: median ${middle} ms (runs: ${runs.join(', ')} ms)`);
    }
    const runs = [['opengles2', {}, '480 x 800'], ['software', {}, '480 x 800'],
                  ['opengles2', kPhone, '390 x 844 x 3 touch'],
                  ['opengles2', { ...kPhone, deviceScaleFactor: 1 }, '390 x 844 x 1 touch']];
    for (const [renderer, options, viewport] of runs) {
      const frames = await playScreenFrames(browser, site.url, promo.url, renderer, options);
      console.log(`play screen, ${renderer} renderer, ${viewport}: ${frames.fps.toFixed(1)} frames/s, game time per ` +
                  `frame median ${frames.medianMs.toFixed(2)} ms, 95th percentile ${frames.p95Ms.toFixed(2)} ms`);
    }
  } finally {
    await browser.close();
    await site.close();
    await promo.close();
  }
})();
