// A static server of the built site on 127.0.0.1 (a free port unless one is given), for
// `scripts/web.sh --serve` and the page's tests, which can make it go offline (every request
// refused, or those whose path matches a pattern) to see the service worker's copy, or a
// page whose program cannot be fetched. It serves a folder's index.html for the folder,
// compresses what compresses when the browser takes gzip, and answers a request it cannot
// read with 400 and goes on.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.zip': 'application/zip',
};
// PNG and zip are compressed already.
const compressible = new Set(['.html', '.js', '.css', '.wasm', '.svg', '.webmanifest']);

// The file a request's path names under `root` (absolute), or a status to answer with.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return {status: 400}; // a malformed escape
  }
  if (name.includes('\0')) {
    return {status: 400};
  }
  const file = path.join(root, path.normalize(name));
  if (file !== root && !file.startsWith(root + path.sep)) {
    return {status: 403};
  }
  return {file, folder: name.endsWith('/')};
}

function answer(response, status, text) {
  response.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'}).end(text + '\n');
}

// Serves `root`; resolves to {url, server, state, setOffline(true, false or a RegExp of the
// paths refused)}; state.requests holds the paths asked for, in order.
export function serveSite(root, port = 0) {
  root = path.resolve(root);
  let offline = false;
  const state = {requests: []};
  const server = http.createServer((request, response) => {
    state.requests.push(request.url);
    if (offline === true || (offline instanceof RegExp && offline.test(request.url))) {
      request.socket.destroy();
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      answer(response, 405, 'method not allowed');
      return;
    }
    const target = fileFor(root, request.url);
    if (target.status) {
      answer(response, target.status, target.status === 400 ? 'bad request' : 'forbidden');
      return;
    }
    const file = target.folder ? path.join(target.file, 'index.html') : target.file;
    fs.stat(file, (statError, info) => {
      if (!statError && info.isDirectory()) {
        // A folder named without its slash: its own address, so that relative links work.
        const address = new URL(request.url, 'http://x');
        response.writeHead(301, {Location: address.pathname + '/' + address.search}).end();
        return;
      }
      fs.readFile(file, (error, data) => {
        if (statError || error) {
          answer(response, 404, 'not found');
          return;
        }
        const extension = path.extname(file);
        const headers = {
          'Content-Type': types[extension] || 'application/octet-stream',
          'Cache-Control': 'no-cache',
          'Vary': 'Accept-Encoding'
        };
        if (compressible.has(extension) &&
            /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
          data = zlib.gzipSync(data, {level: 9});
          headers['Content-Encoding'] = 'gzip';
        }
        headers['Content-Length'] = data.length;
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : data);
      });
    });
  });
  // A client that breaks its connection mid-request ends that connection, not the server.
  server.on('clientError', (error, socket) => {
    if (socket.writable) {
      socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    } else {
      socket.destroy();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({
        url,
        server,
        state,
        setOffline: (value) => {
          offline = value;
        }
      });
    });
  });
}

// node serve.mjs DIR [PORT]: serves DIR until interrupted.
if (import.meta.url === `file://${process.argv[1]}`) {
  const root = path.resolve(process.argv[2] || '.');
  const site = await serveSite(root, Number(process.argv[3] || 0));
  console.log(`Serving ${root}; open ${site.url} (Ctrl+C stops)`);
}
