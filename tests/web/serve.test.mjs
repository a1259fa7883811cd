// The development server: only a player's files, 400 for paths that are not paths, and the
// build's pre-compressed copies with the headers that say so. Runs on a small folder of its
// own, no browser needed.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync, brotliDecompressSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { acceptedEncodings, startServer } from '../../platform/web/serve.mjs';

// A raw request (node's fetch would decode and normalise the path).
function get(port, path, headers = {}) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

describe('the development server', () => {
  let dir;
  let server;
  let port;
  const wasm = Buffer.alloc(4096, 'outpost ');
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'outpost-serve-'));
    mkdirSync(join(dir, 'icons'));
    mkdirSync(join(dir, 'CMakeFiles'));
    mkdirSync(join(dir, 'scripts'));
    mkdirSync(join(dir, 'test-files/scripts'), { recursive: true });
    writeFileSync(join(dir, 'scripts/menu.txt'), 'an earlier build left this');
    writeFileSync(join(dir, 'test-files/scripts/menu.txt'), 'click _PlayButton');
    writeFileSync(join(dir, 'index.html'), '<!doctype html>');
    writeFileSync(join(dir, 'outpost.wasm'), wasm);
    writeFileSync(join(dir, 'outpost.wasm.gz'), 'gzip copy');
    writeFileSync(join(dir, 'outpost.wasm.br'), 'brotli copy');
    writeFileSync(join(dir, 'icons/outpost-192.png'), 'png');
    writeFileSync(join(dir, 'index.html.gz'), 'stale copy');
    utimesSync(join(dir, 'index.html.gz'), new Date(2000, 0, 1), new Date(2000, 0, 1));
    for (const name of ['CMakeCache.txt', 'compile_commands.json', 'build.ninja', 'CMakeFiles/x.o'])
      writeFileSync(join(dir, name), 'build file');
    server = await startServer(dir);
    port = server.address().port;
  });
  after(async () => {
    await new Promise((ok) => server.close(ok));
    rmSync(dir, { recursive: true, force: true });
  });

  test('serves the player files and nothing else of the build folder', async () => {
    const cases = [
      ['/', 200],
      ['/index.html', 200],
      ['/outpost.wasm', 200],
      ['/icons/outpost-192.png', 200],
      ['/CMakeCache.txt', 404],
      ['/compile_commands.json', 404],
      ['/build.ninja', 404],
      ['/CMakeFiles/x.o', 404],
      ['/outpost.wasm.gz', 404],
      ['/scripts/menu.txt', 404],
      ['/test-files/scripts/menu.txt', 404],
      ['/missing.js', 404],
      ['/%E0%A4%A', 400],
      ['/%', 400],
      ['/icons/%2e%2e/CMakeCache.txt', 400],
      ['/../CMakeCache.txt', 400],
      ['/icons/..%5cCMakeCache.txt', 400],
      ['/index.html%00', 400],
    ];
    for (const [path, status] of cases) assert.equal((await get(port, path)).status, status, path);
  });

  test('sends the best accepted pre-compressed copy, with Vary, and 304 for what the browser has', async () => {
    const cases = [
      ['gzip, deflate, br', 'br', 'brotli copy'],
      ['gzip', 'gzip', 'gzip copy'],
      ['br;q=0, gzip', 'gzip', 'gzip copy'],
      ['identity', undefined, wasm.toString()],
      [undefined, undefined, wasm.toString()],
    ];
    for (const [accept, encoding, body] of cases) {
      const r = await get(port, '/outpost.wasm', accept ? { 'Accept-Encoding': accept } : {});
      assert.equal(r.status, 200, accept);
      assert.equal(r.headers['content-encoding'], encoding, accept);
      assert.equal(r.headers['content-type'], 'application/wasm');
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.equal(r.body.toString(), body, accept);
      const again = await get(port, '/outpost.wasm', {
        ...(accept ? { 'Accept-Encoding': accept } : {}),
        'If-None-Match': r.headers.etag,
      });
      assert.equal(again.status, 304, accept);
      assert.equal(again.body.length, 0);
    }
    // A copy older than its file (a rebuild that failed half-way) is never sent for it.
    const plain = await get(port, '/index.html', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.equal(plain.body.toString(), '<!doctype html>');
    assert.deepEqual(acceptedEncodings('gzip;q=0.5, br;q=0 ,deflate'), new Set(['gzip', 'deflate']));
  });

  test('serves the test scripts only through a mount, as --test-scripts does', async () => {
    const mounted = await startServer(dir, 0, { 'scripts/': join(dir, 'test-files', 'scripts') });
    try {
      const at = mounted.address().port;
      const cases = [
        ['/scripts/menu.txt', 200, 'click _PlayButton'],
        ['/scripts/', 404],
        ['/scripts/%2e%2e/CMakeCache.txt', 400],
        ['/test-files/scripts/menu.txt', 404],
        ['/index.html', 200, '<!doctype html>'],
      ];
      for (const [path, status, body] of cases) {
        const r = await get(at, path);
        assert.equal(r.status, status, path);
        if (body) assert.equal(r.body.toString(), body, path);
      }
    } finally {
      await new Promise((ok) => mounted.close(ok));
    }
  });

  test('refuses what is not a read', async () => {
    const r = await new Promise((ok, fail) => {
      const req = request({ host: '127.0.0.1', port, path: '/index.html', method: 'POST' }, (res) => {
        res.resume();
        res.on('end', () => ok(res));
      });
      req.on('error', fail);
      req.end('x');
    });
    assert.equal(r.statusCode, 405);
  });
});

describe('the build', () => {
  test('pre-compressed copies decode to their files', async (t) => {
    const { buildDir } = await import('./support.mjs');
    const { readFileSync, existsSync } = await import('node:fs');
    if (!existsSync(join(buildDir, 'sw.js'))) return t.skip('no web build (tools/web makes one)');
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(buildDir, 'sw.js'), 'utf8'))[1]);
    assert.deepEqual(files.filter((f) => /\.(br|gz)$/.test(f)), [], 'the copies are not files of the build');
    for (const name of ['outpost.wasm', 'outpost.js', 'outpost.data', 'fonts/full.ttf', 'index.html']) {
      assert.ok(files.includes(name), name);
      const data = readFileSync(join(buildDir, name));
      assert.ok(gunzipSync(readFileSync(join(buildDir, name + '.gz'))).equals(data), name + '.gz');
      assert.ok(brotliDecompressSync(readFileSync(join(buildDir, name + '.br'))).equals(data), name + '.br');
    }
  });
});
