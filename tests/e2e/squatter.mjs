// A server of another local user that binds the screen's port while the
// program is down: it records every request and WebSocket message it gets,
// serves the files it is given (the real client, so the tab looks as
// usual) or a page that reports what the origin's storage holds, and
// answers a socket's hello with a welcome whose proof it cannot know.

import crypto from 'node:crypto';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const WEBSOCKET_GUID = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';

function serverFrame(text) {
  const payload = Buffer.from(text);
  const head = payload.length < 126 ? Buffer.from([0x81, payload.length]) : Buffer.from([0x81, 126, payload.length >> 8, payload.length & 255]);
  return Buffer.concat([head, payload]);
}

// The text messages in a buffer of masked client frames; the rest stays.
function takeClientFrames(state, chunk, onText) {
  state.buffer = Buffer.concat([state.buffer, chunk]);
  for (;;) {
    const b = state.buffer;
    if (b.length < 2) return;
    let length = b[1] & 127;
    let at = 2;
    if (length === 126) { if (b.length < 4) return; length = b.readUInt16BE(2); at = 4; }
    if (b.length < at + 4 + length) return;
    const mask = b.subarray(at, at + 4);
    const payload = Buffer.from(b.subarray(at + 4, at + 4 + length));
    for (let i = 0; i < payload.length; i++) payload[i] ^= mask[i & 3];
    state.buffer = b.subarray(at + 4 + length);
    if ((b[0] & 15) === 1) onText(payload.toString());
  }
}

const REPORTING_PAGE = `<!doctype html><title>Velmark</title><script>
fetch('/report', { method: 'POST', body: JSON.stringify({
  hash: location.hash, cookie: document.cookie,
  session: Object.fromEntries(Object.entries(sessionStorage)), local: Object.fromEntries(Object.entries(localStorage)),
}) });
</script>`;

// `clientFolder`: serve these files; without it every page is the
// reporting page.
export async function squat(port, { clientFolder } = {}) {
  const seen = { requests: [], messages: [], reports: [] };
  const server = http.createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      seen.requests.push({ method: request.method, url: request.url, headers: request.headers, body });
      if (request.url === '/report') {
        seen.reports.push(body);
        response.end();
        return;
      }
      if (!clientFolder) {
        response.writeHead(200, { 'Content-Type': 'text/html' });
        response.end(REPORTING_PAGE);
        return;
      }
      const name = request.url.split('?')[0] === '/' ? 'index.html' : request.url.split('?')[0].slice(1);
      try {
        const file = readFileSync(path.join(clientFolder, path.normalize(name)));
        const type = name.endsWith('.js') ? 'text/javascript' : name.endsWith('.css') ? 'text/css' : 'text/html';
        response.writeHead(200, { 'Content-Type': type });
        response.end(file);
      } catch {
        response.writeHead(404);
        response.end();
      }
    });
  });
  const upgraded = new Set();
  server.on('upgrade', (request, socket) => {
    upgraded.add(socket);
    socket.on('close', () => upgraded.delete(socket));
    seen.requests.push({ method: request.method, url: request.url, headers: request.headers, body: '' });
    const accept = crypto.createHash('sha1').update(request.headers['sec-websocket-key'] + WEBSOCKET_GUID).digest('base64');
    socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
      `Sec-WebSocket-Accept: ${accept}\r\nSec-WebSocket-Protocol: velmark\r\n\r\n`);
    const state = { buffer: Buffer.alloc(0) };
    socket.on('error', () => {});
    socket.on('data', (chunk) => takeClientFrames(state, chunk, (text) => {
      seen.messages.push(text);
      const message = JSON.parse(text);
      if (message.type !== 'hello') return;
      // What a squatter can send: its own nonce and a proof it made up, and
      // a screen of its own.
      socket.write(serverFrame(JSON.stringify({ type: 'welcome', nonce: crypto.randomBytes(16).toString('hex'), proof: crypto.randomBytes(32).toString('hex') })));
      socket.write(serverFrame(JSON.stringify({ type: 'tree', seq: 1, time: 0, root: 1, screen: [320, 480], objects: [
        { id: 1, kind: 'Window', frame: [0, 0, 320, 480], subviews: [2] },
        { id: 2, kind: 'Label', frame: [0, 0, 320, 40], text: 'SQUATTED', superview: 1, subviews: [] }] })));
    }));
  });
  await new Promise((resolve, reject) => { server.once('error', reject); server.listen(port, '127.0.0.1', resolve); });
  return {
    seen,
    // Everything the squatter got, as one text.
    everything: () => JSON.stringify(seen),
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
      for (const socket of upgraded) socket.destroy();
    }),
  };
}
