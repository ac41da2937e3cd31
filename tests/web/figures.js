// Figures of the browser version in Debian's headless chromium (not a test; the README quotes
// its output): time from asking for the page to the home screen, and frames per second and
// the game's own time per frame on the play screen, for each of SDL's renderers in the page.
// Run after scripts/web-build.sh: node tests/web/figures.js
'use strict';

const s = require('./support.js');

const kPlayButton = { x: 310, y: 296, colour: [93, 195, 73] };
const kDailyClose = { x: 440, y: 148 };
const kRuns = 5;
const kMeasureSeconds = 5;

async function timeToHome(browser, siteUrl, promoUrl) {
  const context = await s.newContext(browser);
  const started = Date.now();
  const page = await s.openGame(context, siteUrl, `?promo-url=${promoUrl}`);
  await s.waitFor(async () => {
    const colour = s.meanColour(await s.canvasPixels(page), kPlayButton.x, kPlayButton.y);
    return s.isNear(colour, kPlayButton.colour, 45);
  }, 30, 'the home screen');
  const elapsed = Date.now() - started;
  await context.close();
  return elapsed;
}

// Frames run and the game's time in each over kMeasureSeconds of level 1 after its popup,
// from the page's main-loop runner.
async function playScreenFrames(browser, siteUrl, promoUrl, renderer) {
  const context = await s.newContext(browser);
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
    const homes = [];
    for (let i = 0; i < kRuns; ++i) homes.push(await timeToHome(browser, site.url, promo.url));
    homes.sort((a, b) => a - b);
    console.log(`page asked for -> home drawn: median ${homes[Math.floor(kRuns / 2)]} ms (runs: ${homes.join(', ')} ms)`);
    for (const renderer of ['opengles2', 'software']) {
      const frames = await playScreenFrames(browser, site.url, promo.url, renderer);
      console.log(`play screen, ${renderer} renderer: ${frames.fps.toFixed(1)} frames/s, game time per frame ` +
                  `median ${frames.medianMs.toFixed(2)} ms, 95th percentile ${frames.p95Ms.toFixed(2)} ms`);
    }
  } finally {
    await browser.close();
    await site.close();
    await promo.close();
  }
})();
