// The display refuses what it must: requests without the token, with a
// foreign Host or Origin, traversal paths, oversized and malformed input.

import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openScreen, startDemo } from './harness.mjs';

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

async function cookie() {
  const answer = await request(`/?token=${demo.token}`);
  assert.equal(answer.status, 303);
  return answer.headers['set-cookie'][0].split(';')[0];
}

describe('token', () => {
  test('the printed address sets an HttpOnly SameSite=Strict cookie and drops the token from the address', async () => {
    const answer = await request(`/?token=${demo.token}`);
    assert.equal(answer.status, 303);
    assert.equal(answer.headers.location, '/');
    assert.match(answer.headers['set-cookie'][0], /HttpOnly/);
    assert.match(answer.headers['set-cookie'][0], /SameSite=Strict/);
    const page = await request('/', { headers: { Cookie: await cookie() } });
    assert.equal(page.status, 200);
    assert.match(page.body, /<script type="module" src="main.js">/);
  });

  test('requests without the token, or with a wrong one, get 403 and no data', async () => {
    for (const [path, headers] of [
      ['/', {}],
      ['/main.js', {}],
      ['/?token=', {}],
      [`/?token=${'0'.repeat(32)}`, {}],
      ['/', { Cookie: `velmark-${demo.port}=${'0'.repeat(32)}` }],
    ]) {
      const answer = await request(path, { headers });
      assert.equal(answer.status, 403, path);
      assert.doesNotMatch(answer.body, /script|velmark/i);
    }
    assert.equal((await upgrade({ Origin: demo.origin })).status, 403);
  });

  test('the token never appears in the program output after the start line', async () => {
    const mentions = demo.lines.filter((line) => line.includes(demo.token));
    assert.equal(mentions.length, 1);
    assert.doesNotMatch(demo.stderr, new RegExp(demo.token));
  });
});

describe('host and origin', () => {
  test('a foreign Host is refused even with the token', async () => {
    const jar = await cookie();
    for (const host of ['evil.example', `evil.example:${demo.port}`, `127.0.0.1:${demo.port + 1}`, `localhost.evil.example:${demo.port}`]) {
      const answer = await request('/', { headers: { Host: host, Cookie: jar } });
      assert.equal(answer.status, 403, host);
    }
    assert.equal((await request('/', { headers: { Host: `localhost:${demo.port}`, Cookie: jar } })).status, 200);
  });

  test('a WebSocket upgrade needs the same origin', async () => {
    const jar = await cookie();
    for (const origin of [undefined, 'http://evil.example', `http://127.0.0.1:${demo.port + 1}`, 'null']) {
      const headers = { Cookie: jar };
      if (origin) headers.Origin = origin;
      assert.equal((await upgrade(headers)).status, 403, String(origin));
    }
    assert.equal((await upgrade({ Cookie: jar, Origin: demo.origin })).status, 101);
  });
});

describe('files', () => {
  test('traversal in any spelling, folders and unknown paths are 404', async () => {
    const jar = await cookie();
    for (const path of [
      '/../../../../etc/passwd', '/%2e%2e/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2f..%2fetc%2fpasswd',
      '/res/0/../../../../etc/passwd', '/res/0/%2e%2e%2f%2e%2e%2fCMakeCache.txt', '/res/0/..%5c..%5cetc',
      '/res/0/%00', '/res/0/', '/res/9/x', '/views', '/nothing-here.js',
    ]) {
      const answer = await request(path, { headers: { Cookie: jar } });
      assert.equal(answer.status, 404, path);
      assert.doesNotMatch(answer.body, /root:|CMAKE/);
    }
  });

  test('every answer carries the security headers', async () => {
    const jar = await cookie();
    for (const [path, headers] of [['/', { Cookie: jar }], ['/main.js', { Cookie: jar }], ['/', {}], ['/nope', { Cookie: jar }]]) {
      const answer = await request(path, { headers });
      assert.match(answer.headers['content-security-policy'], /script-src 'self'/, path);
      assert.equal(answer.headers['x-content-type-options'], 'nosniff');
      assert.equal(answer.headers['cache-control'], 'no-store');
    }
  });

  test('an oversized request header is refused and the server goes on', async () => {
    const answer = await request('/', { headers: { Cookie: await cookie(), 'X-Padding': 'x'.repeat(20000) } });
    assert.equal(answer.status, 431);
    assert.equal((await request('/', { headers: { Cookie: await cookie() } })).status, 200);
  });
});

describe('socket messages', () => {
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => { await browser.close(); });

  // Opens a second socket from the page and reports how it closed.
  async function closeOf(page, payload) {
    return page.evaluate(async (payload) => new Promise((resolve) => {
      const socket = new WebSocket(new URL('socket', location.href).href.replace('http', 'ws'));
      socket.onmessage = () => socket.send(payload === 'BIG' ? 'x'.repeat(70 * 1024) : payload);
      socket.onclose = (event) => resolve({ code: event.code, reason: event.reason });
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
    await page.evaluate(async (buttonId) => {
      const socket = new WebSocket(new URL('socket', location.href).href.replace('http', 'ws'));
      window.probe = socket;
      await new Promise((resolve) => { socket.onmessage = resolve; });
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
