// What the tests that run Debian's Prometheus against the program share:
// the engine installed when missing, a free port for it, bounded waits,
// and the kernel's own figures to compare with.

import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync, writeFileSync } from 'node:fs';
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

// Debian's Prometheus with the configuration `config`, its files in
// `folder`, its HTTP API on a free loopback port.
export async function startPrometheus(config, folder) {
  const configFile = path.join(folder, 'prometheus.yml');
  writeFileSync(configFile, config);
  const port = await freePort();
  const child = spawn('prometheus', [`--config.file=${configFile}`, `--storage.tsdb.path=${path.join(folder, 'data')}`,
    `--web.listen-address=127.0.0.1:${port}`], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.setEncoding('utf8').on('data', (chunk) => { log += chunk; });
  const api = `http://127.0.0.1:${port}/api/v1`;
  return {
    api,
    get log() { return log; },
    get running() { return child.exitCode === null; },
    // The series an instant query gives; fails unless the query succeeds.
    async query(expression) {
      const answer = await (await fetch(`${api}/query?query=${encodeURIComponent(expression)}`)).json();
      assert.equal(answer.status, 'success', `${expression}: ${JSON.stringify(answer)}`);
      return answer.data.result;
    },
    async target(job) {
      const targets = await (await fetch(`${api}/targets`)).json();
      return targets.data.activeTargets.find((t) => t.labels.job === job);
    },
    async stop() {
      if (child.exitCode !== null) return;
      child.kill('SIGTERM');
      await once(child, 'exit');
    },
  };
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
