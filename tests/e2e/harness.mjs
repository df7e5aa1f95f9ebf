// Starts the demo program (or the real one) and the browser for the tests,
// and stops both.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { after, before } from 'node:test';
import net from 'node:net';
import { chromium } from 'playwright-core';

export const buildDir = process.env.VELMARK_BUILD_DIR ?? path.resolve(import.meta.dirname, '../../build-test');
const STARTUP_LIMIT_MS = 30000;

// The start-up line: what is served, named by each program its own way
// ("Velmark screen"), a colon, and the address to open to the line's end.
export const ADDRESS_LINE = /^[^:]+: (https?:\/\/\S+)$/;

// The demo prints what the toolkit saw, one line per callback; tests wait
// for those lines to know the input arrived.
// `program` is one of the demo programs built in tests/e2e.
export async function startDemo(extraArgs = [], program = 'velmark-display-demo') {
  return startProgram(path.join(buildDir, 'tests/e2e', program), extraArgs);
}

// Any program served by the display: it prints the address to open.
// `launcher` is a command that runs it, such as prlimit with its options.
export async function startProgram(programPath, extraArgs = [], env = {}, launcher = []) {
  const [command, ...args] = [...launcher, programPath, '--port', '0', ...extraArgs];
  const child = spawn(command, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=1', ...env },
  });
  const lines = [];
  const waiters = [];
  let stderr = '';
  let buffered = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    buffered += chunk;
    let newline;
    while ((newline = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, newline);
      buffered = buffered.slice(newline + 1);
      lines.push(line);
      for (const waiter of [...waiters]) waiter.check();
    }
  });
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => { stderr += chunk; });

  function waitForLine(pattern, timeoutMs = 10000, from = 0) {
    return new Promise((resolve, reject) => {
      const waiter = {
        seen: from,
        check() {
          for (; this.seen < lines.length; this.seen++) {
            const match = lines[this.seen].match(pattern);
            if (match) {
              clearTimeout(timer);
              waiters.splice(waiters.indexOf(waiter), 1);
              resolve(match);
              return;
            }
          }
        },
      };
      const timer = setTimeout(() => {
        waiters.splice(waiters.indexOf(waiter), 1);
        reject(new Error(`${path.basename(programPath)} never printed ${pattern}; it printed:\n${lines.join('\n')}\n${stderr}`));
      }, timeoutMs);
      waiters.push(waiter);
      waiter.check();
    });
  }

  const exited = once(child, 'exit');
  const [, address] = await Promise.race([
    waitForLine(ADDRESS_LINE, STARTUP_LIMIT_MS),
    exited.then(([code]) => { throw new Error(`${path.basename(programPath)} exited with ${code}: ${stderr}`); }),
  ]);
  const url = new URL(address);
  return {
    pid: child.pid,
    address,
    origin: url.origin,
    port: Number(url.port),
    // The address carries the secret in its fragment, which no browser sends.
    token: new URLSearchParams(url.hash.slice(1)).get('token'),
    lines,
    waitForLine,
    // Lines printed from now on only.
    nextLine(pattern, timeoutMs) {
      return waitForLine(pattern, timeoutMs, lines.length);
    },
    get stderr() { return stderr; },
    // For waiting on what the program logs: 'data' comes after `stderr` grew.
    stderrStream: child.stderr,
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      child.kill('SIGTERM');
      const [code] = await exited;
      return code;
    },
  };
}

// `extraArgs`: more Chromium switches, such as a certificate to accept.
export async function launchBrowser(extraArgs = []) {
  const executablePath = process.env.VELMARK_CHROMIUM || 'chromium';
  return chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', ...extraArgs],
  });
}

// A page that opened the printed address and has the screen drawn.
export async function openScreen(browser, demo) {
  const context = await browser.newContext({ viewport: { width: 400, height: 560 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await page.goto(demo.address);
  await page.locator('[data-kind="window"]').waitFor();
  page.problems = problems;
  return page;
}

// A demo program with a browser on its screen for one test file: started
// before its tests and, after them, checked to have reported no problem in
// the page and to have ended cleanly. `beforeBrowser` runs once the program
// is up, before any browser connects.
export function demoScreenForTests(program, { beforeBrowser } = {}) {
  const screen = {};
  before(async () => {
    screen.demo = await startDemo([], program);
    await beforeBrowser?.(screen.demo);
    screen.browser = await launchBrowser();
    screen.page = await openScreen(screen.browser, screen.demo);
  });
  after(async () => {
    assert.deepEqual(screen.page?.problems ?? [], []);
    await screen.browser?.close();
    assert.equal(await screen.demo?.stop(), 0, screen.demo?.stderr);
  });
  return screen;
}

// A port no one listens on just now, for a program that needs a fixed one.
export async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// Resolves once `condition()` holds, checked every 20 ms; fails naming
// `what` after `limitMs`. For what no signal announces (a server's own
// records, a socket closed by the other end).
export async function until(condition, what, limitMs = 20000) {
  const deadline = Date.now() + limitMs;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`never: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
