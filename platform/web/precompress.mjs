// Writes the Brotli (NAME.br) and gzip (NAME.gz) copies of a web build's files that the server
// sends to browsers that accept them; a file that would not shrink by a tenth (the icons) keeps
// no copy, and an old copy of it is removed so it is never sent in place of the new file.
// Usage: node precompress.mjs DIR FILE...   (paths relative to DIR)
import { readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [dir, ...files] = process.argv.slice(2);
if (!dir || !files.length) {
  console.error('usage: node precompress.mjs DIR FILE...');
  process.exit(2);
}
for (const name of files) {
  const path = join(dir, name);
  // Copies newer than the file are its own: the unchanged wasm and font are not packed again.
  const made = statSync(path + '.gz', { throwIfNoEntry: false });
  if (made && made.mtimeMs >= statSync(path).mtimeMs) continue;
  const data = readFileSync(path);
  const copies = {
    '.br': brotliCompressSync(data, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
    '.gz': gzipSync(data, { level: 9 }),
  };
  for (const [suffix, packed] of Object.entries(copies)) {
    if (packed.length < 0.9 * data.length) writeFileSync(path + suffix, packed);
    else rmSync(path + suffix, { force: true });
  }
}
