// The screen's port held by a service manager (socket activation, as
// velmark.socket does with systemd): the program takes the socket it is
// handed instead of binding the port, and refuses one that is not the
// address its options name. systemd-socket-activate plays the manager.

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';
import { buildDir, freePort, launchBrowser, openScreen, startProgram } from './harness.mjs';

const demoPath = path.join(buildDir, 'tests/e2e/velmark-display-demo');
let activator = null;
try {
  activator = execFileSync('sh', ['-c', 'command -v systemd-socket-activate'], { encoding: 'utf8' }).trim();
} catch {
  // not installed
}
const skip = activator ? false : 'systemd-socket-activate is not installed';

// The manager starts the program at the first connection.
function knock(port) {
  const socket = net.connect(port, '127.0.0.1');
  socket.on('error', () => {});
  socket.on('connect', () => socket.end());
  return socket;
}

test('the program serves the socket it is handed', { skip }, async () => {
  const port = await freePort();
  const knocking = setInterval(() => knock(port), 200);
  let demo;
  try {
    demo = await startProgram(demoPath, ['--port', String(port)], {}, [activator, '-l', `127.0.0.1:${port}`, '--fdname=screen']);
  } finally {
    clearInterval(knocking);
  }
  assert.equal(demo.port, port);
  const browser = await launchBrowser();
  try {
    const page = await openScreen(browser, demo);
    await page.getByRole('button', { name: 'Tap me' }).waitFor();
  } finally {
    await browser.close();
  }
  assert.equal(await demo.stop(), 0, demo.stderr);
});

test('a handed socket on another port than the options name is refused with the reason', { skip }, async () => {
  const port = await freePort();
  const child = spawn(activator, ['-l', `127.0.0.1:${port}`, demoPath, '--port', String(port === 65535 ? port - 1 : port + 1)],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = once(child, 'exit');
  const knocking = setInterval(() => knock(port), 200);
  const [code] = await Promise.race([exited, new Promise((_, reject) => setTimeout(() => reject(new Error('it never ended')), 20000))])
    .finally(() => clearInterval(knocking));
  assert.equal(code, 1);
  assert.match(stderr, /the service manager's socket listens on 127\.0\.0\.1 port \d+, the options say .*make the socket unit's ListenStream= and the listen and port options agree/);
});
