// What the tests that run Debian's Prometheus against the program share:
// the engine installed when missing, a free port for it, bounded waits,
// and the kernel's own figures to compare with.

import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';

const root = path.resolve(import.meta.dirname, '../..');
const onPath = (command) => spawnSync('sh', ['-c', `command -v ${command}`]).status === 0;

// The test run installs it with the browser; a machine without it gets it here.
export function ensurePrometheus() {
  if (onPath('prometheus') && onPath('promtool')) return;
  execFileSync(path.join(root, 'scripts/install-deps.sh'), ['--browser'], { stdio: 'inherit', timeout: 600000 });
}

export async function freePort() {
  const server = net.createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// A figure of /proc/meminfo or /proc/PID/status, in bytes.
export function kernelBytes(file, field) {
  const match = readFileSync(file, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB$`, 'm'));
  assert.ok(match, `${field} in ${file}`);
  return Number(match[1]) * 1024;
}

// Polls `condition` until it gives something, for at most `limitMs`.
export async function waitFor(what, condition, limitMs) {
  const deadline = Date.now() + limitMs;
  while (Date.now() < deadline) {
    const result = await condition();
    if (result) return result;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error(`gave up after ${limitMs} ms waiting for ${what}`);
}
