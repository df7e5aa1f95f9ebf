// What the whole-program measurements share: the program and a browser with
// timing hooks, and readings of a process's CPU time and memory from /proc.

import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser, startProgram } from '../../tests/e2e/harness.mjs';

export const root = path.resolve(import.meta.dirname, '../..');
export const buildDir = process.env.VELMARK_BENCH_BUILD ?? path.join(root, 'build-rel');
export const programPath = path.join(buildDir, 'Velmark.app', 'Velmark_1');

// Nanoseconds the process (all its threads) has run on a CPU.
export function cpuNs(pid) {
  let total = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
  }
  return total;
}

// Peak and current resident size in KiB.
export function residentKiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]);
  return { peak: field('VmHWM'), now: field('VmRSS') };
}

export function processCount() {
  return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).length;
}

// The processes below `ancestorPid` whose command line matches `pattern`.
export function descendants(ancestorPid, pattern) {
  const parentOf = (pid) => Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
  const below = (pid) => {
    for (let p = pid; p > 1; p = parentOf(p)) if (p === ancestorPid) return true;
    return false;
  };
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (pattern.test(readFileSync(`/proc/${name}/cmdline`, 'utf8')) && below(Number(name))) pids.push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  return pids;
}

// Chromium's renderer processes of the browser this script launched.
export const rendererPids = () => descendants(process.pid, /--type=renderer/);

// Records, in the page, the user's clicks, every message sent to and received
// from the display, when each received message was applied, and when the
// following frame had its style and layout done and had been painted.
function installPageHooks() {
  const perf = (window.__perf = { clicks: [], sent: [], received: [], placed: [] });
  window.addEventListener('click', (event) => perf.clicks.push(event.timeStamp), true);
  // A list places the rows in and near its view when a message or a
  // scroll moves it; this marks each such placement laid out.
  document.addEventListener('velmark-placed', () => {
    requestAnimationFrame(() => {
      document.body.getBoundingClientRect();
      perf.placed.push(performance.now());
    });
  });
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (data) {
    perf.sent.push(performance.now());
    return send.call(this, data);
  };
  const addEventListener = WebSocket.prototype.addEventListener;
  WebSocket.prototype.addEventListener = function (type, listener, options) {
    if (type !== 'message') return addEventListener.call(this, type, listener, options);
    const timed = (event) => {
      const entry = { arrived: event.timeStamp, started: performance.now(), chars: event.data.length, data: event.data };
      listener(event);
      entry.applied = performance.now();
      perf.received.push(entry);
      requestAnimationFrame(() => {
        document.body.getBoundingClientRect();
        document.getElementById('screen').offsetHeight;
        entry.laidOut = performance.now();
        // The next frame begins once this one has been painted.
        requestAnimationFrame(() => { entry.painted = performance.now(); });
      });
    };
    return addEventListener.call(this, type, timed, options);
  };
}

// The browser first, so that the program's start-up is timed alone.
export async function startAll() {
  const browser = await launchBrowser();
  const execAt = performance.now();
  const program = await startProgram(programPath, [], { LANGUAGE: 'en' });
  program.startup = { execAt, printedAt: performance.now() };
  const context = await browser.newContext({ viewport: { width: 400, height: 560 } });
  await context.addInitScript(installPageHooks);
  const page = await context.newPage();
  return { program, browser, page };
}

// The page's records from `from` on, with each message's size in UTF-8 bytes
// (counted here, not in the page, so counting costs the page nothing).
export async function pageRecords(page) {
  return page.evaluate(() => {
    const { clicks, sent, received, placed } = window.__perf;
    const encoder = new TextEncoder();
    return {
      clicks: [...clicks],
      sent: [...sent],
      placed: [...placed],
      received: received.map(({ data, ...rest }) => ({ ...rest, bytes: encoder.encode(data).length, type: JSON.parse(data).type })),
    };
  });
}

export async function resetPageRecords(page) {
  await page.evaluate(() => {
    window.__perf.clicks.length = 0;
    window.__perf.sent.length = 0;
    window.__perf.received.length = 0;
    window.__perf.placed.length = 0;
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
