// Serves a web build's folder on 127.0.0.1 only: the files a player needs and nothing else of
// the build folder, each in the pre-compressed form (Brotli or gzip) the browser accepts, with
// the types browsers need for wasm and the service worker, revalidated on every load so a
// rebuilt page is seen at once without downloading an unchanged file again. The build's
// test-files/ (driver scripts that set saved keys) is served only through a mount that asks
// for it.
// Usage: node serve.mjs DIR [PORT] [--test-scripts]   (--test-scripts serves them as scripts/;
// the browser tests import startServer)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
};

// What a player's browser asks for: the page, the game, its icons and fonts. Build files
// (CMakeCache.txt, compile_commands.json, objects) and the test scripts in test-files/ are not
// served; a mount (--test-scripts) offers those scripts to the tests as scripts/.
export const PLAYER_FILES = [
  /^(index\.html|page\.js|manifest\.webmanifest|sw\.js|outpost\.js|outpost\.wasm|outpost\.data)$/,
  /^icons\/[A-Za-z0-9_.-]+\.png$/,
  /^fonts\/[A-Za-z0-9_.-]+\.ttf$/,
];

// Pre-compressed copies the build writes beside a file, best first.
const ENCODINGS = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

// The encodings an Accept-Encoding header allows (a q of 0 refuses one).
export function acceptedEncodings(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) out.add(token);
  }
  return out;
}

// The file path a request's URL path names inside the build (relative, '/'-separated), or
// null when the path is malformed: a bad escape, a NUL, a backslash, a '.' or '..' segment.
export function requestPath(urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch (e) {
    return null;
  }
  if (!path.startsWith('/') || path.includes('\0') || path.includes('\\')) return null;
  const parts = path.slice(1).split('/');
  if (parts.slice(0, -1).some((p) => p === '' || p === '.' || p === '..')) return null;
  if (parts[parts.length - 1] === '.' || parts[parts.length - 1] === '..') return null;
  if (parts[parts.length - 1] === '') parts[parts.length - 1] = 'index.html';
  return parts.join('/');
}

async function fileStat(file) {
  try {
    const s = await stat(file);
    return s.isFile() ? s : null;
  } catch (e) {
    return null;
  }
}

// Starts a server for `root`; `port` 0 picks a free one. `mounts` maps a URL folder
// ("fixtures/") to another folder whose every file is served (the tests' own files).
// Resolves to the http.Server, whose `sent` lists every file answered ({path, status, bytes,
// encoding}; bytes of the body as sent), for the figures and tests of what a visit downloads.
export function startServer(root, port = 0, mounts = {}) {
  const sent = [];
  const server = createServer(async (req, res) => {
    const answer = (code, text, headers = {}) => {
      res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
    };
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') return answer(405, 'method not allowed', { Allow: 'GET, HEAD' });
      // The path as sent: a URL parser would quietly resolve '..' and '%2e%2e' first.
      const path = requestPath(String(req.url).split(/[?#]/)[0]);
      if (path === null) return answer(400, 'bad request');
      let base = resolve(root);
      let name = path;
      let allowed = PLAYER_FILES.some((re) => re.test(path));
      for (const [prefix, folder] of Object.entries(mounts)) {
        if (path.startsWith(prefix)) {
          base = resolve(folder);
          name = path.slice(prefix.length);
          allowed = name !== '';
        }
      }
      const file = join(base, name);
      if (!allowed || !file.startsWith(base + sep)) return answer(404, 'not found');
      const plain = await fileStat(file);
      if (!plain) return answer(404, 'not found');

      const accepted = acceptedEncodings(req.headers['accept-encoding']);
      let chosen = null;
      for (const e of ENCODINGS) {
        if (!accepted.has(e.name)) continue;
        const s = await fileStat(file + e.suffix);
        if (s && s.mtimeMs >= plain.mtimeMs) {
          chosen = { ...e, stat: s };
          break;
        }
      }
      const tag = `"${plain.size.toString(36)}-${Math.floor(plain.mtimeMs).toString(36)}${chosen ? '-' + chosen.name : ''}"`;
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
      };
      if (chosen) headers['Content-Encoding'] = chosen.name;
      const match = String(req.headers['if-none-match'] || '')
        .split(',')
        .map((t) => t.trim().replace(/^W\//, ''));
      if (match.includes(tag)) {
        sent.push({ path, status: 304, bytes: 0, encoding: null });
        res.writeHead(304, headers);
        return res.end();
      }
      const body = await readFile(chosen ? file + chosen.suffix : file);
      headers['Content-Length'] = String(body.length);
      res.writeHead(200, headers);
      const head = req.method === 'HEAD';
      sent.push({ path, status: 200, bytes: head ? 0 : body.length, encoding: chosen ? chosen.name : null });
      res.end(head ? undefined : body);
    } catch (e) {
      if (!res.headersSent) answer(500, 'server error');
      else res.destroy();
    }
  });
  server.sent = sent;
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const testScripts = args.includes('--test-scripts');
  const [root, port = '8080'] = args.filter((a) => a !== '--test-scripts');
  if (!root) {
    console.error('usage: node serve.mjs DIR [PORT] [--test-scripts]');
    process.exit(2);
  }
  const mounts = testScripts ? { 'scripts/': join(root, 'test-files', 'scripts') } : {};
  const server = await startServer(root, Number(port), mounts);
  console.log(`web: serving ${resolve(root)} on http://127.0.0.1:${server.address().port}/`);
}
