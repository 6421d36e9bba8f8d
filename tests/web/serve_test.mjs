// The site's server (scripts/serve.mjs) against what a browser, or anyone, may send: requests
// it cannot read get 400 and the server goes on; folders are served by their index.html; what
// compresses is sent gzipped to a browser that takes it; nothing outside the root is served.
// Usage: node serve_test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {serveSite} from '../../scripts/serve.mjs';

const top = fs.mkdtempSync(path.join(os.tmpdir(), 'emberlet-serve-'));
const root = path.join(top, 'site');
fs.mkdirSync(path.join(root, 'copy'), {recursive: true});
const page = `<!doctype html><title>fire</title>${' '.repeat(2000)}`;
fs.writeFileSync(path.join(root, 'index.html'), page);
fs.writeFileSync(path.join(root, 'copy', 'index.html'), '<!doctype html><title>copy</title>');
fs.writeFileSync(path.join(root, 'page.js'), 'console.log(1);\n'.repeat(100));
fs.writeFileSync(path.join(top, 'secret.txt'), 'not for the page');

// One raw request, as written; resolves to {status, headers, body (a Buffer)}.
function send(port, head) {
  return new Promise((resolve, reject) => {
    // (written, not ended: the server closes the connection after its answer)
    const socket = net.connect(port, '127.0.0.1', () => socket.write(head + '\r\n'));
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf('\r\n\r\n');
      const lines = all.subarray(0, split).toString('latin1').split('\r\n');
      const headers = {};
      for (const line of lines.slice(1)) {
        const colon = line.indexOf(':');
        headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
      }
      resolve({status: Number(lines[0].split(' ')[1]), headers, body: all.subarray(split + 4)});
    });
  });
}
const get = (port, target, extra = '') =>
    send(port, `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${extra}`);

let failed = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`FAIL: ${name}: ${error.message}`);
  }
}

// A relative root, as `node scripts/serve.mjs build-web/site` gives it.
process.chdir(top);
const site = await serveSite('site');
const port = site.server.address().port;

await check('requests it cannot read get 400, and the server answers the next', async () => {
  for (const target of ['/%', '/%E0%A4%A', '/index.html%00.png', '/%00']) {
    assert.equal((await get(port, target)).status, 400, target);
    assert.equal((await get(port, '/')).status, 200, `after ${target}`);
  }
  // Not even HTTP: the connection is answered and closed, the server stays.
  const garbage = await send(port, '\x01\x02 nonsense\r\n');
  assert.equal(garbage.status, 400);
  assert.equal((await get(port, '/')).status, 200, 'after a request that is not HTTP');
});

await check('nothing outside the root', async () => {
  for (const target of ['/../secret.txt', '/%2e%2e/secret.txt', '/copy/%2e%2e/%2e%2e/secret.txt']) {
    const reply = await get(port, target);
    assert.ok(reply.status === 403 || reply.status === 404, `${target}: ${reply.status}`);
    assert.ok(!reply.body.toString().includes('not for the page'), target);
  }
});

await check('a folder by its index.html; one named without its slash is sent there', async () => {
  const top = await get(port, '/');
  assert.equal(top.status, 200);
  assert.equal(top.body.toString(), page);
  const copy = await get(port, '/copy/');
  assert.equal(copy.status, 200);
  assert.match(copy.body.toString(), /<title>copy<\/title>/);
  const bare = await get(port, '/copy?fps=30');
  assert.equal(bare.status, 301);
  assert.equal(bare.headers.location, '/copy/?fps=30');
  assert.equal((await get(port, '/nothing/')).status, 404);
  assert.equal((await get(port, '/missing.js')).status, 404);
});

await check('gzip for a browser that takes it, the file as it is otherwise', async () => {
  const zipped = await get(port, '/page.js', 'Accept-Encoding: gzip, deflate, br\r\n');
  assert.equal(zipped.status, 200);
  assert.equal(zipped.headers['content-encoding'], 'gzip');
  assert.equal(zipped.headers['content-type'], 'text/javascript; charset=utf-8');
  assert.equal(zlib.gunzipSync(zipped.body).toString(), 'console.log(1);\n'.repeat(100));
  assert.ok(zipped.body.length < 200, `gzipped to ${zipped.body.length} bytes`);
  const plain = await get(port, '/page.js');
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(plain.body.toString(), 'console.log(1);\n'.repeat(100));
});

await check('only GET and HEAD', async () => {
  const post =
      await send(port, 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n');
  assert.equal(post.status, 405);
  const head = await send(port, 'HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
});

site.server.close();
fs.rmSync(top, {recursive: true, force: true});
console.log(failed ? `${failed} case(s) failed` : 'PASS');
process.exit(failed ? 1 : 0);
