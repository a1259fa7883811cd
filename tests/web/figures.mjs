// Figures of the web build (a report, not a test): the size of every file of a build, raw,
// gzip and as the server sends it (the build's Brotli copy); what a first visit transfers
// before the main menu and in all (the offline copy included); page load to the first
// main-menu frame in headless Chromium, cold and from the offline copy; the median and
// 90th-percentile frame time in mission 10 with the bot fighting.
// Usage: node tests/web/figures.mjs [--loads N]   (after tools/web)
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { buildDir, launchBrowser, openPage, serveBuild, waitForStatus } from './support.mjs';

const loads = Number(process.argv[process.argv.indexOf('--loads') + 1]) || 5;
const MB = 1024 * 1024;
const AIM = { total: 4 * MB, wasm: 2 * MB, menuMs: 1500, firstMenu: 1.5 * MB };

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? (v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2) : NaN;
}
function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.floor(p * v.length))];
}
const kb = (n) => (n / 1024).toFixed(1).padStart(9);

// Sizes: the files the service worker caches are the build.
const worker = readFileSync(join(buildDir, 'sw.js'), 'utf8');
const files = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]);
files.push('sw.js');
let raw = 0;
let gz = 0;
let firstGz = 0;
let wasmGz = 0;
let br = 0;
console.log('file                              raw KiB  gzip KiB  sent KiB');
for (const name of files) {
  const data = readFileSync(join(buildDir, name));
  const packed = gzipSync(data, { level: 9 }).length;
  const brPath = join(buildDir, name + '.br');
  const sent = existsSync(brPath) ? readFileSync(brPath).length : data.length;
  raw += data.length;
  gz += packed;
  br += sent;
  if (name !== 'fonts/full.ttf') firstGz += packed;
  if (name === 'outpost.wasm') wasmGz = packed;
  console.log(`${name.padEnd(32)}${kb(data.length)}${kb(packed)}${kb(sent)}`);
}
console.log(`${'all files'.padEnd(32)}${kb(raw)}${kb(gz)}${kb(br)}`);
console.log(`${'first download (no full font)'.padEnd(32)}${''.padStart(9)}${kb(firstGz)}`);

// In the page: bytes the network brought (headers too) for the page and everything it had
// fully received when the main menu's first frame ended.
function firstMenuBytes() {
  const until = window.outpostMainMenuAt;
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  return entries.filter((e) => e.responseEnd <= until).reduce((n, e) => n + e.transferSize, 0);
}

// Load time: a fresh profile each time (cold), then a reload served by the offline copy.
const server = await serveBuild();
const cold = [];
const warm = [];
const menuBytes = [];
const visitBytes = [];
for (let i = 0; i < loads; i++) {
  const browser = await launchBrowser();
  try {
    const mark = server.server.sent.length;
    const page = await openPage(browser, `${server.url}index.html?save=figures${i}`);
    await page.waitForFunction(() => window.outpostMainMenuAt, { timeout: 60000, polling: 20 });
    cold.push(await page.evaluate(() => window.outpostMainMenuAt));
    menuBytes.push(await page.evaluate(firstMenuBytes));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
    // What the server sent this visit, the worker's copies included (bodies only).
    visitBytes.push(server.server.sent.slice(mark).reduce((n, s) => n + s.bytes, 0));
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.outpostMainMenuAt, { timeout: 60000, polling: 20 });
    warm.push(await page.evaluate(() => window.outpostMainMenuAt));
  } finally {
    await browser.close();
  }
}

// Frame time: the bot fights in mission 10 for 20 s, the last part of the script; the page
// keeps the last 1200 frame times, so those are the fight's.
let fight = [];
let intervals = [];
{
  const browser = await launchBrowser();
  try {
    const page = await openPage(browser);
    // The browser's own frame intervals, beside the game's time inside each frame.
    await page.evaluateOnNewDocument(() => {
      window.frameIntervals = [];
      let last = 0;
      const step = (t) => {
        if (last) window.frameIntervals.push(t - last);
        if (window.frameIntervals.length > 1200) window.frameIntervals.shift();
        last = t;
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
    await page.goto(`${server.url}index.html?script=fixtures/mission10-bot.txt&save=figures-fight`);
    const status = await waitForStatus(page, 180000);
    if (status !== 'passed') console.log('the fight script did not pass:', status);
    const times = await page.evaluate(() => window.outpostFrameTimes || []);
    fight = times.slice(-1100, -5);
    intervals = (await page.evaluate(() => window.frameIntervals)).slice(-1100, -5);
  } finally {
    await browser.close();
  }
}
await server.close();

const pass = (ok) => (ok ? 'within aim' : 'OVER AIM');
console.log('');
console.log(`all files gzip        ${(gz / MB).toFixed(2)} MB  (aim < 4 MB: ${pass(gz < AIM.total)})`);
console.log(`wasm gzip             ${(wasmGz / MB).toFixed(2)} MB  (aim < 2 MB: ${pass(wasmGz < AIM.wasm)})`);
console.log(`all files as sent     ${(br / MB).toFixed(2)} MB`);
console.log(`first visit, to menu  median ${(median(menuBytes) / MB).toFixed(2)} MB transferred  (aim <= 1.5 MB: ${pass(median(menuBytes) <= AIM.firstMenu)})`);
console.log(`first visit, in all   median ${(median(visitBytes) / MB).toFixed(2)} MB sent, offline copy included (files as sent: ${(br / MB).toFixed(2)} MB)`);
console.log(`main menu, cold load  median ${median(cold).toFixed(0)} ms of ${loads}  (aim < 1.5 s: ${pass(median(cold) < AIM.menuMs)})`);
console.log(`main menu, offline    median ${median(warm).toFixed(0)} ms of ${loads}`);
console.log(`mission 10, bot fight median ${median(fight).toFixed(2)} ms, p90 ${percentile(fight, 0.9).toFixed(2)} ms in the game's frame over ${fight.length} frames`);
console.log(`                      median ${median(intervals).toFixed(2)} ms, p90 ${percentile(intervals, 0.9).toFixed(2)} ms between the browser's frames (SwiftShader, no GPU)`);
