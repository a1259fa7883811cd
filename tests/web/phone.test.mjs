// The web build on today's phones, tablets and screens, by touch: at every size and pixel
// ratio the way from the welcome reward to a paused mission is on screen and each button is
// pressed by a tap at its centre; leaving the tab pauses; the page's own parts stay out of the
// way; a pad works the menus; a first visit downloads each file once; a new build is offered at
// the menu.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  buildDir,
  frames,
  launchBrowser,
  openPage,
  savedInt,
  serveBuild,
  tapAt,
  waitForWidget,
} from './support.mjs';

const MB = 1024 * 1024;

// In the page: bytes the network brought (headers too) for the page and everything it had
// fully received when the main menu's first frame ended.
function firstMenuBytes() {
  const until = window.outpostMainMenuAt;
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  return entries.filter((e) => e.responseEnd <= until).reduce((n, e) => n + e.transferSize, 0);
}

// Width x height in CSS pixels at a device pixel ratio: phones in landscape, a tablet, a 4K
// screen, and a phone held upright.
const SCREENS = [
  { width: 844, height: 390, deviceScaleFactor: 3 },
  { width: 915, height: 412, deviceScaleFactor: 2.625 },
  { width: 667, height: 375, deviceScaleFactor: 2 },
  { width: 1366, height: 1024, deviceScaleFactor: 2 },
  { width: 3840, height: 2160, deviceScaleFactor: 1 },
  { width: 390, height: 844, deviceScaleFactor: 3 },
];
const label = (s) => `${s.width}x${s.height} @${s.deviceScaleFactor}`;
// The screen a phone held upright becomes when turned to play.
const turned = (s) => (s.height > s.width ? { ...s, width: s.height, height: s.width } : s);
const viewport = (s) => ({ ...s, isMobile: true, hasTouch: true, isLandscape: s.width > s.height });

// The buttons from the welcome reward to a paused mission, each with what shows once it took.
const ROAD = [
  { name: '_CollectFirstTimeRewardButton', took: (page) => savedIs(page, 'CASH', 250) },
  { name: '_PlayButton', took: (page) => waitForWidget(page, '_ModeButton(1)') },
  { name: '_ModeButton(1)', took: (page) => waitForWidget(page, '_LevelButton(1)') },
  { name: '_LevelButton(1)', took: (page) => waitForWidget(page, '_NextButton') },
  { name: '_NextButton', took: (page) => waitForWidget(page, '_StartButton') },
  { name: '_StartButton', took: (page) => waitForWidget(page, '_PauseButton', 60000) },
  { name: '_PauseButton', took: (page) => waitForWidget(page, '_ResumeButton') },
];

async function savedIs(page, key, value) {
  await page.waitForFunction(
    (k, v) => Module.ccall('outpost_saved_int', 'number', ['string'], [k]) === v,
    { timeout: 10000, polling: 50 },
    key,
    value,
  );
}

// Colour of the canvas at a point given in CSS pixels of the page, as drawn this frame.
async function colourAt(page, x, y) {
  return page.evaluate(
    (px, py) =>
      new Promise((ok) =>
        requestAnimationFrame(() => {
          const c = document.getElementById('canvas');
          const at = c.getBoundingClientRect();
          const copy = document.createElement('canvas');
          copy.width = copy.height = 1;
          const g = copy.getContext('2d');
          const sx = ((px - at.left) * c.width) / at.width;
          const sy = ((py - at.top) * c.height) / at.height;
          g.drawImage(c, sx, sy, 1, 1, 0, 0, 1, 1);
          ok(Array.from(g.getImageData(0, 0, 1, 1).data.slice(0, 3)));
        }),
      ),
    x,
    y,
  );
}
const distance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);

// Where `r` says a button is, a button is drawn: its inner ends, left and right of its label,
// are one colour, and just outside them the screen is another.
async function assertDrawnAt(page, r, what) {
  const cy = r.y + r.height / 2;
  const left = await colourAt(page, r.x + r.width * 0.08, cy);
  const right = await colourAt(page, r.x + r.width * 0.92, cy);
  const outLeft = await colourAt(page, r.x - 6, cy);
  const outRight = await colourAt(page, r.x + r.width + 6, cy);
  assert.ok(distance(left, right) < 60, `${what}: its two ends differ ${left} / ${right}`);
  assert.ok(distance(left, outLeft) > 40, `${what}: no edge on the left ${left} / ${outLeft}`);
  assert.ok(distance(right, outRight) > 40, `${what}: no edge on the right ${right} / ${outRight}`);
}

// Opens the game on `screen` and walks the road by taps, calling `check(step, rect)` on each
// button before tapping its centre, then waiting for what shows once it took.
// A phone held upright first shows the screen that asks to turn it, over everything; the road
// is then walked with the phone turned.
async function walkRoad(browser, server, screen, save, check, prepare = async () => {}) {
  const page = await openPage(browser);
  await page.setViewport(viewport(screen));
  await prepare(page);
  await page.goto(`${server.url}index.html?save=${save}`);
  if (screen.height > screen.width) {
    const r = await waitForWidget(page, 'turnPhoneScreen', 60000);
    assert.deepEqual([r.x, r.y, Math.round(r.width), Math.round(r.height)], [0, 0, screen.width, screen.height]);
    await page.setViewport(viewport(turned(screen)));
    // The game has the turned screen once its prompt has gone.
    await page.waitForFunction(() => !window.outpost.widgetRect('turnPhoneScreen'), { timeout: 60000, polling: 50 });
  }
  for (const step of ROAD) {
    const r = await waitForWidget(page, step.name, 60000);
    await check(step, r, page);
    await tapAt(page, r.x + r.width / 2, r.y + r.height / 2);
    await step.took(page);
  }
  return page;
}

let browser;
let server;
before(async () => {
  server = await serveBuild();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

describe('one screen size at every pixel ratio', { timeout: 600000 }, () => {
  for (const screen of SCREENS) {
    test(`${label(screen)}: the road to a paused mission is on screen and taken by taps`, async () => {
      const played = turned(screen);
      const page = await walkRoad(browser, server, screen, `road${screen.width}x${screen.height}`, async (step, r, p) => {
        const where = `${label(screen)} ${step.name} ${JSON.stringify(r)}`;
        assert.ok(r.x >= 0 && r.y >= 0, where);
        assert.ok(r.x + r.width <= played.width + 0.5 && r.y + r.height <= played.height + 0.5, where);
        if (step.name === '_CollectFirstTimeRewardButton' || step.name === '_PlayButton') {
          await frames(p, 3);
          await assertDrawnAt(p, r, where);
        }
      });
      try {
        // The canvas fills the page at the pixel ratio its caps allow, never above the screen's.
        const [w, h, cssW, cssH] = await page.$eval('#canvas', (c) => [
          c.width,
          c.height,
          c.getBoundingClientRect().width,
          c.getBoundingClientRect().height,
        ]);
        assert.deepEqual([cssW, cssH], [played.width, played.height]);
        const ratio = w / cssW;
        assert.ok(ratio <= Math.min(2, screen.deviceScaleFactor) + 0.01, `ratio ${ratio}`);
        assert.ok(w * h <= 1920 * 1080 + 4000, `${w}x${h}`);
        assert.ok(Math.abs(h / cssH - ratio) < 0.01, `${w}x${h} keeps the page's shape`);
      } finally {
        await page.close();
      }
    });
  }

  test('a notched phone: the canvas and the road keep inside the safe area', async () => {
    const screen = SCREENS[0];
    const insets = { top: 0, left: 47, right: 47, bottom: 21 };
    const safe = { left: 47, top: 0, right: screen.width - 47, bottom: screen.height - 21 };
    const page = await walkRoad(
      browser,
      server,
      screen,
      'notch',
      async (step, r) => {
        const where = `${step.name} ${JSON.stringify(r)}`;
        assert.ok(r.x >= safe.left && r.y >= safe.top, where);
        assert.ok(r.x + r.width <= safe.right + 0.5 && r.y + r.height <= safe.bottom + 0.5, where);
      },
      async (p) => {
        const cdp = await p.createCDPSession();
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      },
    );
    try {
      const at = await page.$eval('#canvas', (c) => {
        const r = c.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      assert.deepEqual(at, [47, 0, screen.width - 94, screen.height - 21]);
    } finally {
      await page.close();
    }
  });

  // Buttons a thumb can hit: 44 CSS px each way at least.
  test('every button on the road is at least 44 CSS px each way', async () => {
    for (const screen of SCREENS) {
      const page = await walkRoad(browser, server, screen, `size${screen.width}x${screen.height}`, async (step, r) => {
        assert.ok(r.width >= 44 && r.height >= 44, `${label(screen)} ${step.name} ${JSON.stringify(r)}`);
      });
      await page.close();
    }
  });
});

describe('leaving, the page\'s own parts and quitting', { timeout: 300000 }, () => {
  test('a mission pauses when the tab is hidden or loses focus; shots buzz; the fullscreen button keeps out of it', async () => {
    const page = await openPage(browser);
    try {
      await page.evaluateOnNewDocument(() => {
        window.buzzes = [];
        navigator.vibrate = (ms) => {
          window.buzzes.push(ms);
          return true;
        };
      });
      await page.setViewport(viewport(SCREENS[0]));
      await page.goto(`${server.url}index.html?save=leave`);
      await waitForWidget(page, '_CollectFirstTimeRewardButton');
      assert.equal(await page.$eval('#fullscreen', (b) => b.hidden), false, 'offered in the menus');
      for (const step of ROAD.slice(0, 6)) {
        const r = await waitForWidget(page, step.name, 60000);
        await tapAt(page, r.x + r.width / 2, r.y + r.height / 2);
        await step.took(page);
      }
      await frames(page, 3);
      assert.equal(await page.$eval('#fullscreen', (b) => getComputedStyle(b).display), 'none', 'hidden in a mission');

      const fire = await waitForWidget(page, 'touchFire');
      await tapAt(page, fire.x + fire.width / 2, fire.y + fire.height / 2, 150);
      await page.waitForFunction(() => window.buzzes.length > 0, { timeout: 10000 });
      const buzz = await page.evaluate(() => window.buzzes[0]);
      assert.ok(buzz >= 10 && buzz <= 400, `a short buzz, ${buzz} ms`);

      const leaves = {
        'focus lost': () => window.dispatchEvent(new FocusEvent('blur')),
        'tab hidden': () => {
          const set = (hidden) => {
            Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
            Object.defineProperty(document, 'visibilityState', {
              configurable: true,
              get: () => (hidden ? 'hidden' : 'visible'),
            });
            document.dispatchEvent(new Event('visibilitychange'));
          };
          set(true);
          set(false);
        },
      };
      for (const [what, leave] of Object.entries(leaves)) {
        assert.equal(await page.evaluate(() => !!window.outpost.widgetRect('_ResumeButton')), false, what);
        await page.evaluate(leave);
        await waitForWidget(page, '_ResumeButton', 10000);
        assert.equal(await savedInt(page, 'ENERGY'), 45);
        const resume = await waitForWidget(page, '_ResumeButton');
        await tapAt(page, resume.x + resume.width / 2, resume.y + resume.height / 2);
        await waitForWidget(page, '_PauseButton');
        await frames(page, 3);
      }
    } finally {
      await page.close();
    }
  });

  test('QUIT ends on a way back to the menu, and an installed app closes its window', async () => {
    for (const installed of [false, true]) {
      const page = await openPage(browser);
      try {
        await page.evaluateOnNewDocument((app) => {
          window.closed_ = 0;
          window.close = () => window.closed_++;
          if (!app) return;
          const original = window.matchMedia.bind(window);
          window.matchMedia = (q) =>
            /display-mode: *standalone/.test(q) ? { matches: true, media: q, addEventListener() {} } : original(q);
        }, installed);
        await page.goto(`${server.url}index.html?save=quit${installed}`);
        // The web build has no advertising service, so YES quits at once.
        for (const name of ['_CollectFirstTimeRewardButton', '_QuitButton', '_YesButton']) {
          const r = await waitForWidget(page, name, 20000);
          await tapAt(page, r.x + r.width / 2, r.y + r.height / 2);
          await frames(page, 3);
        }
        await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display === 'flex');
        assert.equal(await page.evaluate(() => window.closed_ > 0), installed, 'window.close asked');
        const action = await page.$('#message-action');
        assert.equal(await action.evaluate((b) => b.hidden), false, 'a way back is offered');
        const box = await action.boundingBox();
        await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), tapAt(page, box.x + box.width / 2, box.y + box.height / 2)]);
        await waitForWidget(page, '_PlayButton', 60000);
        assert.equal(await savedInt(page, 'CASH'), 250, 'the save came through the reload');
      } finally {
        await page.close();
      }
    }
  });
});

describe('pads', { timeout: 120000 }, () => {
  test("a pad through the browser's Gamepad API presses the focused button and goes back", async () => {
    const page = await openPage(browser);
    try {
      // A standard-mapped pad as the browser reports one: A is button 0, B button 1.
      await page.evaluateOnNewDocument(() => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        const pad = { id: 'Test Pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0], buttons };
        navigator.getGamepads = () => [pad];
        window.testPad = (i, down) => {
          buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
          pad.timestamp++;
        };
      });
      await page.goto(`${server.url}index.html?save=pad`);
      await waitForWidget(page, '_CollectFirstTimeRewardButton');
      const press = async (i) => {
        await page.evaluate((n) => window.testPad(n, true), i);
        await frames(page, 4);
        await page.evaluate((n) => window.testPad(n, false), i);
        await frames(page, 4);
      };
      assert.equal(await savedInt(page, 'CASH'), 0);
      await press(0);
      await savedIs(page, 'CASH', 250);
      await frames(page, 5);
      await press(0);
      await waitForWidget(page, '_ModeButton(1)', 10000);
      await press(1);
      await page.waitForFunction(() => !window.outpost.widgetRect('_ModeButton(1)'), { timeout: 10000 });
      await waitForWidget(page, '_PlayButton');
    } finally {
      await page.close();
    }
  });
});

describe('downloads', { timeout: 300000 }, () => {
  test('a first visit downloads each file once, at most 1.5 MB before the main menu', async () => {
    const own = await serveBuild();
    const fresh = await launchBrowser();
    try {
      const page = await openPage(fresh, `${own.url}index.html?save=downloads`);
      await page.waitForFunction(() => window.outpostMainMenuAt, { timeout: 60000, polling: 20 });
      const menuBytes = await page.evaluate(firstMenuBytes);
      assert.ok(menuBytes <= 1.5 * MB, `${(menuBytes / MB).toFixed(2)} MB before the menu`);
      const wasm = own.server.sent.find((s) => s.path === 'outpost.wasm');
      assert.ok(wasm && wasm.encoding, 'the wasm came compressed');

      await page.waitForFunction(() => window.outpostFullFont === true, { timeout: 30000 });
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 60000 });
      const files = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(buildDir, 'sw.js'), 'utf8'))[1]);
      const cached = await page.evaluate(
        (names) => caches.keys().then((k) => caches.open(k[0])).then((c) => Promise.all(names.map((n) => c.match(n).then((m) => !!m)))),
        files,
      );
      assert.deepEqual(cached, files.map(() => true), 'the offline copy has every file');
      const downloads = {};
      for (const s of own.server.sent) if (s.bytes > 0) downloads[s.path] = (downloads[s.path] || 0) + 1;
      // The one exception: the browser keeps a page's own document apart from the cache the
      // worker copies from, so index.html (1 KB) comes down a second time.
      for (const [path, count] of Object.entries(downloads))
        assert.equal(count, path === 'index.html' ? 2 : 1, `${path} came down ${count} times`);
    } finally {
      await fresh.close();
      await own.close();
    }
  });

  test('a new build is offered at the menu, never in a mission, and a reload brings it', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'outpost-web-next-'));
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(buildDir, 'sw.js'), 'utf8'))[1]);
    for (const name of [...files, 'sw.js']) cpSync(join(buildDir, name), join(dir, name));
    const copy = await serveBuild(dir);
    const page = await openPage(browser);
    try {
      await page.setViewport(viewport(SCREENS[0]));
      await page.goto(copy.url + 'index.html?save=next');
      await waitForWidget(page, '_CollectFirstTimeRewardButton');
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 60000 });
      assert.equal(await page.$eval('#update', (e) => e.hidden), true, 'the first copy is no news');
      for (const step of ROAD.slice(0, 6)) {
        const r = await waitForWidget(page, step.name, 60000);
        await tapAt(page, r.x + r.width / 2, r.y + r.height / 2);
        await step.took(page);
      }
      const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
      writeFileSync(join(dir, 'sw.js'), worker.replace(/const BUILD = '[^']*'/, "const BUILD = 'next-build'"));
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => window.outpostUpdateReady === true, { timeout: 60000 });
      await frames(page, 5);
      assert.equal(await page.$eval('#update', (e) => e.hidden), true, 'not in a mission');

      for (const name of ['_PauseButton', '_MainMenuButton']) {
        const r = await waitForWidget(page, name, 20000);
        await tapAt(page, r.x + r.width / 2, r.y + r.height / 2);
      }
      await waitForWidget(page, '_PlayButton', 60000);
      await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 10000 });
      const reload = await (await page.$('#update-reload')).boundingBox();
      await Promise.all([
        page.waitForNavigation({ waitUntil: 'load' }),
        tapAt(page, reload.x + reload.width / 2, reload.y + reload.height / 2),
      ]);
      await waitForWidget(page, '_PlayButton', 60000);
      assert.deepEqual(await page.evaluate(() => caches.keys()), ['outpost-next-build']);
      assert.equal(await page.$eval('#update', (e) => e.hidden), true);
      assert.equal(await savedInt(page, 'ENERGY'), 45, 'the mission start was saved before the reload');
    } finally {
      await page.close();
      await copy.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
