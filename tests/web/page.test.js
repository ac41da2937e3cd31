// The page as a host of the game: the end of a run, the canvas's shape and pixels on phones and
// desktops, a page served with no promotion server, and options in the address that the game
// does not take. The page is served as it is built, with no promotion server beside it.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const s = require('./support.js');
const { kPlayButton, kQuitPanel, kExitButton, kLevel1From, kLevel1To, kNextButton } = require('./places.js');

// The deep navy around the design area.
const kBorder = [20, 34, 78];

let browser;
let site;

before(async () => {
  browser = await s.launchBrowser();
  site = await s.startSiteServer();
});

after(async () => {
  await browser?.close();
  await site?.close();
  await s.stopAll();
});

function assertNoProblems(page) {
  assert.deepEqual(page.problems, [], 'the page reported errors');
}

// The canvas's box on the page (CSS pixels) and its drawing buffer's size (device pixels).
function canvasSize(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height,
             pixelWidth: canvas.width, pixelHeight: canvas.height };
  });
}

// Waits until the canvas's drawing buffer is the box times the device's pixel ratio: the game
// has taken in the page's size.
function waitForCanvasFit(page, ratio) {
  return s.waitFor(async () => {
    const size = await canvasSize(page);
    const fits = Math.abs(size.pixelWidth - size.width * ratio) <= 1 && Math.abs(size.pixelHeight - size.height * ratio) <= 1;
    return fits && size;
  }, 10, `the canvas drawn at ${ratio} pixels per CSS pixel`);
}

test('Exit ends the run with a thanks screen whose button starts the game again', async () => {
  const context = await s.newContext(browser);
  const page = await s.openGame(context, site.url);
  await s.waitForColour(page, kPlayButton, 'the home screen');
  await page.locator('#canvas').focus();
  await page.keyboard.press('Escape');
  await s.waitForColour(page, kQuitPanel, 'the quit popup');
  await s.click(page, kExitButton.x, kExitButton.y);

  const ended = page.locator('#ended');
  await ended.waitFor({ state: 'visible', timeout: 10000 });
  assert.match(await ended.innerText(), /Thanks for playing/);
  assert.equal(await page.locator('#canvas').isVisible(), false, 'the stopped game is not left on the page');

  await page.getByRole('button', { name: 'Play again' }).click();
  await s.waitForColour(page, kPlayButton, 'the home screen after Play again');
  assert.equal(await ended.isVisible(), false);
  // The new run answers: Escape opens the quit popup again.
  await page.locator('#canvas').focus();
  await page.keyboard.press('Escape');
  await s.waitForColour(page, kQuitPanel, 'the quit popup of the new run');
  assertNoProblems(page);
  await context.close();
});

// Viewports of phones and a desktop, with the canvas's box they leave in CSS pixels.
const kViewports = [
  { width: 390, height: 844, ratio: 3, box: [390, 650] },
  { width: 360, height: 900, ratio: 2, box: [360, 600] },
  { width: 1366, height: 768, ratio: 1, box: [460.8, 768] },
];

test('the canvas keeps the 3:5 shape, centred, and is drawn at the device\'s pixel ratio', async (t) => {
  for (const viewport of kViewports) {
    await t.test(`${viewport.width} x ${viewport.height} x ${viewport.ratio}`, async () => {
      const context = await s.newContext(browser, {
        viewport: { width: viewport.width, height: viewport.height },
        deviceScaleFactor: viewport.ratio,
      });
      const page = await s.openGame(context, site.url);
      await s.waitForColour(page, kPlayButton, 'the home screen');
      const size = await waitForCanvasFit(page, viewport.ratio);
      assert.ok(Math.abs(size.width - viewport.box[0]) <= 1 && Math.abs(size.height - viewport.box[1]) <= 1,
        `box ${size.width} x ${size.height}, expected ${viewport.box}`);
      assert.ok(Math.abs(size.left - (viewport.width - size.width) / 2) <= 1, 'centred across');
      assert.ok(Math.abs(size.top - (viewport.height - size.height) / 2) <= 1, 'centred down');
      assert.ok(Math.abs(size.pixelWidth / size.pixelHeight - 0.6) < 0.01, 'the drawing buffer is 3:5 too');

      // Around the canvas, the border colour; on it, the game (its pictures fill the whole box).
      const shot = s.decodePng(await page.screenshot());
      const at = (x, y) => [...shot.rgba.subarray((y * shot.width + x) * 4, (y * shot.width + x) * 4 + 3)];
      const corner = at(1, 1);
      if (size.left >= 2 || size.top >= 2) assert.ok(s.isNear(corner, kBorder, 2), `the page's corner is ${corner}`);
      const picture = await s.canvasPixels(page);
      assert.ok(Math.abs(picture.width - size.pixelWidth) <= 2, `the canvas's picture is ${picture.width} pixels wide`);
      assert.ok(!s.isNear(s.meanColour(picture, 240, 2), kBorder, 10), 'the game reaches the top of the canvas');
      assert.ok(!s.isNear(s.meanColour(picture, 240, 797), kBorder, 10), 'and its bottom');
      assertNoProblems(page);
      await context.close();
    });
  }
});

test('a resize or a turn of the phone keeps the shape and the pixel ratio', async () => {
  const context = await s.newContext(browser, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  const page = await s.openGame(context, site.url);
  await s.waitForColour(page, kPlayButton, 'the home screen');
  await page.setViewportSize({ width: 844, height: 390 });
  const turned = await s.waitFor(async () => {
    const size = await canvasSize(page);
    return size.height === 390 && size.pixelHeight === 1170 && size;
  }, 10, 'the canvas of the turned phone');
  assert.ok(Math.abs(turned.width - 234) <= 1 && Math.abs(turned.pixelWidth - 702) <= 3, `${JSON.stringify(turned)}`);
  await s.waitForColour(page, kPlayButton, 'the home screen, turned');

  await page.setViewportSize({ width: 600, height: 700 });
  const resized = await s.waitFor(async () => {
    const size = await canvasSize(page);
    return size.width === 420 && size.pixelWidth === 1260 && size;
  }, 10, 'the canvas of the resized page');
  assert.equal(resized.height, 700);
  assert.equal(resized.pixelHeight, 2100);
  await s.waitForColour(page, kPlayButton, 'the home screen, resized');
  assertNoProblems(page);
  await context.close();
});

test('a page served without a promotion server asks nothing of any other address', async () => {
  const context = await s.newContext(browser);
  const asked = [];
  context.on('request', (request) => asked.push(request.url()));
  const page = await s.openGame(context, site.url);
  await s.waitForColour(page, kPlayButton, 'the home screen');
  const elsewhere = asked.filter((url) => !url.startsWith(site.url));
  assert.deepEqual(elsewhere, [], 'requests beyond the page\'s own files');
  assert.ok(asked.some((url) => url.includes('.wasm')), 'the requests were seen');
  assertNoProblems(page);
  await context.close();
});

test('an option the game does not take is shown on the page, and the game starts', async (t) => {
  const cases = [
    { query: '?start-screen=foo', says: /start-screen/ },
    { query: '?renderer=bogus', says: /renderer.*bogus/ },
    { query: '?frames=many', says: /frames/ },
  ];
  for (const { query, says } of cases) {
    await t.test(query, async () => {
      const context = await s.newContext(browser);
      const page = await s.openGame(context, site.url, query);
      const line = page.locator('#problem');
      await line.waitFor({ state: 'visible', timeout: 10000 });
      const text = await line.innerText();
      assert.match(text, says);
      assert.ok(!text.includes('\n'), `one line: ${text}`);
      await s.waitForColour(page, kPlayButton, 'the home screen');
      assertNoProblems(page);
      await context.close();
    });
  }
});

test('good options show no problem line', async () => {
  const context = await s.newContext(browser);
  const page = await s.openGame(context, site.url, '?renderer=software&start-screen=home');
  await s.waitForColour(page, kPlayButton, 'the home screen');
  assert.equal(await page.locator('#problem').isVisible(), false);
  assertNoProblems(page);
  await context.close();
});

test('level 1 is played by touch at a phone\'s size, and a second finger does nothing', async () => {
  const context = await s.newContext(browser, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const page = await s.openGame(context, site.url);
  const fingers = await s.Fingers.on(page);
  await s.enterLevel1(page, (_, x, y) => fingers.tap(x, y));
  await s.waitForColour(page, kLevel1To, 'the empty cell beside the tile');

  // A first finger rests on the tile; a second one drags it: the board does not move.
  await fingers.drag(kLevel1From.x, kLevel1From.y, kLevel1To.x, kLevel1To.y,
    { id: 1, others: { 0: [kLevel1From.x, kLevel1From.y] } });
  await fingers.set({});
  // The tutorial hand passes over the cells now and then: each is looked at until it shows.
  await s.waitForColour(page, kLevel1From, 'the tile where it was', 5);
  await s.waitForColour(page, kLevel1To, 'the cell beside it still empty', 5);
  // That move would have won level 1, whose one move it is.
  await page.waitForTimeout(1500);
  const board = await s.canvasPixels(page);
  assert.ok(!s.isNear(s.meanColour(board, kNextButton.x, kNextButton.y), kNextButton.colour, 45), 'no win');

  await fingers.drag(kLevel1From.x, kLevel1From.y, kLevel1To.x, kLevel1To.y);
  await s.waitForColour(page, kNextButton, 'the won popup after the touch drag');
  assertNoProblems(page);
  await context.close();
});
