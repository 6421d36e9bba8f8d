// A static server of the built site on 127.0.0.1 (a free port unless one is given), for
// `scripts/web.sh --serve` and the page's tests, which can make it go offline (every request
// refused) to see the service worker's copy.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.zip': 'application/zip',
};

// Serves `root`; resolves to {url, server, setOffline(bool), requests}.
export function serveSite(root, port = 0) {
  let offline = false;
  const state = {requests: []}; // the paths asked for, in order
  const server = http.createServer((request, response) => {
    state.requests.push(request.url);
    if (offline) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(path.resolve(root) + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({url, server, state, setOffline: (value) => { offline = value; }});
    });
  });
}

// node serve.mjs DIR [PORT]: serves DIR until interrupted.
if (import.meta.url === `file://${process.argv[1]}`) {
  const root = path.resolve(process.argv[2] || '.');
  const site = await serveSite(root, Number(process.argv[3] || 0));
  console.log(`Serving ${root}; open ${site.url} (Ctrl+C stops)`);
}
