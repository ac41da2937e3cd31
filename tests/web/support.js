// Helpers of the browser tests: the page's static server, promo-server, Debian's headless
// chromium, and pixels of the game's canvas read from screenshots.
'use strict';

const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const zlib = require('node:zlib');
const crc32 = require('crc-32');
const { chromium } = require('playwright-core');
const places = require('./places.js');

const repo = path.resolve(__dirname, '..', '..');
const siteDir = process.env.ZORVANTA_SITE || path.join(repo, 'build', 'web', 'site');
// What emscripten wrote, before the site was made of it (app/web/package-site.js).
const builtDir = process.env.ZORVANTA_WEB_OUT || path.join(repo, 'build', 'web', 'out');
const webAppDir = path.join(repo, 'app', 'web');
const launcherIcon = path.join(repo, 'android', 'app', 'src', 'main', 'res', 'mipmap-xxxhdpi', 'ic_launcher.png');
const promoServerProgram = process.env.ZORVANTA_PROMO_SERVER || path.join(repo, 'build', 'debug', 'bin', 'promo-server');

// The design area is 480 x 800 units; the page shows it 1:1 in a window of that size.
const kWidth = 480;
const kHeight = 800;

const kTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Every server the helpers below start, until it is closed: a test that fails half-way leaves
// its servers running, and a file's end stops them (stopAll) so that the run can end. close()
// may be called again; it answers the first call's promise.
const running = new Set();
function tracked(handle) {
  const close = handle.close;
  let closing;
  handle.close = () => {
    running.delete(handle);
    closing = closing || close();
    return closing;
  };
  running.add(handle);
  return handle;
}

function stopAll() {
  return Promise.all([...running].map((handle) => handle.close()));
}

// Serves the built page from `dir` (siteDir unless told) on a free loopback port; resolves to
// { url, close }. close() drops the connections the browser keeps open: the server is gone.
function startSiteServer(dir = siteDir) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve(tracked({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      }));
    });
  });
}

// A loopback port that nothing listens on (one just given up).
function closedPort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The list text of one promotion record (id 1): its store link, and the picture files its home
// icon and its quit-popup picture are served from (under {{BASE}}/images/).
function oneRecordList({ link = 'store://one', icon = 'icon1.png', exit = icon } = {}) {
  return JSON.stringify({
    ads: [{
      id: 1,
      iconMarketUrl: link,
      iconImageUrl: `{{BASE}}/images/${icon}`,
      iconImpressionUrl: '{{BASE}}/ping/icon-impression/1',
      iconClickUrl: '{{BASE}}/ping/icon-click/1',
      exitImageUrl: `{{BASE}}/images/${exit}`,
      exitImpressionUrl: '{{BASE}}/ping/exit-impression/1',
      exitClickUrl: '{{BASE}}/ping/exit-click/1',
    }],
  });
}

// Starts promo-server answering `listText` with the pictures of `images` (name -> PNG bytes);
// resolves to { url, close } once it has said its port.
async function startPromoServer(listText, images) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvanta-web-promo-'));
  const imageDir = path.join(dir, 'images');
  fs.mkdirSync(imageDir);
  for (const [name, bytes] of Object.entries(images)) fs.writeFileSync(path.join(imageDir, name), bytes);
  fs.writeFileSync(path.join(dir, 'list.json'), listText);
  const child = spawn(promoServerProgram, ['--list', path.join(dir, 'list.json'), '--images', imageDir], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`promo-server ended early (${code})`)));
    readline.createInterface({ input: child.stdout }).once('line', (line) => resolve(Number(line)));
  });
  child.removeAllListeners('exit');
  return tracked({
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((done) => {
        const finish = () => {
          fs.rmSync(dir, { recursive: true, force: true });
          done();
        };
        if (child.exitCode !== null || child.signalCode !== null) {
          finish();
          return;
        }
        child.once('exit', finish);
        child.kill('SIGTERM');
      }),
  });
}

// A server of our own on a free loopback port, for answers promo-server does not give:
// `routes` maps a path to a handler (request, response); every answer may be read by the page,
// and every request's path is recorded in `paths`. Resolves to { url, paths, close }.
function startAnswerServer(routes) {
  const paths = [];
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    paths.push(name);
    response.setHeader('Access-Control-Allow-Origin', '*');
    if (request.method === 'OPTIONS') {
      response.writeHead(204, { 'Access-Control-Allow-Methods': 'GET, POST', 'Access-Control-Allow-Headers': '*' }).end();
      return;
    }
    const route = routes[name];
    if (!route) {
      response.writeHead(404).end();
      return;
    }
    route(request, response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve(tracked({
        url: `http://127.0.0.1:${server.address().port}`,
        paths,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections();
            server.close(done);
          }),
      }));
    });
  });
}

// Answers `head` followed by spaces up to `size` bytes, with or without a Content-Length, written
// as fast as the reader takes it; resolves to 'finished' when the whole body went out, 'aborted'
// when the reader closed the connection before.
function sendPadded(response, head, size, withLength) {
  response.writeHead(200, withLength ? { 'Content-Length': String(size) } : {});
  const piece = Buffer.alloc(64 * 1024, ' ');
  let sent = 0;
  const write = () => {
    if (sent === 0) {
      response.write(head);
      sent = Buffer.byteLength(head);
    }
    while (sent < size) {
      const part = piece.subarray(0, Math.min(piece.length, size - sent));
      sent += part.length;
      if (!response.write(part)) {
        response.once('drain', write);
        return;
      }
    }
    response.end();
  };
  return new Promise((resolve) => {
    response.once('close', () => resolve(response.writableFinished ? 'finished' : 'aborted'));
    write();
  });
}

// The chromium on PATH (or ZORVANTA_CHROMIUM).
function chromiumPath() {
  if (process.env.ZORVANTA_CHROMIUM) return process.env.ZORVANTA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (set ZORVANTA_CHROMIUM)');
}

// Headless chromium with WebGL on SwiftShader, and nothing that reaches past this machine. Sound
// may start before any click unless `gestureForSound`: then the rule a browser applies by
// default holds, no sound before the page's first user gesture. (This chromium's
// user-gesture-required holds sound back only in frames of other origins.)
function launchBrowser({ gestureForSound = false } = {}) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
      gestureForSound ? '--autoplay-policy=document-user-activation-required' : '--autoplay-policy=no-user-gesture-required',
    ],
  });
}

// A fresh page (its own storage) of the game at `query`, recording its console errors and
// uncaught exceptions in page.problems.
async function openGame(context, siteUrl, query = '') {
  const page = await context.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`uncaught: ${error.message}`));
  await page.goto(siteUrl + query);
  return page;
}

// A fresh browser context (its own storage), 480 x 800 unless `options` say otherwise
// (playwright's context options: viewport, deviceScaleFactor, hasTouch, serviceWorkers).
function newContext(browser, options = {}) {
  return browser.newContext({ viewport: { width: kWidth, height: kHeight }, ...options });
}

// --- Pixels -----------------------------------------------------------------------------------

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The pixels of an 8-bit RGB or RGBA PNG (as chromium's screenshots are): { width, height, rgba }.
function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      rows[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 0xff);
  for (let i = 0; i < width * height; ++i) rows.copy(rgba, i * 4, i * channels, i * channels + 3);
  return { width, height, rgba };
}

// An opaque PNG of one colour, [r, g, b], width x height.
function solidPng(width, height, [r, g, b]) {
  const chunk = (type, body) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32.buf(Buffer.concat([Buffer.from(type, 'latin1'), body])) >>> 0);
    return Buffer.concat([length, Buffer.from(type, 'latin1'), body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(width).fill([r, g, b]).flat())]);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(Array(height).fill(row)))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The canvas as it is on screen now.
async function canvasPixels(page) {
  return decodePng(await page.locator('#canvas').screenshot());
}

// The mean colour [r, g, b] of the square of half-side `radius` around (x, y), in design units
// with y from the top.
function meanColour(picture, x, y, radius = 3) {
  const sum = [0, 0, 0];
  let count = 0;
  const scaleX = picture.width / kWidth;
  const scaleY = picture.height / kHeight;
  for (let dy = -radius; dy <= radius; ++dy) {
    for (let dx = -radius; dx <= radius; ++dx) {
      const px = Math.round((x + dx) * scaleX);
      const py = Math.round((y + dy) * scaleY);
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      const i = (py * picture.width + px) * 4;
      for (let c = 0; c < 3; ++c) sum[c] += picture.rgba[i + c];
      ++count;
    }
  }
  return sum.map((value) => Math.round(value / count));
}

// How many distinct colours (to 5 bits a channel) the picture has on a coarse grid: a drawn
// screen has many, a blank canvas one.
function colourCount(picture) {
  const seen = new Set();
  for (let y = 0; y < picture.height; y += 7) {
    for (let x = 0; x < picture.width; x += 7) {
      const i = (y * picture.width + x) * 4;
      seen.add((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 | (picture.rgba[i + 2] >> 3));
    }
  }
  return seen.size;
}

function isNear(colour, expected, tolerance) {
  return colour.every((value, c) => Math.abs(value - expected[c]) <= tolerance);
}

// Polls `check` (an async function returning a truthy value when done) every 100 ms until it
// succeeds or `seconds` pass; returns its last value.
async function waitFor(check, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting ${seconds} s for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Waits until the canvas shows `colour` (within `tolerance`) at (x, y), design units from the
// top; fails naming `what`, the colour seen and a screenshot of the page.
async function waitForColour(page, { x, y, colour }, what, seconds = 20, tolerance = 45) {
  let seen;
  try {
    await waitFor(async () => {
      seen = meanColour(await canvasPixels(page), x, y);
      return isNear(seen, colour, tolerance);
    }, seconds, what);
  } catch {
    const shot = await saveFailureShot(page, what);
    assert.fail(`${what}: expected about ${colour} at (${x}, ${y}), the canvas shows ${seen} (${shot})`);
  }
}

// Fingers on the canvas through the browser's own touch input (CDP), design units from the top.
// Each call gives the fingers down after it, as { id: [x, y] }; a finger left out is lifted.
class Fingers {
  constructor(page, session) {
    this.page = page;
    this.session = session;
    this.down = new Map();
  }

  static async on(page) {
    return new Fingers(page, await page.context().newCDPSession(page));
  }

  async set(points) {
    const box = await this.page.locator('#canvas').boundingBox();
    const touchPoints = Object.entries(points).map(([id, [x, y]]) => ({
      id: Number(id), x: box.x + x * (box.width / kWidth), y: box.y + y * (box.height / kHeight),
    }));
    const type = touchPoints.length === 0 ? 'touchEnd'
      : touchPoints.some((point) => !this.down.has(point.id)) ? 'touchStart' : 'touchMove';
    await this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
    this.down = new Map(touchPoints.map((point) => [point.id, point]));
  }

  // One finger pressed and lifted at (x, y).
  async tap(x, y) {
    await this.set({ 0: [x, y] });
    await this.set({});
  }

  // Finger `id` moved from (x1, y1) to (x2, y2) in `steps`, the other fingers in `others` held still.
  async drag(x1, y1, x2, y2, { id = 0, others = {}, steps = 8 } = {}) {
    await this.set({ ...others, [id]: [x1, y1] });
    for (let i = 1; i <= steps; ++i) {
      await this.set({ ...others, [id]: [x1 + ((x2 - x1) * i) / steps, y1 + ((y2 - y1) * i) / steps] });
    }
    await this.set(others);
  }
}

// Home, then PLAY, the first pack and level 1, with the daily reward closed; `tap` presses a
// place (a click unless told).
async function enterLevel1(page, tap = click) {
  await waitForColour(page, places.kPlayButton, 'the home screen');
  await tap(page, places.kPlayButton.x, places.kPlayButton.y);
  await waitForColour(page, places.kPackCard, 'the level packs');
  await tap(page, places.kPackCard.x, places.kPackCard.y);
  await waitForColour(page, { ...places.kLevel1Button, colour: places.kOpenLevelColour }, 'the level grid');
  await tap(page, places.kLevel1Button.x, places.kLevel1Button.y);
  await waitForColour(page, { ...places.kDailyClose, colour: [218, 219, 224] }, 'the daily reward over level 1');
  await tap(page, places.kDailyClose.x, places.kDailyClose.y);
  await waitForColour(page, places.kLevel1From, 'the board of level 1');
}

// Saves a screenshot of `page` for a failed check named `what`; returns its path.
async function saveFailureShot(page, what) {
  const dir = path.join(repo, 'build', 'web', 'test-failures');
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, `${what.replace(/[^a-z0-9]+/gi, '-')}.png`);
  await page.screenshot({ path: file });
  return file;
}

// A press at (x, y) in design units (y from the top), as a player's click.
async function click(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.click(box.x + x * (box.width / kWidth), box.y + y * (box.height / kHeight));
}

// A player's drag from (x1, y1) to (x2, y2), design units with y from the top, in a few steps.
async function drag(page, x1, y1, x2, y2) {
  const box = await page.locator('#canvas').boundingBox();
  const at = (x, y) => [box.x + x * (box.width / kWidth), box.y + y * (box.height / kHeight)];
  await page.mouse.move(...at(x1, y1));
  await page.mouse.down();
  await page.mouse.move(...at(x2, y2), { steps: 8 });
  await page.mouse.up();
}

module.exports = {
  builtDir,
  webAppDir,
  launcherIcon,
  kWidth,
  kHeight,
  startSiteServer,
  startPromoServer,
  oneRecordList,
  startAnswerServer,
  stopAll,
  sendPadded,
  closedPort,
  launchBrowser,
  newContext,
  openGame,
  decodePng,
  solidPng,
  canvasPixels,
  meanColour,
  colourCount,
  isNear,
  waitFor,
  waitForColour,
  Fingers,
  enterLevel1,
  saveFailureShot,
  click,
  drag,
};
