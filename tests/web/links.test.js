// Links from the page: a tap on the home banner opens the promoted app's web link in a new tab
// (the page's popup event), and a link of any other scheme is refused in one console line;
// Invite hands the game's store page to the Web Share API, or copies it where there is none.
// Requests to the promoted web address are answered by the test itself: nothing leaves the
// machine.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const s = require('./support.js');
const places = require('./places.js');

const { kMagenta, kTolerance, kInviteButton } = places;
const kHomeIcon = { ...places.kHomeIcon, colour: kMagenta };
const kScreenSeconds = 20;

// The promoted app's page: loopback, and answered by a route of the test, not by a server.
const kWebLink = 'https://127.0.0.1:9/apps/other?from=banner';
const kScriptLink = 'javascript:document.title="opened"';

let browser;
let site;

// A promotion server whose one record's store link is `link`, with a magenta home icon.
function promotionServer(link) {
  const list = s.oneRecordList({ link });
  return s.startPromoServer(list, { 'icon1.png': s.solidPng(200, 120, kMagenta) });
}

before(async () => {
  browser = await s.launchBrowser();
  site = await s.startSiteServer();
});

after(async () => {
  await browser?.close();
  await site?.close();
  await s.stopAll();
});

// Home with the banner of the record whose store link is `link`; the page's console lines are
// collected in page.lines. `prepare` readies the context before the page opens. Both go when
// test `t` ends, passed or failed: a promotion server left running would keep the run alive.
async function homeWithBanner(t, link, prepare = async () => {}) {
  const promo = await promotionServer(link);
  const context = await s.newContext(browser);
  t.after(async () => {
    await context.close();
    await promo.close();
  });
  await prepare(context);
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
  return { context, page, asked };
}

test('a tap on the home banner opens exactly the record\'s https link in a new tab', async (t) => {
  const { page, asked } = await homeWithBanner(t, kWebLink);
  const popup = page.waitForEvent('popup', { timeout: 10000 });
  await s.click(page, kHomeIcon.x, kHomeIcon.y);
  const tab = await popup;
  await tab.waitForLoadState();
  assert.equal(tab.url(), kWebLink);
  assert.deepEqual(asked, [kWebLink], 'the new tab asked for the link and nothing else');
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab has no handle on the game');
  assert.ok(page.lines.includes(`host: opened the store link ${kWebLink}`), page.lines.join('\n'));
  assert.deepEqual(page.problems, []);
});

test('a javascript: store link is refused and opens nothing', async (t) => {
  const { context, page, asked } = await homeWithBanner(t, kScriptLink);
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
});

// The store page named by the one console line that says what became of the invitation.
async function invitationLine(page, outcome) {
  const pattern = new RegExp(`^host: ${outcome} the invitation (https://\\S+)$`);
  const line = await s.waitFor(() => page.lines.find((text) => pattern.test(text)), 10, `the invitation ${outcome}`);
  assert.equal(page.lines.filter((text) => text.includes('the invitation')).length, 1, page.lines.join('\n'));
  return pattern.exec(line)[1];
}

test('Invite hands the game\'s store page to the Web Share API where the browser has it', async (t) => {
  const { context, page } = await homeWithBanner(t, kWebLink, (context) => context.addInitScript(() => {
    window.sharedLinks = [];
    Object.defineProperty(Navigator.prototype, 'share', {
      configurable: true,
      value(data) {
        window.sharedLinks.push(data.url);
        return Promise.resolve();
      },
    });
  }));
  let popups = 0;
  context.on('page', () => ++popups);
  await s.click(page, kInviteButton.x, kInviteButton.y);
  const link = await invitationLine(page, 'shared');
  assert.deepEqual(await page.evaluate(() => window.sharedLinks), [link]);
  assert.equal(popups, 0, 'sharing opens no tab');
  assert.deepEqual(page.problems, []);
});

test('Invite copies the game\'s store page where the browser has no Web Share API', async (t) => {
  const { page } = await homeWithBanner(t, kWebLink, async (context) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(site.url).origin });
    await context.addInitScript(() => delete Navigator.prototype.share);
  });
  await s.click(page, kInviteButton.x, kInviteButton.y);
  const link = await invitationLine(page, 'copied');
  assert.equal(await s.waitFor(() => page.evaluate(() => navigator.clipboard.readText()), 10, 'the clipboard'), link);
  assert.deepEqual(page.problems, []);
});
