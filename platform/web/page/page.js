// The page around the game: checks WebGL 2, shows the loading bar, reads ?script= and ?save=,
// reads the save folder from IndexedDB before the game starts and keeps it there (one tab per
// save), offers fullscreen outside missions, keeps the offline copy and says when a new build
// is there. The game calls back through window.outpostPage (see platform/web/).
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const statusLine = document.getElementById('status');
  const fullscreenButton = document.getElementById('fullscreen');

  // A full-page message; with `action`, a button of that caption reloads the page (once the
  // save is in IndexedDB), so no message is a dead end.
  function showMessage(text, action) {
    document.getElementById('message-text').textContent = text;
    const button = document.getElementById('message-action');
    button.hidden = !action;
    if (action) button.textContent = action;
    document.getElementById('message').style.display = 'flex';
    loading.style.display = 'none';
    fullscreenButton.hidden = true;
  }

  const params = new URLSearchParams(location.search);
  const scriptParam = params.get('script');
  // A script run plays on a save of its own, kept in memory only, unless save= names one: a
  // link can never run a script on the player's save.
  const scratchSave = scriptParam !== null && !params.get('save');
  const saveName = scratchSave ? scratchSaveName() : params.get('save') || 'default';
  // "running" until a script passes or fails (then "passed" or its failure line).
  window.outpostStatus = 'running';

  function fail(text) {
    window.outpostStatus = text;
    console.error(text);
    showMessage(text);
  }

  function scratchSaveName() {
    return 'script-' + Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 8);
  }

  // A save name becomes a folder name: letters, digits, '-' and '_' only, so it cannot
  // reach outside the save folder.
  if (!/^[A-Za-z0-9_-]{1,64}$/.test(saveName)) {
    fail('page: save= takes 1 to 64 letters, digits, "-" or "_"');
    return;
  }
  // Scripts come from this site only.
  let scriptUrl = null;
  if (scriptParam !== null) {
    try {
      scriptUrl = new URL(scriptParam, location.href);
    } catch (e) {
      scriptUrl = null;
    }
    if (!scriptUrl || scriptUrl.origin !== location.origin) {
      fail('page: script= must name a file on this site');
      return;
    }
  }

  // Making a WebGL context to ask costs a third of a second on some machines, so the page
  // only checks that the browser knows WebGL 2, and asks for a context when the game could not
  // open its window.
  const noWebGL2 =
    'outpost needs WebGL 2, which this browser does not offer or has turned off. ' +
    'Try an up-to-date Chrome, Firefox or Safari, and check that hardware acceleration is on.';
  function hasWebGL2() {
    return !!document.createElement('canvas').getContext('webgl2');
  }
  if (!window.WebGL2RenderingContext) {
    showMessage(noWebGL2);
    window.outpostStatus = 'no WebGL 2';
    return;
  }

  const saveDir = '/saves/' + saveName;
  // The script keeps its path relative to the page, so its failure lines read as natively.
  let scriptPath = '';
  if (scriptUrl) {
    const pageDir = location.pathname.slice(0, location.pathname.lastIndexOf('/') + 1);
    let path = scriptUrl.pathname;
    try {
      path = decodeURIComponent(path);
    } catch (e) {
      // kept as written
    }
    const rel = path.startsWith(pageDir) ? path.slice(pageDir.length) : path.split('/').pop();
    scriptPath = rel.split('/').filter((part) => part && part !== '.' && part !== '..').join('/') || 'script.txt';
  }
  const args = ['--data-dir', saveDir];
  if (scriptUrl) args.push('--script', scriptPath);
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) args.push('--touch');

  // ---- The save folder in IndexedDB ----
  // The records keep the layout earlier builds wrote, so their saves load: database "/saves"
  // (version 21), store "FILE_DATA", one record per file or folder keyed by its path, holding
  // {timestamp, mode, contents}. Only this save's folder is read or written, by one tab at a
  // time, and nothing is written before the stored save was read.
  const kSaveDb = { name: '/saves', version: 21, store: 'FILE_DATA' };
  // Why progress is not kept, in the words the game's save notice shows.
  const kSaveReasons = {
    otherTab: 'the game is open in another tab',
    unread: "the saved game could not be read from the browser's storage",
    full: "the browser's storage is full",
    refused: "the browser's storage refused the save",
    silent: "the browser's storage does not answer",
    none: 'this browser keeps no storage for the game',
  };
  const kLockWaits = [150, 400]; // ms before asking again for a save another page holds
  const kReadAttempts = [0, 300, 1000]; // ms to wait before each read of the stored save
  const kRetryMs = [500, 1000, 2000, 4000, 8000]; // waits between tries of a failed write
  const kAnswerMs = 15000; // a request IndexedDB never answers counts as failed after this

  // mode: "starting" until the read; then "writer" (this tab keeps the save), "reader" (plays
  // without writing: another tab keeps it, or it could not be read) or "memory" (a script's
  // own save). `dirty` holds the paths written since their last push; `whole` asks for every
  // file of the folder (a cleared or closed database is written again in full).
  const saves = {
    mode: 'starting',
    reason: '',
    db: null,
    dirty: new Set(),
    whole: false,
    busy: false,
    failures: 0,
    retryAt: 0,
    retryTimer: 0,
  };

  function inSaveDir(path) {
    return typeof path === 'string' && (path === saveDir || path.startsWith(saveDir + '/'));
  }
  function errorText(err) {
    if (!err) return 'unknown error';
    return err.name ? err.name + (err.message ? ': ' + err.message : '') : String(err);
  }

  // One tab writes each save. Web Locks where the browser has them (held until released or the
  // page goes); else a word with the other tabs over a BroadcastChannel; else nothing can be
  // asked and this tab writes. Resolves to {held, release}.
  function claimSave(name) {
    const lockName = 'outpost-save/' + name;
    if (!navigator.locks || typeof navigator.locks.request !== 'function') return claimByChannel(lockName);
    const once = () =>
      new Promise((done, fail) => {
        navigator.locks
          .request(lockName, { ifAvailable: true }, (lock) => {
            if (!lock) {
              done({ held: false, release() {} });
              return undefined;
            }
            return new Promise((release) => done({ held: true, release }));
          })
          .catch(fail);
      });
    // A reload's new page may ask before the old one has let go: it asks again a moment later.
    const ask = (waits) =>
      once().then((claim) =>
        claim.held || !waits.length ? claim : sleep(waits[0]).then(() => ask(waits.slice(1))),
      );
    return ask(kLockWaits).catch((e) => {
      console.warn('page: no lock on the save (' + errorText(e) + '); asking the other tabs');
      return claimByChannel(lockName);
    });
  }
  function sleep(ms) {
    return new Promise((ok) => setTimeout(ok, ms));
  }

  // Without locks: a tab claiming a save waits a moment for a tab that holds it to answer; of
  // two tabs claiming at once, the lower id wins. The holder answers until it lets go.
  function claimByChannel(name) {
    if (typeof BroadcastChannel !== 'function') return Promise.resolve({ held: true, release() {} });
    return new Promise((done) => {
      const channel = new BroadcastChannel('outpost-saves');
      const id = Date.now().toString(36) + Math.random().toString(36).slice(2);
      let state = 'asking';
      const release = () => {
        state = 'released';
        channel.close();
      };
      const refuse = () => {
        if (state !== 'asking') return;
        release();
        done({ held: false, release() {} });
      };
      channel.onmessage = (e) => {
        const m = e.data || {};
        if (m.save !== name) return;
        if (m.type === 'held') refuse();
        else if (m.type === 'claim' && (state === 'held' || (state === 'asking' && id < m.id)))
          channel.postMessage({ type: 'held', save: name });
        else if (m.type === 'claim' && state === 'asking') refuse();
      };
      channel.postMessage({ type: 'claim', save: name, id });
      setTimeout(() => {
        if (state !== 'asking') return;
        state = 'held';
        done({ held: true, release });
      }, 250);
    });
  }

  // Settles a request with its answer, or fails it when IndexedDB stays silent.
  function answered(start) {
    return new Promise((ok, fail) => {
      let settled = false;
      const silent = Object.assign(new Error('no answer'), { name: 'Timeout' });
      const timer = setTimeout(() => finish(fail, silent), kAnswerMs);
      function finish(how, value) {
        if (settled) return false;
        settled = true;
        clearTimeout(timer);
        how(value);
        return true;
      }
      try {
        start((v) => finish(ok, v), (e) => finish(fail, e));
      } catch (e) {
        finish(fail, e);
      }
    });
  }

  function openSaveDb() {
    return answered((ok, fail) => {
      if (!window.indexedDB) throw Object.assign(new Error('no IndexedDB'), { name: 'NoStorage' });
      const request = indexedDB.open(kSaveDb.name, kSaveDb.version);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(kSaveDb.store)
          ? request.transaction.objectStore(kSaveDb.store)
          : db.createObjectStore(kSaveDb.store);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => {
        const db = request.result;
        // A connection the browser closes (storage cleared) or another version asks for.
        db.onclose = () => saveDbLost(db);
        db.onversionchange = () => {
          db.close();
          saveDbLost(db);
        };
        // Too late: the caller has given up on this one.
        if (!ok(db)) db.close();
      };
      request.onerror = (e) => {
        e.preventDefault();
        fail(request.error);
      };
    });
  }

  // The records of this save's folder: [{path, value}], folders before their files.
  function readSaveRecords(db) {
    return answered((ok, fail) => {
      const tx = db.transaction(kSaveDb.store, 'readonly');
      const found = [];
      const range = IDBKeyRange.bound(saveDir, saveDir + '/\uffff');
      const cursor = tx.objectStore(kSaveDb.store).openCursor(range);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        if (inSaveDir(c.key)) found.push({ path: c.key, value: c.value });
        c.continue();
      };
      tx.oncomplete = () => ok(found.sort((a, b) => (a.path < b.path ? -1 : 1)));
      tx.onabort = () => fail(tx.error || new Error('the read was aborted'));
    });
  }

  // A record's contents as bytes. Contents of another kind than earlier builds wrote are
  // turned into bytes all the same, so the store sees a damaged file and moves it aside
  // rather than a missing one that a new game would overwrite.
  function bytesOf(contents) {
    if (contents instanceof Uint8Array) return contents;
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    if (ArrayBuffer.isView(contents)) return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    if (Array.isArray(contents)) return Uint8Array.from(contents, (b) => Number(b) & 255);
    if (contents === undefined || contents === null) return null;
    const text = typeof contents === 'string' ? contents : JSON.stringify(contents) || String(contents);
    return new TextEncoder().encode(text);
  }

  // Lays the stored records into the file system; a record with neither contents nor a
  // folder's mode holds nothing and is skipped.
  function restoreSaveRecords(FS, records) {
    FS.mkdirTree(saveDir);
    for (const { path, value } of records) {
      try {
        restoreSaveRecord(FS, path, value || {});
      } catch (e) {
        console.warn('page: a stored record of the save could not be laid out; skipped:', path, errorText(e));
      }
    }
  }
  function restoreSaveRecord(FS, path, v) {
    const isDir = typeof v.mode === 'number' && FS.isDir(v.mode);
    const bytes = isDir ? null : bytesOf(v.contents);
    if (!isDir && !bytes) {
      console.warn('page: a stored record of the save holds nothing; skipped:', path);
      return;
    }
    const time = v.timestamp instanceof Date ? v.timestamp.getTime() : Date.now();
    if (isDir) {
      FS.mkdirTree(path);
    } else {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
      if (typeof v.mode === 'number' && FS.isFile(v.mode)) FS.chmod(path, v.mode);
    }
    FS.utime(path, time, time);
  }

  // Before the game starts: who writes this save, then what is stored (tried a few times, so a
  // passing fault does not start a new game). A save that cannot be read is left untouched and
  // the game plays without saving.
  async function prepareSave(FS) {
    FS.mkdir('/saves');
    if (scratchSave) {
      FS.mkdirTree(saveDir);
      saves.mode = 'memory';
      console.log('page: this script plays on a save of its own, kept in memory only (save=NAME keeps one)');
      return;
    }
    const claim = await claimSave(saveName);
    let lastError = null;
    for (const wait of kReadAttempts) {
      if (wait) await sleep(wait);
      try {
        const db = saves.db || (saves.db = await openSaveDb());
        restoreSaveRecords(FS, await readSaveRecords(db));
        lastError = null;
        break;
      } catch (e) {
        lastError = e;
        if (saves.db) saves.db.close();
        saves.db = null;
      }
    }
    if (lastError) {
      claim.release();
      saves.mode = 'reader';
      saves.reason = lastError.name === 'NoStorage' ? kSaveReasons.none : kSaveReasons.unread;
      console.error(
        'page: reading the save from IndexedDB failed (' + errorText(lastError) + '); ' +
          'playing without saving, the stored save is left as it is',
      );
      FS.mkdirTree(saveDir);
      return;
    }
    if (!claim.held) {
      if (saves.db) saves.db.close();
      saves.db = null;
      saves.mode = 'reader';
      saves.reason = kSaveReasons.otherTab;
      console.warn('page: ' + kSaveReasons.otherTab + ' (save "' + saveName + '"); this tab plays without saving');
      return;
    }
    saves.mode = 'writer';
  }

  function saveDbLost(db) {
    if (saves.db !== db) return;
    saves.db = null;
    // The database may be gone with everything in it: the whole folder goes again.
    saves.whole = true;
    if (saves.mode === 'writer') {
      console.warn('page: the browser closed the save storage; writing the whole save again');
      saves.retryAt = 0;
      setTimeout(() => pushSaves(), 0);
    }
  }

  // Every path of the save folder, folders first.
  function saveFolderPaths(FS) {
    const out = [];
    const walk = (dir) => {
      out.push(dir);
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) walk(path);
        else out.push(path);
      }
    };
    try {
      walk(saveDir);
    } catch (e) {
      // a folder removed while walked: what was found goes
    }
    return out;
  }

  // The record a path has now: its file, its folder, or null where it is gone.
  function recordOf(FS, path) {
    let stat;
    try {
      stat = FS.stat(path);
    } catch (e) {
      return null;
    }
    if (FS.isDir(stat.mode)) return { timestamp: stat.mtime, mode: stat.mode };
    return { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
  }

  // One transaction with every change since the last push: all of them land or none.
  function writeSaveRecords(db, records) {
    return answered((ok, fail) => {
      const tx = db.transaction(kSaveDb.store, 'readwrite', { durability: 'strict' });
      tx.oncomplete = () => ok();
      tx.onabort = () => fail(tx.error || new Error('the write was aborted'));
      tx.onerror = (e) => e.preventDefault(); // the abort that follows says it
      const store = tx.objectStore(kSaveDb.store);
      try {
        for (const { path, value } of records) {
          if (value) store.put(value, path);
          else store.delete(path);
        }
      } catch (e) {
        try {
          tx.abort();
        } catch (already) {
          // aborted by the browser already
        }
        throw e;
      }
    });
  }

  // Pushes the save's changes, one push at a time so they arrive in order. A failed push keeps
  // its changes for the next, tried again after a growing wait and said on the console and in
  // the game's save notice until a push lands.
  function pushSaves(now) {
    if (saves.mode !== 'writer' || saves.busy) return;
    if (!saves.dirty.size && !saves.whole) return;
    if (!now && performance.now() < saves.retryAt) return;
    const FS = Module.FS;
    let paths = new Set();
    let whole = false;
    saves.busy = true;
    Promise.resolve()
      .then(() => saves.db || openSaveDb().then((db) => (saves.db = db)))
      .then((db) => {
        // Every file changed so far, read in one go: the store's files land as one state.
        whole = saves.whole;
        paths = new Set(whole ? saveFolderPaths(FS) : []);
        for (const path of saves.dirty) paths.add(path);
        // The folder's own record too: earlier builds make a file's folder from it.
        paths.add(saveDir);
        saves.dirty = new Set();
        saves.whole = false;
        const records = [...paths].sort().map((path) => ({ path, value: recordOf(FS, path) }));
        return writeSaveRecords(db, records);
      })
      .then(
        () => {
          saves.busy = false;
          if (saves.failures) console.log('page: saving to IndexedDB works again');
          saves.failures = 0;
          saves.reason = '';
          saves.retryAt = 0;
          if (saves.dirty.size || saves.whole) pushSaves();
        },
        (err) => {
          saves.busy = false;
          for (const path of paths) saves.dirty.add(path);
          saves.whole = saves.whole || whole;
          // A closed connection is opened again, and the whole folder written to it.
          if (err && err.name === 'InvalidStateError') {
            if (saves.db) saves.db.close();
            saves.db = null;
            saves.whole = true;
          }
          const reason =
            err && err.name === 'QuotaExceededError'
              ? kSaveReasons.full
              : err && err.name === 'Timeout'
                ? kSaveReasons.silent
                : kSaveReasons.refused;
          const wait = kRetryMs[Math.min(saves.failures, kRetryMs.length - 1)];
          saves.failures++;
          if (reason !== saves.reason || saves.failures <= 2)
            console.error(
              'page: saving to IndexedDB failed (' + errorText(err) + '); trying again in ' + wait + ' ms',
            );
          saves.reason = reason;
          saves.retryAt = performance.now() + wait;
          clearTimeout(saves.retryTimer);
          saves.retryTimer = setTimeout(() => pushSaves(), wait);
        },
      );
  }

  // Marks the paths of this save that the game writes; pushSaves sends them.
  function watchSaveWrites(FS) {
    const mark = (path) => {
      if (inSaveDir(path)) saves.dirty.add(path);
    };
    for (const name of ['write', 'truncate', 'ftruncate', 'unlink', 'rename', 'rmdir', 'mkdir']) {
      const original = FS[name];
      FS[name] = function (a) {
        const result = original.apply(this, arguments);
        if (name === 'write') mark(a && a.path);
        else if (name === 'ftruncate') mark((FS.getStream(a) || {}).path);
        else mark(a);
        if (name === 'rename') mark(arguments[1]);
        return result;
      };
    }
  }

  const errorLines = [];
  let mainMenuSeen = false;
  window.outpostPage = {
    // Called by the game at the end of every frame.
    frameDone(sceneName) {
      pushSaves();
      if (!mainMenuSeen && sceneName === 'MainMenu') {
        mainMenuSeen = true;
        window.outpostMainMenuAt = performance.now();
        loadFullFont();
      }
      followScene(sceneName);
    },
    // Called once when the game has its window and first frame.
    started() {
      window.outpostStartedAt = performance.now();
      loading.style.display = 'none';
      fullscreenButton.hidden = !document.fullscreenEnabled;
    },
    // Called when a script ends: "passed" or the failure line.
    finished(status) {
      pushSaves();
      if (status.startsWith('stopped at start') && !hasWebGL2()) {
        window.outpostStatus = 'no WebGL 2';
        showMessage(noWebGL2);
        return;
      }
      window.outpostStatus = status;
      if (status.startsWith('stopped at start')) showMessage('The game could not start.', 'Try again');
      else if (!scriptUrl) showEnded();
    },
    // Records how long one frame of the game took; window.outpostFrameTimes keeps the last 1200.
    frameTime(ms) {
      const times = (window.outpostFrameTimes = window.outpostFrameTimes || []);
      times.push(ms);
      if (times.length > 1200) times.shift();
    },
    // True while save writes wait for or are on their way to IndexedDB (never in a tab that
    // plays without saving).
    savesPending() {
      return saves.mode === 'writer' && (saves.busy || saves.whole || saves.dirty.size > 0);
    },
    // Whether the save reaches IndexedDB, and why not in the save notice's words.
    saveHealth() {
      return { saving: !saves.reason, reason: saves.reason };
    },
    // The last stderr line starting with `prefix`, or ''.
    lastErrorLine(prefix) {
      for (let i = errorLines.length - 1; i >= 0; i--) if (errorLines[i].startsWith(prefix)) return errorLines[i];
      return '';
    },
    // Opens a link in a new tab, with no way back to this page.
    openLink(url) {
      let parsed;
      try {
        parsed = new URL(url);
      } catch (e) {
        return false;
      }
      if (parsed.protocol !== 'https:' && parsed.protocol !== 'http:') return false;
      window.open(parsed.href, '_blank', 'noopener,noreferrer');
      return true;
    },
  };

  // The whole font (every script a player may type) arrives after the menu is up; the
  // game starts with a subset that covers its own texts. The offline copy follows it.
  function loadFullFont() {
    fetch('fonts/full.ttf')
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
      .then((buffer) => {
        Module.FS.writeFile('/fonts/full.ttf', new Uint8Array(buffer));
        window.outpostFullFont = Module.ccall('outpost_use_font', 'number', ['string'], ['/fonts/full.ttf']) === 1;
      })
      .catch((e) => console.warn('page: full font not loaded:', e))
      .finally(registerOfflineCopy);
  }

  // The offline copy: the worker is registered once the page has everything it fetches, so it
  // copies each file from the browser's cache instead of downloading it again. A worker that
  // takes over from another while the page runs is a new build (the browser may find it on
  // its own as the page loads): said at the next menu.
  const offline = 'serviceWorker' in navigator && window.isSecureContext;
  const updates = { hadWorker: offline && !!navigator.serviceWorker.controller, ready: false, dismissed: false };
  if (offline) {
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!updates.hadWorker) {
        updates.hadWorker = true; // this build's own first copy
        return;
      }
      updates.ready = true;
      window.outpostUpdateReady = true;
      followScene(currentScene);
    });
  }
  function registerOfflineCopy() {
    if (offline) navigator.serviceWorker.register('sw.js').catch((e) => console.warn('page: no offline copy:', e));
  }

  // What the page shows beside the game follows its scene: the fullscreen button stays out of
  // missions, where its corner holds the health bars, and the new build's notice shows at the
  // menu only, never breaking into a fight.
  const missionScenes = new Set(['Game', 'Mode-1']);
  let currentScene = '';
  const updateNotice = document.getElementById('update');
  function followScene(sceneName) {
    if (sceneName === currentScene && !updates.ready) return;
    currentScene = sceneName;
    fullscreenButton.hidden = missionScenes.has(sceneName) || !document.fullscreenEnabled;
    updateNotice.hidden = sceneName !== 'MainMenu' || !updates.ready || updates.dismissed;
  }

  // Reloads once the save has reached IndexedDB (at most a few seconds' wait).
  function reloadWhenSaved() {
    const started = performance.now();
    const step = () => {
      const pending = window.outpostPage && window.outpostPage.savesPending();
      if (!pending || performance.now() - started > 4000) location.reload();
      else setTimeout(step, 50);
    };
    if (window.Module && Module.FS) flush();
    step();
  }
  document.getElementById('update-reload').addEventListener('click', reloadWhenSaved);
  document.getElementById('message-action').addEventListener('click', reloadWhenSaved);
  document.getElementById('update-later').addEventListener('click', () => {
    updates.dismissed = true;
    updateNotice.hidden = true;
  });

  // QUIT ended the game: an installed app closes its window where the browser lets it; what
  // stays open (a tab, or a window the browser keeps) offers the way back to the menu.
  function installedApp() {
    const mode = (m) => window.matchMedia && matchMedia('(display-mode: ' + m + ')').matches;
    return mode('fullscreen') || mode('standalone') || mode('minimal-ui') || navigator.standalone === true;
  }
  function showEnded() {
    showMessage('The game has ended.', 'Play again');
    if (installedApp()) {
      const started = performance.now();
      const close = () => {
        if (!window.outpostPage.savesPending() || performance.now() - started > 4000) window.close();
        else setTimeout(close, 50);
      };
      close();
    }
  }

  // The last chance to save: pushed now, whatever the wait after a failed push.
  function flush() {
    if (Module.FS) pushSaves(true);
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);

  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  fullscreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    document.documentElement
      .requestFullscreen({ navigationUI: 'hide' })
      .then(() => {
        // Only some browsers allow the lock, and only in fullscreen.
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock('landscape').catch(() => {});
      })
      .catch(() => {})
      .finally(() => canvas.focus());
  });

  function progress(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) bar.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
    if (text) statusLine.textContent = text.replace(/\s*\(.*\)$/, '…');
  }

  window.outpost = {
    // The CSS-pixel rectangle of the first active widget matching NAME as the driver's
    // `click` matches it, or null.
    widgetRect(name) {
      if (!Module.calledRun) return null;
      const json = Module.ccall('outpost_widget_rect', 'string', ['string'], [String(name)]);
      if (!json) return null;
      // The game measures from the canvas, which sits inside the screen's safe area.
      const r = JSON.parse(json);
      const at = canvas.getBoundingClientRect();
      return { x: r.x + at.left, y: r.y + at.top, width: r.width, height: r.height };
    },
  };

  var Module = (window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      errorLines.push(text);
      if (errorLines.length > 100) errorLines.shift();
      console.error(text);
    },
    setStatus: progress,
    preRun: [
      () => {
        window.outpostPreRunAt = performance.now();
        const FS = Module.FS;
        FS.mkdirTree('/run');
        FS.chdir('/run');
        Module.addRunDependency('saves');
        // Read what earlier visits saved before the store is opened.
        prepareSave(FS)
          .catch((e) => {
            saves.mode = 'reader';
            saves.reason = kSaveReasons.unread;
            console.error('page: preparing the save failed (' + errorText(e) + '); playing without saving');
            FS.mkdirTree(saveDir);
          })
          .then(() => {
            watchSaveWrites(FS);
            Module.removeRunDependency('saves');
          });
        if (scriptUrl) {
          Module.addRunDependency('script');
          fetch(scriptUrl.href, { cache: 'no-store' })
            .then((r) => (r.ok ? r.text() : Promise.reject(new Error('HTTP ' + r.status))))
            .then((text) => {
              const dir = scriptPath.split('/').slice(0, -1).join('/');
              FS.mkdirTree('/run/' + dir);
              FS.writeFile('/run/' + scriptPath, text);
              Module.removeRunDependency('script');
            })
            .catch((e) => fail('page: cannot fetch the script ' + scriptUrl.pathname + ': ' + e.message));
        }
      },
    ],
    onAbort: (what) => {
      if (window.outpostStatus === 'running')
        window.outpostStatus = 'aborted: ' + what;
      showMessage('The game stopped because of an error.', 'Try again');
    },
  });

  const script = document.createElement('script');
  script.src = 'outpost.js';
  script.async = true;
  script.onerror = () => showMessage('The game could not be loaded. Check the connection.', 'Try again');
  document.body.appendChild(script);
})();
