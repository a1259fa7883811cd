// The web build in headless Chromium: it boots to the main menu, plays by touch into a
// mission, keeps its save across reloads and offline, and runs driver scripts.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  canvasVariety,
  frames,
  labelText,
  buildDir,
  launchBrowser,
  openPage,
  savedInt,
  serveBuild,
  tap,
  tapInList,
  waitForStatus,
  waitForWidget,
} from './support.mjs';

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

// Waits until the page has pushed every save write to IndexedDB.
async function savesSettled(page) {
  await page.waitForFunction(() => window.outpostPage && !window.outpostPage.savesPending(), {
    timeout: 20000,
    polling: 50,
  });
}

// Each group fails after four minutes rather than hang a run if the browser stops answering.
describe('start', { timeout: 240000 }, () => {
  test('boots to the main menu with a drawn canvas, installable', async () => {
    const page = await openPage(browser, server.url + 'index.html?save=boot');
    try {
      await waitForWidget(page, '_CollectFirstTimeRewardButton');
      assert.equal(await page.evaluate(() => window.outpostStatus), 'running');
      assert.ok((await canvasVariety(page)) > 0.2, 'the canvas shows the menu');
      assert.equal(await page.$eval('#loading', (e) => getComputedStyle(e).display), 'none');
      const canvas = await page.$eval('#canvas', (c) => [c.width, c.height]);
      assert.deepEqual(canvas, [1280, 720]);

      const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
      assert.equal(manifest.display, 'fullscreen');
      assert.equal(manifest.orientation, 'landscape');
      for (const icon of manifest.icons) {
        const type = await page.evaluate((src) => fetch(src).then((r) => r.ok && r.headers.get('content-type')), icon.src);
        assert.equal(type, 'image/png', icon.src);
      }
      const worker = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active));
      assert.ok(worker, 'a service worker is active');
      const fullscreen = await page.$eval('#fullscreen', (b) => !b.hidden);
      assert.ok(fullscreen, 'the fullscreen button is offered');
      // The menu starts with the shipped texts' glyphs; the whole font follows for typed names.
      await page.waitForFunction(() => window.outpostFullFont === true, { timeout: 30000 });
    } finally {
      await page.close();
    }
  });

  test('follows the window size and caps the pixel ratio', async () => {
    const page = await openPage(browser);
    try {
      await page.setViewport({ width: 900, height: 500, deviceScaleFactor: 3 });
      await page.goto(server.url + 'index.html?save=resize');
      await waitForWidget(page, '_CollectFirstTimeRewardButton');
      assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [1800, 1000]);
      // Rotation: the layout follows, and widgets stay inside the new window.
      await page.setViewport({ width: 500, height: 900, deviceScaleFactor: 1 });
      await frames(page, 5);
      assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [500, 900]);
      const r = await waitForWidget(page, '_CollectFirstTimeRewardButton');
      assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= 500 && r.y + r.height <= 900, JSON.stringify(r));
    } finally {
      await page.close();
    }
  });

  test('says so where WebGL 2 is missing', async () => {
    const page = await openPage(browser);
    try {
      await page.evaluateOnNewDocument(() => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
        };
      });
      await page.goto(server.url + 'index.html?save=nogl');
      assert.equal(await waitForStatus(page, 60000), 'no WebGL 2');
      const message = await page.$eval('#message', (e) => [getComputedStyle(e).display, e.textContent]);
      assert.equal(message[0], 'flex');
      assert.match(message[1], /WebGL 2/);
    } finally {
      await page.close();
    }
  });
});

describe('touch play and the save', { timeout: 240000 }, () => {
  let page;
  before(async () => {
    page = await openPage(browser, server.url + 'index.html?save=touch');
  });
  after(async () => page?.close());

  test('taps collect the reward and go through the menus into mission 1, where fire fires', async () => {
    await tap(page, '_CollectFirstTimeRewardButton');
    await page.waitForFunction(() => Module.ccall('outpost_saved_int', 'number', ['string'], ['CASH']) === 250);
    for (const name of ['_PlayButton', '_ModeButton(1)', '_LevelButton(1)', '_NextButton', '_StartButton'])
      await tap(page, name);
    await waitForWidget(page, 'touchFire', 60000);
    assert.equal(await savedInt(page, 'ENERGY'), 45, 'the start paid its energy');
    // The HUD fills in the magazine on the mission's first frames.
    await page.waitForFunction(() => /\d/.test(Module.ccall('outpost_label_text', 'string', ['string'], ['AmmoText'])));
    const before = await labelText(page, 'AmmoText');
    await tap(page, 'touchFire');
    await page.waitForFunction((b) => Module.ccall('outpost_label_text', 'string', ['string'], ['AmmoText']) !== b, {
      timeout: 10000,
    }, before);
  });

  test('a reload keeps the balances', async () => {
    await savesSettled(page);
    await page.reload({ waitUntil: 'load' });
    await waitForWidget(page, '_PlayButton');
    assert.deepEqual(
      [await savedInt(page, 'CASH'), await savedInt(page, 'GOLD'), await savedInt(page, 'ENERGY')],
      [250, 30, 45],
    );
  });

  test('an offline reload still starts the game', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller);
    const port = Number(new URL(server.url).port);
    await server.close();
    try {
      await page.reload({ waitUntil: 'load' });
      await waitForWidget(page, '_PlayButton');
      assert.equal(await savedInt(page, 'CASH'), 250);
      assert.ok((await canvasVariety(page)) > 0.2);
    } finally {
      server = await serveBuild(undefined, port);
    }
  });
});

describe('driver scripts through ?script=', { timeout: 240000 }, () => {
  async function run(script, save) {
    const page = await openPage(browser, `${server.url}index.html?script=${script}&save=${save}`);
    try {
      const status = await waitForStatus(page);
      await savesSettled(page);
      return { status, lines: page.lines };
    } finally {
      await page.close();
    }
  }

  test('an existing driver script passes', async () => {
    const { status } = await run('scripts/menu-welcome.txt', 'welcome');
    assert.equal(status, 'passed');
  });

  test('a failing line reads FILE:LINE and the driver lines reach the console', async () => {
    const { status, lines } = await run('fixtures/fail.txt', 'fail');
    assert.match(status, /^fixtures\/fail\.txt:3: /);
    assert.ok(lines.includes(status), 'the failure line is on the console');
    const echoed = await run('fixtures/write-save.txt', 'echo');
    assert.ok(echoed.lines.includes('writing the save'), echoed.lines.join('\n'));
  });

  test('a second page load with the same save reads what the first wrote; another save does not', async () => {
    for (const [script, save] of [
      ['fixtures/write-save.txt', 'shared'],
      ['fixtures/read-save.txt', 'shared'],
      ['fixtures/other-save.txt', 'other'],
    ])
      assert.equal((await run(script, save)).status, 'passed', `${script} with save=${save}`);
  });

  test('touch controls show from the start where the pointer is coarse, and not on a desktop', async () => {
    const runOn = async (viewport) => {
      const page = await openPage(browser);
      try {
        await page.setViewport(viewport);
        await page.goto(`${server.url}index.html?script=fixtures/touch-shown.txt&save=coarse${viewport.width}`);
        return await waitForStatus(page);
      } finally {
        await page.close();
      }
    };
    assert.equal(await runOn({ width: 1280, height: 720, hasTouch: true, isMobile: true }), 'passed');
    assert.match(await runOn({ width: 1281, height: 720 }), /^fixtures\/touch-shown\.txt:12: /);
  });

  test('refuses a script from another site and a save name that is not a plain name', async () => {
    for (const query of ['script=http://example.invalid/x.txt', 'save=../escape']) {
      const page = await openPage(browser, `${server.url}index.html?${query}`);
      try {
        assert.match(await page.evaluate(() => window.outpostStatus), /^page: /);
      } finally {
        await page.close();
      }
    }
  });
});

describe('links and the offline copy', { timeout: 240000 }, () => {
  test('a link opens in a new tab with no way back to the game', async () => {
    const page = await openPage(browser);
    try {
      // Recorded, not opened: the tests reach no address off this machine.
      await page.evaluateOnNewDocument(() => {
        window.openedLinks = [];
        window.open = (...args) => {
          window.openedLinks.push(args);
          return null;
        };
      });
      await page.goto(server.url + 'index.html?save=links');
      for (const name of ['_CollectFirstTimeRewardButton', '_SettingButton']) await tap(page, name);
      // The settings scroll where the screen is short: the link is brought into view first.
      await tapInList(page, '_PrivacyButton', 'settingList');
      await page.waitForFunction(() => window.openedLinks.length > 0, { timeout: 10000 });
      const [url, target, features] = (await page.evaluate(() => window.openedLinks))[0];
      assert.match(url, /^https:\/\/.+privacy/);
      assert.equal(target, '_blank');
      assert.match(features, /noopener/);
    } finally {
      await page.close();
    }
  });

  test('a new build replaces the cached copy of the old one', async () => {
    // A copy of the build whose service worker can be changed as a new build would.
    const dir = mkdtempSync(join(tmpdir(), 'outpost-web-copy-'));
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(buildDir, 'sw.js'), 'utf8'))[1]);
    for (const name of [...files, 'sw.js']) cpSync(join(buildDir, name), join(dir, name));
    const copy = await serveBuild(dir);
    const page = await openPage(browser);
    try {
      await page.goto(copy.url + 'index.html?save=update');
      await waitForWidget(page, '_CollectFirstTimeRewardButton');
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
      const old = await page.evaluate(() => caches.keys());
      assert.equal(old.length, 1);
      const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
      writeFileSync(join(dir, 'sw.js'), worker.replace(/const BUILD = '[^']*'/, "const BUILD = 'next-build'"));
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(
        () => caches.keys().then((k) => k.length === 1 && k[0] === 'outpost-next-build'),
        { timeout: 30000, polling: 200 },
      );
      await page.reload({ waitUntil: 'load' });
      await waitForWidget(page, '_CollectFirstTimeRewardButton');
    } finally {
      await page.close();
      await copy.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
