// The screen's secret stays with the screen's own tab. A second server on
// another port of the same host (any local user can run one) is opened in
// the same browser: neither its requests nor its page may see the token,
// and the cookies it sets, named like the ones an earlier design used, must
// not lock the real page out.

import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';
import path from 'node:path';
import { demoScreenForTests, launchBrowser, openScreen, startDemo } from './harness.mjs';

const screen = demoScreenForTests('velmark-display-demo');
let foreign;
const foreignHeaders = [];

before(async () => {
  foreign = http.createServer((request, response) => {
    foreignHeaders.push(JSON.stringify(request.headers));
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end('<!doctype html><title>elsewhere</title><img src="/pixel.png">');
  });
  await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
});
after(() => new Promise((resolve) => foreign.close(resolve)));

const connected = (page) => page.waitForFunction(() => document.body.dataset.connection === 'open', null, { timeout: 15000 });

test('a page on another port can neither read the secret nor lock the screen out', async () => {
  const { demo, page } = screen;
  const token = demo.token;
  await connected(page);
  // The address bar no longer shows the secret; the page keeps no cookie.
  assert.doesNotMatch(page.url(), new RegExp(token));
  assert.equal(await page.evaluate(() => document.cookie), '');

  const other = await page.context().newPage();
  await other.goto(`http://127.0.0.1:${foreign.address().port}/`);
  await other.waitForLoadState('load');
  const seen = await other.evaluate(() => JSON.stringify({
    cookie: document.cookie, session: { ...sessionStorage }, local: { ...localStorage },
  }));
  assert.doesNotMatch(seen, new RegExp(token), 'the other page sees the secret');
  assert.ok(foreignHeaders.length > 0, 'the other server was asked');
  for (const headers of foreignHeaders) assert.doesNotMatch(headers, new RegExp(token), 'the other server got the secret');

  // Cookies that a hostile page on this host may set for every port.
  await other.evaluate((port) => {
    for (const path of ['/socket', '/']) {
      document.cookie = `velmark-${port}=${'0'.repeat(32)}; path=${path}`;
      document.cookie = `velmark=${'0'.repeat(32)}; path=${path}`;
    }
  }, demo.port);
  await other.close();

  // The tab keeps nothing of the secret in its storage (only the screen's
  // texts, for its messages while it has no program): reloaded, it says
  // how to connect; the printed address opens it again, and a new tab.
  const kept = await page.evaluate(() => ({ session: { ...sessionStorage }, local: { ...localStorage } }));
  assert.deepEqual(Object.keys(kept.local), []);
  assert.deepEqual(Object.keys(kept.session).filter((key) => key !== 'velmark-texts'), []);
  assert.doesNotMatch(JSON.stringify(kept), new RegExp(demo.token, 'i'));
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.connection === 'refused', null, { timeout: 15000 });
  assert.match(await page.locator('#connection-state').textContent(), /Open the address Velmark printed/);
  await page.goto(demo.address);
  await page.locator('[data-kind="window"]').waitFor({ timeout: 15000 });
  await connected(page);
  const fresh = await page.context().newPage();
  await fresh.goto(demo.address);
  await fresh.locator('[data-kind="window"]').waitFor({ timeout: 15000 });
  await connected(fresh);
  await fresh.close();
});

test('a tab opened without the secret says how to connect and does not retry', async () => {
  const { demo, page } = screen;
  const bare = await page.context().newPage();
  await bare.goto(`${demo.origin}/`);
  await bare.waitForFunction(() => document.body.dataset.connection === 'refused', null, { timeout: 15000 });
  assert.match(await bare.locator('#connection-state').textContent(), /Open the address Velmark printed/);
  await bare.close();
});

test('a tab whose program restarted says to open the new address and stops retrying', async () => {
  const first = await startDemo();
  const browser = await launchBrowser();
  try {
    const page = await openScreen(browser, first);
    await connected(page);
    assert.equal(await first.stop(), 0, first.stderr);
    const second = await startDemo(['--port', String(first.port)]);
    try {
      await page.waitForFunction(() => document.body.dataset.connection === 'refused', null, { timeout: 20000 });
      const message = page.locator('#connection-state');
      assert.match(await message.textContent(), /Velmark was restarted\. Open the new address it printed\./);
      await page.screenshot({ path: path.join(import.meta.dirname, 'artifacts', 'restarted-program.png') });
    } finally {
      assert.equal(await second.stop(), 0, second.stderr);
    }
  } finally {
    await browser.close();
  }
});
