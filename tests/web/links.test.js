// Links from the page: a tap on the home banner opens the promoted app's web link in a new tab
// (the page's popup event), and a link of any other scheme is refused in one console line.
// Requests to the promoted web address are answered by the test itself: nothing leaves the
// machine.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const s = require('./support.js');

const kMagenta = [255, 0, 255];
const kHomeIcon = { x: 40, y: 30, colour: kMagenta };
const kTolerance = 45;
const kScreenSeconds = 20;

// The promoted app's page: loopback, and answered by a route of the test, not by a server.
const kWebLink = 'https://127.0.0.1:9/apps/other?from=banner';
const kScriptLink = 'javascript:document.title="opened"';

let browser;
let site;

// A promotion server whose one record's store link is `link`, with a magenta home icon.
function promotionServer(link) {
  const list = JSON.stringify({
    ads: [
      {
        id: 1,
        iconMarketUrl: link,
        iconImageUrl: '{{BASE}}/images/icon1.png',
        iconImpressionUrl: '{{BASE}}/ping/icon-impression/1',
        iconClickUrl: '{{BASE}}/ping/icon-click/1',
        exitImageUrl: '{{BASE}}/images/icon1.png',
        exitImpressionUrl: '{{BASE}}/ping/exit-impression/1',
        exitClickUrl: '{{BASE}}/ping/exit-click/1',
      },
    ],
  });
  return s.startPromoServer(list, { 'icon1.png': s.solidPng(200, 120, kMagenta) });
}

before(async () => {
  browser = await s.launchBrowser();
  site = await s.startSiteServer();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

// Home with the banner of the record whose store link is `link`; the page's console lines are
// collected in page.lines.
async function homeWithBanner(link) {
  const promo = await promotionServer(link);
  const context = await s.newContext(browser);
  const asked = [];
  await context.route('https://127.0.0.1:9/**', (route) => {
    asked.push(route.request().url());
    route.fulfill({ contentType: 'text/html', body: '<title>promoted app</title>' });
  });
  const page = await s.openGame(context, site.url, `?promo-url=${promo.url}`);
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  await s.waitFor(async () => {
    return s.isNear(s.meanColour(await s.canvasPixels(page), kHomeIcon.x, kHomeIcon.y), kHomeIcon.colour, kTolerance);
  }, kScreenSeconds, 'the banner on home');
  return { promo, context, page, asked };
}

test('a tap on the home banner opens exactly the record\'s https link in a new tab', async () => {
  const { promo, context, page, asked } = await homeWithBanner(kWebLink);
  const popup = page.waitForEvent('popup', { timeout: 10000 });
  await s.click(page, kHomeIcon.x, kHomeIcon.y);
  const tab = await popup;
  await tab.waitForLoadState();
  assert.equal(tab.url(), kWebLink);
  assert.deepEqual(asked, [kWebLink], 'the new tab asked for the link and nothing else');
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab has no handle on the game');
  assert.ok(page.lines.includes(`host: opened the store link ${kWebLink}`), page.lines.join('\n'));
  assert.deepEqual(page.problems, []);
  await context.close();
  await promo.close();
});

test('a javascript: store link is refused and opens nothing', async () => {
  const { promo, context, page, asked } = await homeWithBanner(kScriptLink);
  let popups = 0;
  context.on('page', () => ++popups);
  await s.click(page, kHomeIcon.x, kHomeIcon.y);
  // The refusal is logged in the frame that handles the tap, where a tab would have been opened.
  await s.waitFor(() => page.lines.some((line) => line.startsWith('host: refused the store link "javascript:')),
    10, 'the refusal');
  // Ten more animation frames for a tab asked for in that frame to show up.
  await page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const next = () => (++frames >= 10 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  assert.equal(popups, 0, 'no tab opened');
  assert.deepEqual(asked, []);
  assert.notEqual(await page.title(), 'opened', 'the script did not run in the page');
  assert.deepEqual(page.problems, []);
  await context.close();
  await promo.close();
});
