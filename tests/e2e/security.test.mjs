// The display refuses what it must: sockets without the token, requests
// with a foreign Host or Origin, malformed HTTP, traversal paths, oversized
// and malformed input.

import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openScreen, startDemo } from './harness.mjs';
import { RawSocket, assertSocketsWithoutTheTokenGetNothing } from './rawsocket.mjs';

let demo;
before(async () => { demo = await startDemo(); });
after(async () => { assert.equal(await demo.stop(), 0, demo.stderr); });

function request(path, { headers = {}, method = 'GET' } = {}) {
  return new Promise((resolve, reject) => {
    const outgoing = http.request({ host: '127.0.0.1', port: demo.port, path, method, headers, setHost: !('Host' in headers) },
      (response) => {
        let body = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => { body += chunk; });
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
      });
    outgoing.on('error', reject);
    outgoing.end();
  });
}

// Upgrade requests answered with a refusal come back as plain responses.
function upgrade(headers) {
  return new Promise((resolve, reject) => {
    const outgoing = http.request({
      host: '127.0.0.1', port: demo.port, path: '/socket',
      headers: {
        Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==', ...headers,
      },
    });
    outgoing.on('upgrade', (response, socket) => { socket.destroy(); resolve({ status: response.statusCode }); });
    outgoing.on('response', (response) => { response.resume(); resolve({ status: response.statusCode }); });
    outgoing.on('error', reject);
    outgoing.end();
  });
}

// Sends `text` as it stands and collects the answer until the server
// closes the connection; `closed` tells whether it did within the bound.
function rawExchange(text, boundMs = 5000) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(demo.port, '127.0.0.1');
    let answer = '';
    const timer = setTimeout(() => { socket.destroy(); resolve({ answer, closed: false }); }, boundMs);
    socket.setEncoding('latin1');
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('close', () => { clearTimeout(timer); resolve({ answer, closed: true }); });
    socket.on('error', reject);
    socket.write(text);
  });
}

function statusOf(answer) { return Number(answer.match(/^HTTP\/1\.1 (\d+)/)?.[1]); }

describe('token', () => {
  test('the printed address holds the token in its fragment only; pages need none and no answer sets a cookie', async () => {
    const printed = new URL(demo.address);
    assert.equal(printed.search, '');
    assert.equal(printed.hash, `#token=${demo.token}`);
    const page = await request('/');
    assert.equal(page.status, 200);
    assert.match(page.body, /<script type="module" src="main.js">/);
    assert.doesNotMatch(page.body, new RegExp(demo.token));
    // The older form moves the token into the fragment, on this server.
    const old = await request(`/?token=${demo.token}`);
    assert.equal(old.status, 303);
    assert.equal(old.headers.location, `/#token=${demo.token}`);
    assert.equal(old.headers['referrer-policy'], 'no-referrer');
    for (const answer of [page, old, await request('/main.js'), await request('/connection.js')]) {
      assert.equal(answer.headers['set-cookie'], undefined);
    }
  });

  test('a socket without the right token is told so and gets nothing; a wrong token in the address gets 403', async () => {
    await assertSocketsWithoutTheTokenGetNothing(demo);
    for (const path of ['/?token=', `/?token=${'0'.repeat(32)}`]) {
      const answer = await request(path);
      assert.equal(answer.status, 403, path);
      assert.doesNotMatch(answer.body, /script|velmark/i);
    }
    const good = await RawSocket.open({ port: demo.port, token: demo.token, origin: demo.origin });
    await good.waitFor((message) => message.type === 'tree');
    good.socket.destroy();
  });

  // As a page served by --insecure-http to another machine is: no secure
  // context, so no Web Crypto. It proves the token with its own SHA-256.
  test('a page without Web Crypto proves the token all the same', async () => {
    const browser = await launchBrowser();
    try {
      const context = await browser.newContext();
      await context.addInitScript(() => Object.defineProperty(globalThis.crypto, 'subtle', { value: undefined }));
      const page = await context.newPage();
      await page.goto(demo.address);
      await page.getByRole('button', { name: 'Tap me' }).waitFor({ timeout: 15000 });
      assert.equal(await page.evaluate(() => globalThis.crypto.subtle), undefined);
      assert.equal(await page.evaluate(() => document.body.dataset.connection), 'open');
    } finally {
      await browser.close();
    }
  });

  test('the token never appears in the program output after the start line', async () => {
    const mentions = demo.lines.filter((line) => line.includes(demo.token));
    assert.equal(mentions.length, 1);
    assert.doesNotMatch(demo.stderr, new RegExp(demo.token));
  });
});

describe('http details', () => {
  const host = () => `Host: 127.0.0.1:${demo.port}\r\n`;

  test('two Hosts, a body or any Transfer-Encoding is a 400 that closes the connection', async () => {
    for (const extra of [
      () => `${host()}${host()}`,
      () => `${host()}Host: evil.example\r\n`,
      () => `${host()}Transfer-Encoding: xchunked\r\n`,
      () => `${host()}Transfer-Encoding: chunked, identity\r\n`,
      () => `${host()}Content-Length: 0\r\n`,
    ]) {
      const header = extra();
      const { answer, closed } = await rawExchange(`GET / HTTP/1.1\r\n${header}\r\n`);
      assert.ok([400, 413].includes(statusOf(answer)), `${JSON.stringify(header)}: ${answer.split('\r\n')[0]}`);
      assert.ok(closed, `${JSON.stringify(header)} left the connection open`);
    }
  });

  test('a refused request closes its connection', async () => {
    for (const request of [
      `GET / HTTP/1.1\r\nHost: evil.example:${demo.port}\r\n\r\n`,
      `GET /?token=${'0'.repeat(32)} HTTP/1.1\r\n${host()}\r\n`,
      `DELETE / HTTP/1.1\r\n${host()}\r\n`,
    ]) {
      const { answer, closed } = await rawExchange(request);
      assert.ok(statusOf(answer) >= 400, answer.split('\r\n')[0]);
      assert.ok(closed, `${request.split('\r\n')[0]} left the connection open`);
    }
  });

  test('after the token, redirects lead only to a path on this server', async () => {
    for (const target of ['//evil.com/', '/\\evil.com/', 'http://evil.com/']) {
      const { answer } = await rawExchange(`GET ${target}?token=${demo.token} HTTP/1.1\r\n${host()}Connection: close\r\n\r\n`);
      if (statusOf(answer) !== 303) continue;  // refused outright is as good
      const location = answer.match(/\r\nlocation: ([^\r]*)/i)?.[1];
      assert.equal(location, `/#token=${demo.token}`, target);
    }
  });

  test('HEAD is answered as GET without the body', async () => {
    const get = await request('/main.js');
    const head = await request('/main.js', { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(head.body, '');
    assert.equal(head.headers['content-length'], String(Buffer.byteLength(get.body)));
  });
});

describe('host and origin', () => {
  test('a foreign Host is refused', async () => {
    for (const host of ['evil.example', `evil.example:${demo.port}`, `127.0.0.1:${demo.port + 1}`, `localhost.evil.example:${demo.port}`]) {
      const answer = await request(`/?token=${demo.token}`, { headers: { Host: host } });
      assert.equal(answer.status, 403, host);
    }
    assert.equal((await request('/', { headers: { Host: `localhost:${demo.port}` } })).status, 200);
  });

  test('a WebSocket upgrade needs the same origin', async () => {
    const offer = { 'Sec-WebSocket-Protocol': 'velmark' };
    for (const origin of [undefined, 'http://evil.example', `http://127.0.0.1:${demo.port + 1}`, 'null']) {
      const headers = { ...offer };
      if (origin) headers.Origin = origin;
      assert.equal((await upgrade(headers)).status, 403, String(origin));
    }
    assert.equal((await upgrade({ ...offer, Origin: demo.origin })).status, 101);
  });
});

describe('files', () => {
  test('traversal in any spelling, folders and unknown paths are 404', async () => {
    for (const path of [
      '/../../../../etc/passwd', '/%2e%2e/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2f..%2fetc%2fpasswd',
      '/res/0/../../../../etc/passwd', '/res/0/%2e%2e%2f%2e%2e%2fCMakeCache.txt', '/res/0/..%5c..%5cetc',
      '/res/0/%00', '/res/0/', '/res/9/x', '/views', '/nothing-here.js',
    ]) {
      const answer = await request(path);
      assert.equal(answer.status, 404, path);
      assert.doesNotMatch(answer.body, /root:|CMAKE/);
    }
  });

  test('every answer carries the security headers', async () => {
    for (const [path, headers] of [['/', {}], ['/main.js', {}], ['/', { Host: 'evil.example' }], ['/nope', {}]]) {
      const answer = await request(path, { headers });
      assert.match(answer.headers['content-security-policy'], /script-src 'self'/, path);
      assert.equal(answer.headers['x-content-type-options'], 'nosniff');
      assert.equal(answer.headers['cache-control'], 'no-store');
    }
  });

  test('an oversized request header is refused and the server goes on', async () => {
    const answer = await request('/', { headers: { 'X-Padding': 'x'.repeat(20000) } });
    assert.equal(answer.status, 431);
    assert.equal((await request('/')).status, 200);
  });
});

describe('socket messages', () => {
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => { await browser.close(); });

  // Opens a second socket from the page, through the page's own handshake,
  // and resolves once the screen's tree came; kept as window.probe.
  async function openProbe(page) {
    await page.evaluate(async (token) => {
      const { ScreenHandshake } = await import('/handshake.js');
      const handshake = new ScreenHandshake(token);
      const socket = new WebSocket(new URL('/socket', location.href).href.replace('http', 'ws'), ['velmark']);
      window.probe = socket;
      socket.onopen = () => socket.send(handshake.hello());
      const welcome = await new Promise((resolve) => { socket.onmessage = (event) => resolve(JSON.parse(event.data)); });
      socket.send(await handshake.answer(welcome));
      await new Promise((resolve) => { socket.onmessage = resolve; });
    }, demo.token);
  }

  // Sends `payload` on a second socket and reports how it closed.
  async function closeOf(page, payload) {
    await openProbe(page);
    return page.evaluate(async (payload) => new Promise((resolve) => {
      window.probe.onclose = (event) => resolve({ code: event.code, reason: event.reason });
      window.probe.send(payload === 'BIG' ? 'x'.repeat(70 * 1024) : payload);
    }), payload);
  }

  test('oversized or malformed messages close that connection only, with a reason', async () => {
    const page = await openScreen(browser, demo);
    for (const [payload, code, reason] of [
      ['BIG', 1009, /message over 65536 bytes/],
      ['not json', 1008, /JSON/],
      ['{"type":"explode"}', 1008, /unknown input type/],
      ['{"type":"tap","id":1}', 1008, /x and y/],
    ]) {
      const closed = await closeOf(page, payload);
      assert.equal(closed.code, code, payload.slice(0, 20));
      assert.match(closed.reason, reason);
    }
    // The page's own connection and the program carried on.
    assert.equal(await page.evaluate(() => document.body.dataset.connection), 'open');
    const tapped = demo.nextLine(/^button tapped 1$/);
    await page.getByRole('button', { name: 'Tap me' }).click();
    await tapped;
    await page.context().close();
  });

  test('input naming no object is ignored and the connection stays open', async () => {
    const page = await openScreen(browser, demo);
    const buttonId = Number(await page.getByRole('button', { name: 'Tap me' }).getAttribute('data-id'));
    const pressed = demo.nextLine(/^button tapped \d+$/);
    await openProbe(page);
    await page.evaluate(async (buttonId) => {
      const socket = window.probe;
      socket.send('{"type":"press","id":999999999}');
      socket.send('{"type":"selectRow","id":999999999,"index":3}');
      socket.send(JSON.stringify({ type: 'dialogButton', id: buttonId, index: 0 }));
      socket.send(JSON.stringify({ type: 'press', id: buttonId }));
    }, buttonId);
    await pressed;
    assert.equal(await page.evaluate(() => window.probe.readyState), 1);
    await page.context().close();
  });
});
