// Serves a web build's folder on 127.0.0.1 only, with the types browsers need for wasm and
// the service worker, and no caching so a rebuilt page is seen at once. The build's test-files/
// (driver scripts that set saved keys) is served only through a mount that asks for it.
// Usage: node serve.mjs DIR [PORT] [--test-scripts]   (--test-scripts serves them as scripts/;
// the browser tests import startServer)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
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

// Starts a server for `root`; `port` 0 picks a free one. `mounts` maps a URL folder
// ("fixtures/") to another folder. Resolves to the http.Server.
export function startServer(root, port = 0, mounts = {}) {
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://127.0.0.1');
      let path = normalize(decodeURIComponent(url.pathname));
      if (path.endsWith('/')) path += 'index.html';
      let base = resolve(root);
      for (const [prefix, folder] of Object.entries(mounts)) {
        if (path.startsWith('/' + prefix)) {
          base = resolve(folder);
          path = path.slice(prefix.length);
        }
      }
      if (base === resolve(root) && (path + '/').startsWith('/test-files/'))
        throw Object.assign(new Error('test files'), { code: 'ENOENT' });
      const file = join(base, path);
      if (file !== base && !file.startsWith(base + sep)) throw Object.assign(new Error('outside'), { code: 'ENOENT' });
      if (!(await stat(file)).isFile()) throw Object.assign(new Error('not a file'), { code: 'ENOENT' });
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      res.writeHead(e.code === 'ENOENT' ? 404 : 500, { 'Content-Type': 'text/plain' });
      res.end(e.code === 'ENOENT' ? 'not found\n' : 'server error\n');
    }
  });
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
