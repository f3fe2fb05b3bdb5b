// The static server the page benchmarks load from: files served as a static host serves them,
// gzipped (level 9, as a host compresses ahead of time) with Content-Encoding, on 127.0.0.1 at a
// port of the system's choosing. The pages are cross-origin isolated (COOP and COEP), which
// changes nothing they do but gives performance.now() its fine resolution (5 us, not 100 us),
// finer than the key latencies it times. Each URL prefix is a folder, or a list of folders searched in
// turn.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.svg': 'image/svg+xml', '.wasm': 'application/wasm',
};

// mounts: {'/game/': [folder, ...], ...}. Resolves to {server, origin}.
function StartPageServer(mounts) {
  const gzipped = new Map();
  function find(urlPath) {
    for (const [prefix, folders] of Object.entries(mounts)) {
      if (!urlPath.startsWith(prefix)) continue;
      const name = urlPath.slice(prefix.length) || 'index.html';
      if (name.includes('..') || name.includes('/')) return null;
      for (const folder of folders) {
        const file = path.join(folder, name);
        if (fs.existsSync(file)) return file;
      }
    }
    return null;
  }
  const server = http.createServer((request, response) => {
    const file = find(decodeURIComponent(new URL(request.url, 'http://host').pathname));
    if (!file) {
      response.writeHead(404);
      response.end();
      return;
    }
    if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(fs.readFileSync(file), {level: 9}));
    const body = gzipped.get(file);
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Content-Encoding': 'gzip', 'Content-Length': body.length, 'Cache-Control': 'no-store',
      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
    });
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({server, origin: `http://127.0.0.1:${server.address().port}`});
    });
  });
}

module.exports = {StartPageServer};
