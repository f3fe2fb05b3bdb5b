// A static server on 127.0.0.1, at a port of the system's choosing, for the page tests and the
// page benchmarks: files as a static host serves them, each URL prefix a folder or a list of
// folders searched in turn. With gzip, bodies are gzipped (level 9, as a host compresses ahead
// of time) and sent with Content-Encoding; headers are added to every answer.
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
function StartStaticServer(mounts, {gzip = false, headers = {}} = {}) {
  const bodies = new Map();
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
    if (!bodies.has(file)) {
      const data = fs.readFileSync(file);
      bodies.set(file, gzip ? zlib.gzipSync(data, {level: 9}) : data);
    }
    const body = bodies.get(file);
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store',
      ...(gzip ? {'Content-Encoding': 'gzip'} : {}), ...headers,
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

module.exports = {StartStaticServer};
