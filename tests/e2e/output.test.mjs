// The program's standard output may go away or fill up: a reader that took
// the address and left must not end the program, one that stops it at once
// sees it end normally, and an address that cannot be printed is said on
// standard error with a failing exit status.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { chmodSync, closeSync, existsSync, mkdtempSync, openSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { ADDRESS_LINE, buildDir, freePort } from './harness.mjs';
import { RawSocket } from './rawsocket.mjs';

const demoPath = path.join(buildDir, 'tests/e2e/velmark-display-demo');
const env = { ...process.env, ASAN_OPTIONS: 'detect_leaks=1' };

function bounded(promise, ms, what) {
  let timer;
  return Promise.race([promise, new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms); })])
    .finally(() => clearTimeout(timer));
}

// The demo, once it printed its address: read by hand, not by the harness,
// so that the test decides what becomes of standard output.
async function startAndReadAddress() {
  const child = spawn(demoPath, ['--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'], env });
  const run = { child, stderr: '', exited: once(child, 'exit') };
  child.stderr.on('data', (chunk) => { run.stderr += chunk; });
  let seen = '';
  run.address = await bounded(new Promise((resolve) => {
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = seen.split('\n').slice(0, -1).map((line) => line.match(ADDRESS_LINE)).find(Boolean);
      if (match) resolve(match[1]);
    });
  }), 30000, 'the address line');
  return run;
}

// Stops the program as a service manager would; it must end with status 0.
async function stopsNormally(run) {
  run.child.kill('SIGTERM');
  const [code, signal] = await bounded(run.exited, 20000, 'the program ending');
  assert.equal(signal, null, run.stderr);
  assert.equal(code, 0, run.stderr);
}

test('a standard output closed after the address line costs nothing but the output', async () => {
  const run = await startAndReadAddress();
  const { child, address } = run;
  child.stdout.destroy();

  const url = new URL(address);
  const token = new URLSearchParams(url.hash.slice(1)).get('token');
  const open = () => RawSocket.open({ port: Number(url.port), token, origin: url.origin });
  // Each tap is printed: the writes now fail.
  const tapper = await open();
  const tree = await tapper.waitFor((message) => message.type === 'tree');
  const button = tree.objects.find((object) => object.title === 'Tap me');
  const label = tree.objects.find((object) => typeof object.text === 'string' && object.text.startsWith('Taps: '));
  for (let i = 0; i < 5; i++) tapper.send(JSON.stringify({ type: 'press', id: button.id }));
  await tapper.waitFor((message) => message.type === 'changes' && message.objects.some((object) => object.id === label.id && object.text === 'Taps: 5'));
  const later = await open();
  await later.waitFor((message) => message.type === 'tree');
  tapper.socket.destroy();
  later.socket.destroy();

  assert.equal(child.exitCode, null, `the program ended: ${run.stderr}`);
  await stopsNormally(run);
});

// The address line invites the reader to stop the program as soon as it is
// read: the termination signals must be handled by then.
test('a SIGTERM as soon as the address line is read ends the program normally', async () => {
  await stopsNormally(await startAndReadAddress());
});

test('an address that cannot be printed is said on standard error and the exit status fails', async () => {
  const full = openSync('/dev/full', 'w');
  const child = spawn(demoPath, ['--port', '0'], { stdio: ['ignore', full, 'pipe'], env });
  closeSync(full);
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const [code] = await bounded(once(child, 'exit'), 30000, 'the program with a full standard output');
  assert.notEqual(code, 0);
  assert.match(stderr, /cannot print the screen's address on standard output: No space left on device/);
});

// Started with descriptors 0 to 2 closed, the program would hand their
// numbers to the first files and sockets it opens, and write its address
// into one of them: they are opened on /dev/null first.
test('with its standard streams closed the program keeps them on /dev/null and its screen works', async () => {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-streams-'));
  chmodSync(scratch, 0o700);
  const tokenFile = path.join(scratch, 'token');
  const port = await freePort();
  const child = spawn('/bin/sh', ['-c', 'exec "$0" "$@" <&- >&- 2>&-', path.join(buildDir, 'Velmark.app', 'Velmark_1'),
    '--port', String(port), '--token-file', tokenFile], { stdio: 'ignore', env: { ...env, LANGUAGE: 'en' } });
  const exited = once(child, 'exit');
  try {
    let screen;
    const deadline = Date.now() + 30000;
    while (!screen && Date.now() < deadline && child.exitCode === null) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      if (!existsSync(tokenFile)) continue;
      const token = readFileSync(tokenFile, 'utf8').trim();
      screen = await RawSocket.open({ port, token, origin: `http://127.0.0.1:${port}` }).catch(() => null);
    }
    assert.ok(screen, 'the screen never served its socket');
    await screen.waitFor((message) => message.type === 'tree');
    screen.socket.destroy();
    for (const stream of [0, 1, 2]) assert.equal(readlinkSync(`/proc/${child.pid}/fd/${stream}`), '/dev/null', `descriptor ${stream}`);
  } finally {
    child.kill('SIGTERM');
    const [code] = await bounded(exited, 20000, 'the program ending');
    rmSync(scratch, { recursive: true, force: true });
    assert.equal(code, 0);
  }
});
