// Sound under the browser's real autoplay rule: no sound may start before the player's first
// gesture, and the first effect after it is heard. The page's audio output is read where the
// game's samples leave for the speakers (the script processor SDL plays through). What the page
// hears is reported on its console: the tests ask the page nothing before the tap, since a
// question from the test would count as a gesture.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const s = require('./support.js');
const { kPlayButton, kPackCard } = require('./places.js');

let browser;
let site;

before(async () => {
  browser = await s.launchBrowser({ gestureForSound: true });
  site = await s.startSiteServer();
});

after(async () => {
  await browser?.close();
  await site?.close();
  await s.stopAll();
});

// Before the page's scripts: reports on the console whether a sound made at once would be held
// back, each audio context made and each change of its state, and the loudest sample of every
// block the page hands to the output that is not silent.
function listenToOutput() {
  const report = (text) => console.log(`sound probe: ${text}`);
  const Original = window.AudioContext;
  const probe = new Original();
  report(`at start ${probe.state}`);
  probe.close();
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      report(`context ${this.state}`);
      this.addEventListener('statechange', () => report(`context ${this.state}`));
    }
    createScriptProcessor(...args) {
      const node = super.createScriptProcessor(...args);
      let handler = null;
      node.addEventListener('audioprocess', (event) => {
        if (handler) handler.call(node, event);
        let peak = 0;
        for (let c = 0; c < event.outputBuffer.numberOfChannels; ++c)
          for (const sample of event.outputBuffer.getChannelData(c)) peak = Math.max(peak, Math.abs(sample));
        if (peak > 0.01) report(`heard ${peak.toFixed(3)}`);
      });
      Object.defineProperty(node, 'onaudioprocess', { get: () => handler, set: (value) => { handler = value; } });
      return node;
    }
  };
}

// The page with the probe, and the probe's reports as they come.
async function openListening(query = '') {
  const context = await s.newContext(browser);
  await context.addInitScript(listenToOutput);
  const reports = [];
  context.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('sound probe: ')) reports.push(text.slice('sound probe: '.length));
  });
  const page = await s.openGame(context, site.url, query);
  return { context, page, reports };
}

const heardIn = (reports) => reports.filter((text) => text.startsWith('heard '));

test('the first effect after the first tap is heard under the gesture rule', async () => {
  const { context, page, reports } = await openListening();
  await s.waitForColour(page, kPlayButton, 'the home screen');
  assert.equal(reports[0], 'at start suspended', 'the rule is in force: sound made before a gesture is held back');
  assert.deepEqual(heardIn(reports), [], 'nothing is heard before the first gesture');

  // PLAY plays its click as it opens the level packs.
  const tapped = reports.length;
  await s.click(page, kPlayButton.x, kPlayButton.y);
  await s.waitForColour(page, kPackCard, 'the level packs');
  await s.waitFor(() => heardIn(reports.slice(tapped)).length > 0, 5, 'the click heard');
  const loudest = Math.max(...heardIn(reports).map((text) => Number(text.split(' ')[1])));
  assert.ok(loudest < 1, `below full scale (${loudest})`);
  assert.deepEqual(page.problems, [], 'the page reported errors');
  await context.close();
});

test('effects made before any gesture are held back, and heard from the first tap on', async () => {
  // The autoplayer plays level 1 by itself, with its sounds, before the player has done anything.
  const { context, page, reports } = await openListening('?autoplay&start-screen=play');
  await s.waitFor(() => reports.includes('context suspended'), 20, 'an effect played and held back');
  await page.waitForTimeout(1000);
  assert.ok(!reports.includes('context running'), `before a gesture: ${reports}`);
  assert.deepEqual(heardIn(reports), [], 'nothing heard before a gesture');

  await s.click(page, 240, 60);
  await s.waitFor(() => heardIn(reports).length > 0, 20, 'an effect heard after the first tap');
  assert.deepEqual(page.problems, [], 'the page reported errors');
  await context.close();
});
