// The browser version as a player meets it: Debian's headless chromium loads the built page
// (build/web/site) beside promo-server on loopback, and the tests look at the canvas's pixels
// and play with the mouse and keyboard. Each test has a browser context of its own, so it
// starts from a first visit (empty browser storage) unless it reloads its own page.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const s = require('./support.js');

const {
  kNavy,
  kMagenta,
  kCyan,
  kTolerance,
  kLoadingBall,
  kPlayButton,
  kPackCard,
  kNextButton,
  kQuitPanel,
  kHomeIcon,
  kExitPicture,
  kLevel1From,
  kLevel1To,
  kLevel2Tile,
} = require('./places.js');

const kScreenSeconds = 20;

let browser;
let site;
let promo;

// One promotion record whose home icon is magenta and whose quit-popup picture is cyan.
function promotionList() {
  return s.oneRecordList({ exit: 'exit1.png' });
}

before(async () => {
  browser = await s.launchBrowser();
  site = await s.startSiteServer();
  promo = await s.startPromoServer(promotionList(), {
    'icon1.png': s.solidPng(200, 120, kMagenta),
    'exit1.png': s.solidPng(300, 300, kCyan),
  });
});

after(async () => {
  await browser?.close();
  await site?.close();
  await promo?.close();
  await s.stopAll();
});

// The game's page in a fresh context, with the promotion server's address; `extra` adds to the query.
async function open(extra = '') {
  const context = await s.newContext(browser);
  const page = await s.openGame(context, site.url, `?promo-url=${promo.url}${extra}`);
  return { context, page };
}

function waitForColour(page, place, what, seconds = kScreenSeconds) {
  return s.waitForColour(page, place, what, seconds, kTolerance);
}

function assertNoProblems(page) {
  assert.deepEqual(page.problems, [], 'the page reported errors');
}

test('the page loads with no console error and draws the loading screen', async () => {
  const { context, page } = await open('&start-screen=loading');
  await waitForColour(page, kLoadingBall, 'the loading screen');
  const picture = await s.canvasPixels(page);
  assert.ok(s.colourCount(picture) > 100, 'the loading screen is drawn, not a blank canvas');
  assertNoProblems(page);
  await context.close();
});

test('the loading screen leads to home, whose icon shows the promotion server\'s picture', async (t) => {
  const started = Date.now();
  const { context, page } = await open();
  await waitForColour(page, kPlayButton, 'the home screen');
  t.diagnostic(`home drawn ${Date.now() - started} ms after the page was asked for`);
  await waitForColour(page, { ...kHomeIcon, colour: kMagenta }, 'the promotion icon on home');
  assertNoProblems(page);
  await context.close();
});

test('with no promotion server answering, the loading screen still leads to home', async () => {
  const context = await s.newContext(browser);
  // A port that was free a moment ago: the fetch of the list is refused at once.
  const page = await s.openGame(context, site.url, `?promo-url=http://127.0.0.1:${await s.closedPort()}`);
  await waitForColour(page, kPlayButton, 'the home screen');
  // The browser itself reports the refused connection; nothing else may go wrong.
  assert.deepEqual(page.problems.filter((problem) => !problem.includes('ERR_CONNECTION_REFUSED')), []);
  assert.ok(page.problems.length > 0, 'the list was asked for');
  await context.close();
});

test('PLAY opens the level packs', async () => {
  const { context, page } = await open();
  await waitForColour(page, kPlayButton, 'the home screen');
  await s.click(page, kPlayButton.x, kPlayButton.y);
  await waitForColour(page, kPackCard, 'the level packs');
  assertNoProblems(page);
  await context.close();
});

test('level 1 is won by a drag on the canvas, and the level reached survives a reload', async () => {
  const { context, page } = await open();
  await s.enterLevel1(page);
  await waitForColour(page, kLevel1To, 'the empty cell beside the tile');
  const savesStarted = await page.evaluate(() => Module.saves.started);
  await s.drag(page, kLevel1From.x, kLevel1From.y, kLevel1To.x, kLevel1To.y);
  await waitForColour(page, kNextButton, 'the won popup\'s Next button');

  // The win stores level 2 as reached; the reload waits for its save to the browser storage.
  await s.waitFor(() => page.evaluate((before) => Module.saves.finished > before, savesStarted), 10, 'the save');
  await page.reload();
  // A returning player's PLAY goes straight to the level reached: level 2's board, whose tiles
  // stand where level 1's cell was empty and level 1's first tile was not.
  await waitForColour(page, kPlayButton, 'the home screen after the reload');
  await s.click(page, kPlayButton.x, kPlayButton.y);
  await waitForColour(page, { ...kLevel2Tile, colour: kLevel1From.colour }, 'level 2\'s board after the reload');
  await waitForColour(page, { ...kLevel1From, colour: kNavy }, 'level 2\'s empty cell');
  assertNoProblems(page);
  await context.close();
});

test('Escape on home opens the quit popup with the promotion picture', async () => {
  const { context, page } = await open();
  await waitForColour(page, { ...kHomeIcon, colour: kMagenta }, 'the promotion icon on home');
  await page.locator('#canvas').focus();
  await page.keyboard.press('Escape');
  await waitForColour(page, kQuitPanel, 'the quit popup');
  await waitForColour(page, { ...kExitPicture, colour: kCyan }, 'the quit popup\'s promotion picture');
  assertNoProblems(page);
  await context.close();
});

// One record whose home icon is magenta, for a list server at `base`.
function listFor(base) {
  return promotionList().replaceAll('{{BASE}}', base);
}

// Runs `check` with a list server of `routes` and the game's page asking it for the list; the
// server and the page's context are closed whatever the outcome.
async function withListServer(routes, check) {
  const server = await s.startAnswerServer(routes(() => server.url));
  const context = await s.newContext(browser);
  try {
    const page = await s.openGame(context, site.url, `?promo-url=${server.url}`);
    await check(page, server);
  } finally {
    await context.close();
    await server.close();
  }
}

for (const withLength of [true, false]) {
  test(`a 64 MiB list ${withLength ? 'announced by its length' : 'without a length'} is cut off past 4 MiB, and home comes without it`, async () => {
    let body;
    await withListServer(
      (base) => ({
        '/Ads2/index.php': (request, response) => {
          body = s.sendPadded(response, listFor(base()), 64 << 20, withLength);
        },
        '/images/icon1.png': (request, response) => response.end(s.solidPng(200, 120, kMagenta)),
      }),
      async (page, server) => {
        await waitForColour(page, kPlayButton, 'the home screen');
        await s.waitFor(() => body, kScreenSeconds, 'the list request');
        assert.equal(await body, 'aborted', 'the page read the whole body instead of stopping at the cap');
        assert.deepEqual(server.paths.filter((name) => name !== '/Ads2/index.php'), [], 'the refused list was used');
      },
    );
  });
}

test('a list answered with a redirect is refused, not followed, and home comes without it', async () => {
  await withListServer(
    (base) => ({
      '/Ads2/index.php': (request, response) => response.writeHead(302, { Location: '/moved' }).end(),
      '/moved': (request, response) => response.end(listFor(base())),
      '/images/icon1.png': (request, response) => response.end(s.solidPng(200, 120, kMagenta)),
    }),
    async (page, server) => {
      await waitForColour(page, kPlayButton, 'the home screen');
      // A followed redirect is fetched before the list's outcome reaches the game, so before home.
      assert.deepEqual(server.paths, ['/Ads2/index.php']);
    },
  );
});
