// The browser's copy of the save under faults of IndexedDB and with several tabs: what is
// stored is never lost or overwritten by a game that could not read it, a failed write is
// tried again until it lands, one tab writes a save, and the game says when progress is not
// being kept. Script links play on a save of their own, and players are served no scripts.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  buildDir,
  frames,
  labelText,
  launchBrowser,
  openPage,
  saveNotice,
  savedInt,
  openInspector,
  serveBuild,
  storeRecords,
  storedPaths,
  storedRecords,
  tap,
  waitForStatus,
  waitForWidget,
} from './support.mjs';
import { startServer } from '../../platform/web/serve.mjs';

let browser;
let server;
let inspector;
before(async () => {
  server = await serveBuild();
  browser = await launchBrowser();
  inspector = await openInspector(browser, server.url);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const kSavedHint = 'Your progress is saved automatically.';
const notice = (reason) => `Progress is not being saved: ${reason}.`;

// A game page on `save`; `prepare(page)` runs before the page loads (faults, missing APIs).
async function openGame(save, prepare) {
  const page = await openPage(browser);
  if (prepare) await prepare(page);
  await page.goto(`${server.url}index.html?save=${save}`, { waitUntil: 'load' });
  return page;
}

async function settled(page, timeout = 30000) {
  await page.waitForFunction(() => window.outpostPage && !window.outpostPage.savesPending(), {
    timeout,
    polling: 50,
  });
}

async function waitForNotice(page, text, timeout = 30000) {
  await page.waitForFunction(
    (t) => Module.calledRun && Module.ccall('outpost_label_text', 'string', ['string'], ['saveNoticeText']) === t,
    { timeout, polling: 100 },
    text,
  );
}

async function waitForInt(page, key, value) {
  await page.waitForFunction(
    (k, v) => Module.ccall('outpost_saved_int', 'number', ['string'], [k]) === v,
    { timeout: 30000, polling: 50 },
    key,
    value,
  );
}

// A first visit that collects the welcome reward (250 cash) and has it stored.
async function firstVisit(save, prepare) {
  const page = await openGame(save, prepare);
  await tap(page, '_CollectFirstTimeRewardButton');
  await waitForInt(page, 'CASH', 250);
  await settled(page);
  return page;
}

// What a later visit without faults finds: the cash and whether the welcome shows again.
async function laterVisit(save) {
  const page = await openGame(save);
  try {
    await page.waitForFunction(
      () => window.outpost.widgetRect('_PlayButton') || window.outpost.widgetRect('_CollectFirstTimeRewardButton'),
      { timeout: 60000, polling: 100 },
    );
    await frames(page, 3);
    return {
      cash: await savedInt(page, 'CASH'),
      welcome: !!(await page.evaluate(() => window.outpost.widgetRect('_CollectFirstTimeRewardButton'))),
      notice: await saveNotice(page),
    };
  } finally {
    await page.close();
  }
}

// IndexedDB's open replaced in the page: it throws while `fails(calls)` says so.
function failingOpen(rule) {
  return (page) =>
    page.evaluateOnNewDocument((rule) => {
      const open = IDBFactory.prototype.open;
      let calls = 0;
      const fails = {
        always: () => true,
        first: (n) => n === 1,
        'until-started': () => !window.outpostStartedAt,
      }[rule];
      IDBFactory.prototype.open = function (...args) {
        if (fails(++calls)) throw new DOMException('injected fault', 'UnknownError');
        return open.apply(this, args);
      };
    }, rule);
}

// The browser's storage full while window.storageFull is set: each write transaction is
// aborted with QuotaExceededError once its first write went through, as a commit over the
// quota is. (Chromium's quota override does not reach IndexedDB's commits.)
const storageFull = (page) =>
  page.evaluateOnNewDocument(() => {
    window.storageFull = false;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      const tx = this.transaction;
      if (window.storageFull && !tx.injectedAbort) {
        tx.injectedAbort = true;
        request.addEventListener('success', () => {
          const error = new DOMException('injected: the quota is used up', 'QuotaExceededError');
          Object.defineProperty(tx, 'error', { configurable: true, get: () => error });
          tx.abort();
        });
      }
      return request;
    };
  });

async function cdp(page, method, params) {
  const session = await page.createCDPSession();
  try {
    return await session.send(method, params);
  } finally {
    await session.detach();
  }
}

// Each fault: how it is set up, what the session shows, and what a later visit finds.
const kFaults = [
  {
    name: 'the quota runs out, then is lifted: the write is tried again until it lands',
    async run(save) {
      const page = await openGame(save, storageFull);
      try {
        await waitForWidget(page, '_CollectFirstTimeRewardButton');
        await settled(page);
        await page.evaluate(() => (window.storageFull = true));
        await tap(page, '_CollectFirstTimeRewardButton');
        await waitForNotice(page, notice("the browser's storage is full"));
        assert.notEqual(await labelText(page, 'saveText'), kSavedHint);
        assert.ok(page.lines.some((l) => /saving to IndexedDB failed.*QuotaExceeded/.test(l)), page.lines.join('\n'));
        assert.equal(await page.evaluate(() => window.outpostPage.savesPending()), true);
        const stored = await storedRecords(inspector, save);
        await frames(page, 60);
        assert.ok(
          page.lines.filter((l) => /saving to IndexedDB failed/.test(l)).length >= 2,
          'tried again: ' + page.lines.join('\n'),
        );
        await page.evaluate(() => (window.storageFull = false));
        await waitForNotice(page, '', 30000);
        await settled(page);
        assert.ok(page.lines.some((l) => /saving to IndexedDB works again/.test(l)));
        assert.notDeepEqual(await storedRecords(inspector, save), stored, 'the reward was written');
      } finally {
        await page.close();
      }
      assert.deepEqual(await laterVisit(save), { cash: 250, welcome: false, notice: '' });
    },
  },
  {
    name: 'open always throws: the game plays and says nothing is kept',
    async run(save) {
      const page = await openGame(save, failingOpen('always'));
      try {
        await tap(page, '_CollectFirstTimeRewardButton', 60000);
        await waitForNotice(page, notice("the saved game could not be read from the browser's storage"));
        await waitForInt(page, 'CASH', 250); // play goes on in memory
        assert.notEqual(await labelText(page, 'saveText'), kSavedHint);
        assert.equal(await page.evaluate(() => window.outpostPage.savesPending()), false);
      } finally {
        await page.close();
      }
      assert.deepEqual(await storedRecords(inspector, save), {});
      assert.deepEqual(await laterVisit(save), { cash: 0, welcome: true, notice: '' });
    },
  },
  {
    name: 'only the first open throws, with a save present: the save is read on the next try',
    async run(save) {
      await (await firstVisit(save)).close();
      const stored = await storedRecords(inspector, save);
      const page = await openGame(save, failingOpen('first'));
      try {
        await waitForWidget(page, '_PlayButton', 60000);
        assert.equal(await savedInt(page, 'CASH'), 250);
        assert.equal(await saveNotice(page), '');
        assert.ok(Object.keys(stored).some((p) => p.endsWith('/prefs.sqlite')));
      } finally {
        await page.close();
      }
      assert.deepEqual(await laterVisit(save), { cash: 250, welcome: false, notice: '' });
    },
  },
  {
    name: 'every read at start fails, with a save present: the new game never overwrites it',
    async run(save) {
      await (await firstVisit(save)).close();
      const stored = await storedRecords(inspector, save);
      const page = await openGame(save, failingOpen('until-started'));
      try {
        // A new game in memory, whose first-run keys and reward would have been written.
        await tap(page, '_CollectFirstTimeRewardButton', 60000);
        await waitForInt(page, 'CASH', 250);
        await waitForNotice(page, notice("the saved game could not be read from the browser's storage"));
        await frames(page, 30);
        assert.equal(await page.evaluate(() => window.outpostPage.savesPending()), false);
      } finally {
        await page.close();
      }
      assert.deepEqual(await storedRecords(inspector, save), stored, 'the stored save is untouched');
      assert.deepEqual(await laterVisit(save), { cash: 250, welcome: false, notice: '' });
    },
  },
  {
    name: 'storage cleared mid-session: the whole save is written again',
    async run(save) {
      const page = await firstVisit(save);
      try {
        const origin = new URL(server.url).origin;
        await cdp(page, 'Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
        // Written back without waiting for the game's next write; then a write lands too.
        await page.waitForFunction(
          () => window.outpostPage && !window.outpostPage.savesPending() && window.outpostPage.saveHealth().saving,
          { timeout: 30000, polling: 100 },
        );
        assert.ok(page.lines.some((l) => /closed the save storage/.test(l)), page.lines.join('\n'));
        await tap(page, '_PlayButton');
        await waitForInt(page, 'MODE-1', 1);
        await settled(page);
        const stored = await storedRecords(inspector, save);
        assert.ok(Object.keys(stored).some((p) => p.endsWith('/prefs.sqlite')), JSON.stringify(stored));
      } finally {
        await page.close();
      }
      assert.deepEqual(await laterVisit(save), { cash: 250, welcome: false, notice: '' });
    },
  },
  ...[
    ['junk bytes in the stored save', Array.from({ length: 3000 }, (_, i) => (i * 37 + 11) & 255)],
    ['a stored save that is text, not bytes', 'not a database at all'],
  ].map(([what, contents]) => ({
    name: `${what}: it is moved aside intact and a new game is kept`,
    async run(save) {
      await storeRecords(inspector, [
        [`/saves/${save}`, { mode: 0o40777 }],
        [`/saves/${save}/prefs.sqlite`, { mode: 0o100666, contents }],
      ]);
      const page = await openGame(save);
      try {
        await waitForWidget(page, '_CollectFirstTimeRewardButton', 60000);
        await settled(page);
        assert.equal(await saveNotice(page), '');
      } finally {
        await page.close();
      }
      const stored = await storedRecords(inspector, save);
      const aside = Object.keys(stored).filter((p) => /\/prefs\.sqlite\.broken-/.test(p));
      assert.equal(aside.length, 1, JSON.stringify(stored));
      const bytes = typeof contents === 'string' ? [...Buffer.from(contents)] : contents;
      const sha = createHash('sha256').update(Buffer.from(bytes)).digest('hex');
      assert.equal(stored[aside[0]].sha, sha, 'kept byte for byte');
      assert.equal(stored[`/saves/${save}/prefs.sqlite`].head, 'SQLite format 3\0');
      assert.deepEqual(await laterVisit(save), { cash: 0, welcome: true, notice: '' });
    },
  })),
];

describe('faults of the browser storage', { timeout: 600000 }, () => {
  kFaults.forEach((fault, i) => test(fault.name, () => fault.run(`fault${i}`)));
});

// Pages that cannot see navigator.locks, as in browsers without Web Locks.
const hideLocks = (page) =>
  page.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }));

describe('two tabs on one save', { timeout: 600000 }, () => {
  for (const [kind, prepare] of [
    ['Web Locks', undefined],
    ['a BroadcastChannel where locks are missing', hideLocks],
  ]) {
    test(`the first tab writes and the second plays without writing (${kind})`, async () => {
      const save = prepare ? 'tabs-channel' : 'tabs-locks';
      const first = await firstVisit(save, prepare);
      let second;
      let other;
      try {
        const stored = await storedRecords(inspector, save);
        second = await openGame(save, prepare);
        await waitForWidget(second, '_PlayButton', 60000);
        await waitForNotice(second, notice('the game is open in another tab'));
        assert.equal(await savedInt(second, 'CASH'), 250, 'it reads what the first tab kept');
        assert.notEqual(await labelText(second, 'saveText'), kSavedHint);
        await tap(second, '_PlayButton');
        await waitForInt(second, 'MODE-1', 1); // in this tab's memory only
        await frames(second, 30);
        assert.equal(await second.evaluate(() => window.outpostPage.savesPending()), false);
        assert.deepEqual(await storedRecords(inspector, save), stored, 'the second tab wrote nothing');

        // A tab on another save writes beside them, and the first tab's writes leave it be.
        other = await firstVisit(`${save}-other`, prepare);
        const otherStored = await storedRecords(inspector, `${save}-other`);
        await first.bringToFront();
        assert.equal(await saveNotice(first), '');
        await tap(first, '_PlayButton');
        await waitForInt(first, 'MODE-1', 1);
        await settled(first);
        assert.notDeepEqual(await storedRecords(inspector, save), stored, 'the first tab still writes');
        assert.deepEqual(await storedRecords(inspector, `${save}-other`), otherStored);

        // Once the first tab is gone, a reload of the second one keeps the save.
        await first.close();
        await second.bringToFront();
        await second.reload({ waitUntil: 'load' });
        await waitForWidget(second, '_PlayButton', 60000);
        await frames(second, 5);
        assert.equal(await saveNotice(second), '');
        assert.equal(await savedInt(second, 'MODE-1'), 1, "the first tab's last write is there");
      } finally {
        for (const page of [first, second, other]) if (page && !page.isClosed()) await page.close();
      }
    });
  }
});

describe('script links and the files players get', { timeout: 600000 }, () => {
  test("a script link without save= plays on a save of its own and leaves the player's alone", async () => {
    await (await firstVisit('default')).close();
    const stored = await storedRecords(inspector, 'default');
    const page = await openPage(browser, `${server.url}index.html?script=scripts/menu-free-currency.txt`);
    try {
      assert.equal(await waitForStatus(page), 'passed');
      assert.ok(page.lines.some((l) => /save of its own, kept in memory only/.test(l)));
    } finally {
      await page.close();
    }
    assert.deepEqual(await storedRecords(inspector, 'default'), stored);
    const paths = await storedPaths(inspector);
    assert.ok(!paths.some((k) => k.startsWith('/saves/script')), paths.join('\n'));
    assert.deepEqual(await laterVisit('default'), { cash: 250, welcome: false, notice: '' });
  });

  test("the player's build and server offer no test scripts", async () => {
    assert.ok(!existsSync(join(buildDir, 'scripts')), 'no scripts/ beside the page');
    assert.ok(existsSync(join(buildDir, 'test-files', 'scripts', 'menu-free-currency.txt')));
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(buildDir, 'sw.js'), 'utf8'))[1]);
    assert.ok(!files.some((f) => /script|test/.test(f)), files.join(' '));
    const plain = await startServer(buildDir);
    try {
      const base = `http://127.0.0.1:${plain.address().port}/`;
      for (const path of ['scripts/menu-free-currency.txt', 'test-files/scripts/menu-free-currency.txt', 'test-files/'])
        assert.equal((await fetch(base + path)).status, 404, path);
      assert.equal((await fetch(base + 'index.html')).status, 200);
    } finally {
      await new Promise((ok) => plain.close(ok));
    }
  });
});
