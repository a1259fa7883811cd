// Shared set-up of the browser tests: a server for the web build on 127.0.0.1, Debian's
// chromium rendering WebGL 2 through SwiftShader, and helpers that wait on the page and tap
// widgets where a person would.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../platform/web/serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
export const buildDir = resolve(process.env.OUTPOST_WEB_BUILD || join(here, '../../build-web'));
const chromium = process.env.OUTPOST_CHROMIUM || '/usr/bin/chromium';

// A browser with its own fresh profile; close() also removes the profile.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'outpost-chromium-'));
  const args = [
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    '--autoplay-policy=no-user-gesture-required',
    '--window-size=1280,720',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args,
    defaultViewport: { width: 1280, height: 720, deviceScaleFactor: 1 },
    protocolTimeout: 240000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Serves the build folder, with this folder's fixtures under fixtures/ and the build's test
// scripts under scripts/ (a player's server offers neither); the tests read `url` and call
// close().
export async function serveBuild(root = buildDir, port = 0) {
  const server = await startServer(root, port, {
    'fixtures/': join(here, 'fixtures'),
    'scripts/': join(root, 'test-files', 'scripts'),
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((ok) => server.close(() => ok())),
    server,
  };
}

// A page that records its console lines (`page.lines`) and its uncaught errors.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  if (url) await page.goto(url, { waitUntil: 'load' });
  return page;
}

// Waits until window.outpostStatus is no longer "running" and returns it.
export async function waitForStatus(page, timeout = 300000) {
  await page.waitForFunction(
    () => window.outpostStatus && window.outpostStatus !== 'running',
    { timeout, polling: 250 },
  );
  return page.evaluate(() => window.outpostStatus);
}

// Waits until a widget matching `name` is on screen and returns its CSS rectangle.
export async function waitForWidget(page, name, timeout = 60000) {
  const handle = await page.waitForFunction(
    (n) => window.outpost && window.outpost.widgetRect(n),
    { timeout, polling: 100 },
    name,
  );
  return handle.jsonValue();
}

// A real touch: a finger down and up at the centre of the widget, through the DevTools
// protocol, as a phone would send it.
export async function tap(page, name, timeout) {
  const r = await waitForWidget(page, name, timeout);
  await tapAt(page, r.x + r.width / 2, r.y + r.height / 2);
  return r;
}

// A finger drawn from one point to another and held still before it lifts (no glide after).
export async function dragTouch(page, from, to, steps = 8) {
  const cdp = await page.createCDPSession();
  const at = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(from.x, from.y) });
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove',
      touchPoints: at(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t),
    });
    await new Promise((ok) => setTimeout(ok, 30));
  }
  await new Promise((ok) => setTimeout(ok, 250));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Taps a widget inside a scrolling list, scrolling the list by drags first until the widget's
// centre lies inside it, as a player would.
export async function tapInList(page, name, list, timeout) {
  const box = await waitForWidget(page, list, timeout);
  for (let i = 0; i < 12; ++i) {
    const r = await waitForWidget(page, name, timeout);
    const cy = r.y + r.height / 2;
    if (cy > box.y + 4 && cy < box.y + box.height - 4) {
      await tapAt(page, r.x + r.width / 2, cy);
      return r;
    }
    const x = box.x + box.width / 2;
    const span = box.height * 0.4 * (cy > box.y + box.height ? -1 : 1);
    await dragTouch(page, { x, y: box.y + box.height / 2 }, { x, y: box.y + box.height / 2 + span });
  }
  throw new Error(`${name} never came into view in ${list}`);
}

export async function tapAt(page, x, y, holdMs = 80) {
  const cdp = await page.createCDPSession();
  const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await new Promise((ok) => setTimeout(ok, holdMs));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Lets the game run a number of its frames.
export async function frames(page, n) {
  await page.evaluate(
    (count) =>
      new Promise((ok) => {
        let left = count;
        const step = () => (--left <= 0 ? ok() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    n,
  );
}

// Share of canvas pixels that differ from the first one: 0 for a blank canvas.
export async function canvasVariety(page) {
  return page.evaluate(
    () =>
      new Promise((ok) => {
        requestAnimationFrame(() => {
          const c = document.getElementById('canvas');
          const copy = document.createElement('canvas');
          copy.width = 160;
          copy.height = 90;
          const g = copy.getContext('2d');
          g.drawImage(c, 0, 0, copy.width, copy.height);
          const d = g.getImageData(0, 0, copy.width, copy.height).data;
          let differ = 0;
          for (let i = 4; i < d.length; i += 4)
            if (Math.abs(d[i] - d[0]) + Math.abs(d[i + 1] - d[1]) + Math.abs(d[i + 2] - d[2]) > 24) differ++;
          ok(differ / (d.length / 4));
        });
      }),
  );
}

// The text of the first active label matching `name` ("" when there is none).
export async function labelText(page, name) {
  return page.evaluate((n) => Module.ccall('outpost_label_text', 'string', ['string'], [n]), name);
}

// Reads a saved integer through the game's own store (0 when never written).
export async function savedInt(page, key) {
  return page.evaluate((k) => Module.ccall('outpost_saved_int', 'number', ['string'], [k]), key);
}

// The save notice's text as the game shows it ("" while hidden).
export async function saveNotice(page) {
  return labelText(page, 'saveNoticeText');
}

// A page of the site that runs no game (fixtures/blank.html, which offers openSaves()), to
// look into its storage with; opened before the game pages, so it stays behind them (a tab in
// front is one whose frames run).
export async function openInspector(browser, url) {
  return openPage(browser, url + 'fixtures/blank.html');
}

// The stored records of one save in IndexedDB, read through the inspector page:
// {path: {mode, size, sha, head}} (head: the first 16 bytes as text), or {} when none.
export async function storedRecords(inspector, save) {
  return inspector.evaluate(async (dir) => {
    const db = await openSaves();
    const found = await new Promise((ok, fail) => {
      const out = [];
      const tx = db.transaction('FILE_DATA', 'readonly');
      const cursor = tx.objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        if (c.key === dir || c.key.startsWith(dir + '/')) out.push([c.key, c.value]);
        c.continue();
      };
      tx.oncomplete = () => ok(out);
      tx.onabort = () => fail(tx.error);
    });
    db.close();
    const result = {};
    for (const [path, value] of found) {
      const bytes = value.contents instanceof Uint8Array ? value.contents : new Uint8Array(0);
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      result[path] = {
        mode: value.mode,
        size: bytes.length,
        sha: [...digest].map((b) => b.toString(16).padStart(2, '0')).join(''),
        head: String.fromCharCode(...bytes.slice(0, 16)),
      };
    }
    return result;
  }, '/saves/' + save);
}

// Every stored path of every save.
export async function storedPaths(inspector) {
  return inspector.evaluate(async () => {
    const db = await openSaves();
    const keys = await new Promise((ok, fail) => {
      const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      request.onsuccess = () => ok(request.result);
      request.onerror = () => fail(request.error);
    });
    db.close();
    return keys;
  });
}

// Stores records through the inspector page as an earlier build would have:
// [[path, {mode, contents}]], contents a byte array (stored as bytes) or a text (as it is).
export async function storeRecords(inspector, records) {
  await inspector.evaluate(async (list) => {
    const db = await openSaves();
    await new Promise((ok, fail) => {
      const tx = db.transaction('FILE_DATA', 'readwrite');
      for (const [path, value] of list) {
        const record = { timestamp: new Date(), mode: value.mode };
        if (Array.isArray(value.contents)) record.contents = new Uint8Array(value.contents);
        else if (value.contents !== undefined) record.contents = value.contents;
        tx.objectStore('FILE_DATA').put(record, path);
      }
      tx.oncomplete = ok;
      tx.onabort = () => fail(tx.error);
    });
    db.close();
  }, records);
}
