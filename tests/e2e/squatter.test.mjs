// Another local user's server on the screen's port while the program is
// down (a restart, a crash, an upgrade): the tabs left open, and one
// reloaded meanwhile, give it nothing that opens the real screen, and the
// page shows nothing of a server that cannot prove the secret.

import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { buildDir, freePort, launchBrowser, until } from './harness.mjs';
import { RawSocket } from './rawsocket.mjs';
import { squat } from './squatter.mjs';

const LIMIT_MS = 20000;
const clientFolder = path.resolve(import.meta.dirname, '../../Platform/web');
const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-squatter-'));
chmodSync(scratch, 0o700);
after(() => rmSync(scratch, { recursive: true, force: true }));

// The demo as a service runs: a fixed port and a kept token, so that its
// start-up line leaves the secret out; the address is made from the file.
async function startService(port, tokenFile) {
  const child = spawn(path.join(buildDir, 'tests/e2e/velmark-display-demo'), ['--port', String(port), '--token-file', tokenFile],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=1' } });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  let stdout = '';
  const exited = once(child, 'exit');
  await Promise.race([
    new Promise((resolve) => child.stdout.on('data', (chunk) => { stdout += chunk; if (/screen: http/.test(stdout)) resolve(); })),
    exited.then(() => { throw new Error(`the demo ended: ${stderr}`); }),
    new Promise((_, reject) => setTimeout(() => reject(new Error('no start-up line')), LIMIT_MS)),
  ]);
  const token = readFileSync(tokenFile, 'utf8').trim();
  const origin = `http://127.0.0.1:${port}`;
  return {
    token, origin, address: `${origin}/#token=${token}`,
    get stderr() { return stderr; },
    async stop() { child.kill('SIGTERM'); const [code] = await exited; return code; },
  };
}

// Every socket the page opens records how it closed.
function recordSocketCloses() {
  const Native = window.WebSocket;
  window.socketCloses = [];
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      this.addEventListener('close', (event) => window.socketCloses.push(event.code));
    }
  };
}

const state = (page, wanted) =>
  page.waitForFunction((wanted) => document.body.dataset.connection === wanted, wanted, { timeout: LIMIT_MS });

test('a tab left open across a restart, and one reloaded meanwhile, give a squatter nothing that opens the screen', async () => {
  const port = await freePort();
  // As the service runs it: a fixed port and a kept token.
  const tokenFile = path.join(scratch, 'token');
  let program = await startService(port, tokenFile);
  const { token, origin } = program;
  const browser = await launchBrowser();
  let squatter;
  try {
    const context = await browser.newContext({ viewport: { width: 400, height: 560 } });
    await context.addInitScript(recordSocketCloses);
    const [left, reloaded] = [await context.newPage(), await context.newPage()];
    for (const page of [left, reloaded]) {
      await page.goto(program.address);
      await state(page, 'open');
    }

    // The program goes away politely, and the squatter takes the port.
    assert.equal(await program.stop(), 0, program.stderr);
    await left.waitForFunction(() => window.socketCloses.includes(1001), null, { timeout: LIMIT_MS });
    squatter = await squat(port);
    await reloaded.reload();
    await until(() => squatter.seen.reports.length > 0, 'the reloaded tab reported what its origin holds');
    await state(left, 'refused');
    assert.match(await left.locator('#connection-state').textContent(), /Open the new address it printed/);
    assert.equal(await left.getByText('SQUATTED').count(), 0);

    // Not the token, nor anything made from it: the tab sent its hello
    // with a nonce of its own, and after the squatter's welcome nothing.
    const seen = squatter.everything();
    await squatter.close();
    squatter = null;
    assert.doesNotMatch(seen, new RegExp(token, 'i'));
    const messages = JSON.parse(seen).messages.map((text) => JSON.parse(text));
    assert.ok(messages.length > 0, 'the tab tried the squatter');
    for (const message of messages) {
      assert.deepEqual(Object.keys(message), ['type', 'nonce']);
      assert.equal(message.type, 'hello');
    }
    // The origin holds no secret: at most the screen's texts, which the tab
    // keeps to speak the screen's language while it has no program.
    for (const report of JSON.parse(seen).reports) {
      const { session, ...rest } = JSON.parse(report);
      assert.deepEqual(rest, { hash: '', cookie: '', local: {} });
      assert.deepEqual(Object.keys(session).filter((key) => key !== 'velmark-texts'), []);
    }

    // The program is back with the same token: what the squatter got opens
    // nothing there.
    program = await startService(port, tokenFile);
    assert.equal(program.token, token);
    for (const message of messages) {
      const replay = await RawSocket.open({ port, token: null, origin });
      replay.send(JSON.stringify(message));
      replay.send(JSON.stringify(message));
      await replay.ended;
      assert.deepEqual(replay.messages.map((answer) => answer.type), ['welcome']);
    }
    // The printed address, pasted into the tab left open, opens the screen.
    await left.goto(program.address);
    await state(left, 'open');
    await left.getByRole('button', { name: 'Tap me' }).waitFor({ timeout: LIMIT_MS });
  } finally {
    await squatter?.close();
    await browser.close();
  }
  assert.equal(await program.stop(), 0, program.stderr);
});

test('the page refuses a server that cannot prove the token, and shows and sends nothing of the screen', async () => {
  const port = await freePort();
  // This squatter serves the real client, so that the tab looks as usual.
  const squatter = await squat(port, { clientFolder });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error));
    await page.goto(`http://127.0.0.1:${port}/#token=${'5c0f'.repeat(8)}`);
    await state(page, 'refused');
    assert.match(await page.locator('#connection-state').textContent(), /Open the new address it printed/);
    assert.equal(await page.locator('[data-kind]').count(), 0, 'the squatter\'s screen was shown');
    assert.equal(await page.evaluate(() => document.body.dataset.seq), undefined);
    assert.deepEqual(squatter.seen.messages.map((text) => JSON.parse(text).type), ['hello']);
    assert.deepEqual(problems, []);
    await page.screenshot({ path: path.join(import.meta.dirname, 'artifacts', 'squatter-refused.png') });
  } finally {
    await browser.close();
    await squatter.close();
  }
});
