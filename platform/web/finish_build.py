#!/usr/bin/env python3
"""Completes a web build after the link: copies the page, writes the service worker with the
build's file list, each file's SHA-256 and a build id made from their contents, puts the driver
scripts the browser tests run in OUTDIR/test-files/scripts/, apart from what players get, then
has NODE write the compressed copies the server sends (of the players' files only).

Usage: finish_build.py OUTDIR PAGEDIR SCRIPTSDIR NODE
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

PAGE_FILES = ('index.html', 'page.js', 'manifest.webmanifest')
GAME_FILES = ('outpost.js', 'outpost.wasm', 'outpost.data')
COPY_SUFFIXES = ('.br', '.gz')


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    out, page, scripts, node = sys.argv[1:]
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(page, name), os.path.join(out, name))
    # Test scripts set and check saved keys: a player's build must not offer them to links.
    # They live in a folder of their own, never in the offline copy's list, which the test
    # server serves only when asked (platform/web/serve.mjs); earlier builds kept them here.
    shutil.rmtree(os.path.join(out, 'scripts'), ignore_errors=True)
    tests = os.path.join(out, 'test-files', 'scripts')
    shutil.rmtree(tests, ignore_errors=True)
    os.makedirs(tests)
    for name in os.listdir(scripts):
        if name.endswith('.txt'):
            shutil.copyfile(os.path.join(scripts, name), os.path.join(tests, name))

    files = list(PAGE_FILES) + list(GAME_FILES)
    for folder in ('icons', 'fonts'):
        for name in sorted(os.listdir(os.path.join(out, folder))):
            # The compressed copies are the server's, not files of their own.
            if not name.endswith(COPY_SUFFIXES):
                files.append(folder + '/' + name)
    digest = hashlib.sha256()
    digests = {}
    for name in files:
        with open(os.path.join(out, name), 'rb') as f:
            data = f.read()
        digest.update(name.encode() + b'\0' + data)
        digests[name] = hashlib.sha256(data).hexdigest()
    build_id = digest.hexdigest()[:16]

    with open(os.path.join(page, 'sw.js'), encoding='utf-8') as f:
        worker = f.read()
    worker = (worker.replace('__BUILD_ID__', build_id).replace('__FILES__', json.dumps(files))
              .replace('__DIGESTS__', json.dumps(digests)))
    with open(os.path.join(out, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(worker)
    with open(os.path.join(out, 'build-id.txt'), 'w', encoding='utf-8') as f:
        f.write(build_id + '\n')

    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run([node, os.path.join(here, 'precompress.mjs'), out] + files + ['sw.js'], check=True)


if __name__ == '__main__':
    main()
