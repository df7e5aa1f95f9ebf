// The real program under a flood of connections from clients without the
// token: 20,000 attempts, up to a thousand held open at a time. Meanwhile a
// browser with the address connects, refreshes and ends a chosen process;
// and with only 32 descriptors the program keeps reading /proc and never
// shows a memory total of 0 MB.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { buildDir, launchBrowser, openScreen, startProgram } from './harness.mjs';
import { chooseRow, searchShowing } from './processlist.mjs';
import { RawSocket } from './rawsocket.mjs';

const ATTEMPTS = 20000;
const HELD = 1000;
const WAIT_MS = 20000;
const program = path.join(buildDir, 'Velmark.app', 'Velmark_1');
const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-flood-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// Connections without the token, in every manner: idle, half a request,
// a request and gone. Up to `held` stay open at once until `stop()`.
function flood(port, attempts, held) {
  const open = new Set();
  let started = 0;
  let stopped = false;
  const kinds = ['', 'GET / HTTP/1.1\r\nHost: 127.0.0.1', `GET /socket HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`];
  const done = new Promise((resolve) => {
    const next = () => {
      while (!stopped && started < attempts && open.size < held) {
        const socket = net.connect(port, '127.0.0.1');
        const kind = kinds[started % kinds.length];
        started++;
        open.add(socket);
        socket.on('connect', () => { if (kind) socket.write(kind); });
        socket.on('error', () => {});
        socket.on('data', () => {});
        socket.on('close', () => { open.delete(socket); setImmediate(next); });
        // A third hang up by themselves; the rest wait for the server.
        if (started % 3 === 0) setTimeout(() => socket.destroy(), 50);
      }
      if (started >= attempts || stopped) resolve();
    };
    next();
  });
  return {
    done,
    get started() { return started; },
    stop() { stopped = true; for (const socket of open) socket.destroy(); },
  };
}

// Resolves with what `promise` gives, or null after `ms`.
function within(promise, ms) {
  let timer;
  return Promise.race([promise, new Promise((resolve) => { timer = setTimeout(() => resolve(null), ms); })])
    .finally(() => clearTimeout(timer));
}

function startChild(name) {
  const file = path.join(scratch, name);
  symlinkSync('/bin/sleep', file);
  const child = spawn(file, ['600'], { stdio: 'ignore' });
  child.ended = once(child, 'exit');
  return child;
}

test('a browser with the address ends a chosen process while thousands of connections without the token come and stay', async () => {
  const name = `vmkflood${Math.random().toString(16).slice(2, 7)}`;
  const child = startChild(name);
  const velmark = await startProgram(program, [], { LANGUAGE: 'en' });
  const browser = await launchBrowser();
  const attack = flood(velmark.port, ATTEMPTS, HELD);
  let status;
  try {
    // Let the flood fill every place first.
    await new Promise((resolve) => { const check = () => (attack.started >= 2 * HELD ? resolve() : setTimeout(check, 20)); check(); });
    const page = await openScreen(browser, velmark);
    page.setDefaultTimeout(WAIT_MS);
    await page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await searchShowing(page, name, [name]);
    await chooseRow(page, name);
    await page.getByRole('button', { name: 'End process' }).click();
    const confirmation = page.getByRole('alertdialog').filter({ hasText: 'End the selected process?' });
    await confirmation.getByRole('button', { name: 'OK' }).click();
    const ended = await within(child.ended, WAIT_MS);
    assert.ok(ended, 'the chosen process was not ended');
    assert.equal(ended[1], 'SIGKILL');
    assert.deepEqual(page.problems, []);
    await within(attack.done, 30000);
    assert.equal(attack.started, ATTEMPTS, 'the flood ran its course');
  } finally {
    attack.stop();
    child.kill('SIGKILL');
    await browser.close();
    // Stopped whatever failed, or its output would keep the file running.
    status = await velmark.stop();
  }
  assert.equal(status, 0, velmark.stderr);
});

test('with 32 descriptors and connections held open, the screen still connects and never shows a total of 0 MB', async () => {
  const velmark = await startProgram(program, [], { LANGUAGE: 'en' }, ['prlimit', '--nofile=32:32', '--']);
  const attack = flood(velmark.port, 400, 60);
  let status;
  try {
    await new Promise((resolve) => { const check = () => (attack.started >= 120 ? resolve() : setTimeout(check, 20)); check(); });
    let screen;
    for (let tries = 0; !screen && tries < 50; tries++) {
      screen = await RawSocket.open({ port: velmark.port, token: velmark.token, origin: velmark.origin }).catch(() => null);
    }
    assert.ok(screen, 'no socket with the token opened');
    const tree = await screen.waitFor((message) => message.type === 'tree', WAIT_MS);
    const texts = (message) => message.objects.map((object) => object.text).filter((text) => typeof text === 'string');
    const refresh = tree.objects.find((object) => object.title === 'Refresh');
    assert.ok(refresh, 'the memory page has its Refresh button');
    screen.send(JSON.stringify({ type: 'press', id: refresh.id }));
    const changed = await screen.waitFor((message) => message.type === 'changes', WAIT_MS);
    for (const text of [...texts(tree), ...texts(changed)]) assert.doesNotMatch(text, /of 0MB/);
    assert.ok(texts(tree).some((text) => /^Free: .* of [1-9]\d*MB$/.test(text)), texts(tree).join(' | '));
    screen.socket.destroy();
  } finally {
    attack.stop();
    status = await velmark.stop();
  }
  assert.equal(status, 0, velmark.stderr);
});
