// The page around the game: checks WebGL 2, shows the loading bar, reads ?script= and ?save=,
// mounts the save folder from IndexedDB before the game starts, keeps it synced, offers
// fullscreen outside missions, keeps the offline copy and says when a new build is there.
// The game calls back through window.outpostPage (see platform/web/).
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
  const saveName = params.get('save') || 'default';
  const scriptParam = params.get('script');
  // "running" until a script passes or fails (then "passed" or its failure line).
  window.outpostStatus = 'running';

  function fail(text) {
    window.outpostStatus = text;
    console.error(text);
    showMessage(text);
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

  // Save folder sync: the file system marks writes under /saves; the game asks once per
  // frame to push them, and one push runs at a time so they reach IndexedDB in order.
  const saves = { dirty: false, busy: false, again: false, retryAt: 0, failures: 0 };
  function pushSaves() {
    if (!saves.dirty || performance.now() < saves.retryAt) return;
    if (saves.busy) {
      saves.again = true;
      return;
    }
    saves.dirty = false;
    saves.busy = true;
    Module.FS.syncfs(false, (err) => {
      saves.busy = false;
      if (err) {
        // Kept for the next try (full storage, private mode); said once, tried every 2 s.
        if (saves.failures++ === 0) console.error('page: saving to IndexedDB failed:', err);
        saves.dirty = true;
        saves.retryAt = performance.now() + 2000;
      } else {
        saves.failures = 0;
      }
      if (saves.again) {
        saves.again = false;
        pushSaves();
      }
    });
  }
  function watchSaveWrites(FS) {
    const under = (path) => typeof path === 'string' && path.startsWith('/saves/');
    const mark = (path) => {
      if (under(path)) saves.dirty = true;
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
    // True while save writes wait for or are on their way to IndexedDB.
    savesPending() {
      return saves.dirty || saves.busy || saves.again;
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

  function flush() {
    if (Module.FS && saves.dirty) pushSaves();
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
        FS.mkdir('/saves');
        FS.mount(FS.filesystems.IDBFS, {}, '/saves');
        Module.addRunDependency('saves');
        // Read what earlier visits saved before the store is opened.
        FS.syncfs(true, (err) => {
          if (err) console.error('page: reading saves from IndexedDB failed:', err);
          try {
            FS.mkdir(saveDir);
          } catch (e) {
            // already there
          }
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
