// What the whole-program measurements share: the program and a browser with
// timing hooks, and readings of a process's CPU time, wake-ups, memory and
// bytes sent, all taken from outside the program (/proc, the socket table).

import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser, startProgram } from '../../tests/e2e/harness.mjs';

export const root = path.resolve(import.meta.dirname, '../..');
export const buildDir = process.env.VELMARK_BENCH_BUILD ?? path.join(root, 'build-rel');
export const programPath = path.join(buildDir, 'Velmark.app', 'Velmark_1');

// Sums one field of /proc/PID/task/*/schedstat over the process's threads:
// field 0 is the nanoseconds run on a CPU, field 2 the number of times a
// thread was put on a CPU (each wake-up counts once).
function schedstatSum(pid, field) {
  let total = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[field]);
    } catch { /* the thread ended meanwhile */ }
  }
  return total;
}

export const cpuNs = (pid) => schedstatSum(pid, 0);
export const runCount = (pid) => schedstatSum(pid, 2);
export const cpuNsOfAll = (pids) => pids.reduce((sum, pid) => sum + cpuNs(pid), 0);

// Peak and current resident size in KiB.
export function residentKiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]);
  return { peak: field('VmHWM'), now: field('VmRSS') };
}

export function processCount() {
  return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).length;
}

// The processes whose command line matches `pattern`.
function processesMatching(pattern) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (pattern.test(readFileSync(`/proc/${name}/cmdline`, 'utf8'))) pids.push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  return pids;
}

// The processes below `ancestorPid` whose command line matches `pattern`.
export function descendants(ancestorPid, pattern) {
  const parentOf = (pid) => Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
  const below = (pid) => {
    for (let p = pid; p > 1; p = parentOf(p)) if (p === ancestorPid) return true;
    return false;
  };
  return processesMatching(pattern).filter((pid) => {
    try {
      return below(pid);
    } catch {
      return false;
    }
  });
}

// Chromium's processes of one type (renderer, gpu-process). Chromium's
// launcher leaves its browser process to init, so they are not found below
// this script: population.sh runs it in a pid namespace of its own, where
// this script's browser is the only one. (Chromium rewrites its processes'
// command lines with spaces between the arguments.)
export const chromiumPids = (type) => processesMatching(new RegExp(`--type=${type}[\\s\\0]`));

// Bytes the program has sent on each of its established TCP connections, by
// the peer's address (the kernel's tcp_info counter, so WebSocket framing
// included, and nothing the page or the program has to count).
export function bytesSentFrom(port) {
  const table = execFileSync('ss', ['-tinH', 'state', 'established', `( sport = :${port} )`], { encoding: 'utf8' });
  // Each connection is a line "Recv-Q Send-Q local peer" and a line of its
  // figures below it.
  const sent = new Map();
  let peer = null;
  for (const line of table.split('\n')) {
    const bytes = line.match(/bytes_sent:(\d+)/);
    if (/^\S/.test(line)) peer = line.trim().split(/\s+/)[3];
    else if (peer && bytes) sent.set(peer, Number(bytes[1]));
  }
  return sent;
}

// What was sent between two readings of bytesSentFrom: a connection that
// closed meanwhile (a page's file fetched over HTTP) takes nothing back.
export function bytesSentBetween(before, after) {
  let bytes = 0;
  for (const [peer, now] of after) bytes += now - (before.get(peer) ?? 0);
  return bytes;
}

// Records in the page, from the client's own signals only: how long each
// pointer down waited before the page's first handler ran (taps on the
// screen apart from probes elsewhere in the page), the length of each
// message that came and which applied message it became, each message the
// client applied (it sets body's data-seq after applying one) and when the
// second frame after it began (so the first was painted), and when a list
// had placed the rows in its view.
function installPageHooks() {
  const perf = (window.__perf = { taps: [], probes: [], received: [], applied: [], placed: [], onChange: () => {} });
  // Listening first, before the client's own listener, from the socket's
  // construction on, however the client listens.
  window.WebSocket = class extends WebSocket {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', (event) => {
        perf.received.push({ length: event.data.length ?? event.data.size, appliedIndex: perf.applied.length });
      });
    }
  };
  window.addEventListener('pointerdown', (event) => {
    const entry = { at: event.timeStamp, waited: performance.now() - event.timeStamp };
    (event.target.closest?.('#screen') ? perf.taps : perf.probes).push(entry);
  }, true);
  new MutationObserver(() => {
    const entry = { at: performance.now() };
    perf.applied.push(entry);
    perf.onChange();
    requestAnimationFrame(() => requestAnimationFrame(() => {
      entry.painted = performance.now();
      perf.onChange();
    }));
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-seq'] });
  document.addEventListener('velmark-placed', () => {
    requestAnimationFrame(() => requestAnimationFrame(() => perf.placed.push(performance.now())));
  });
  // Resolves once a message after `seq` (unless null) was applied, every applied message
  // was painted and `quietMs` passed with no new one. The harness awaits
  // this once per action and the page checks only when a message is
  // applied or painted, so that nothing polls the page while it works.
  perf.painted = (seq, quietMs) => new Promise((resolve) => {
    let timer = null;
    perf.onChange = () => {
      clearTimeout(timer);
      if ((seq !== null && document.body.dataset.seq === seq) || !perf.applied.every((entry) => entry.painted)) return;
      timer = setTimeout(() => {
        perf.onChange = () => {};
        resolve(document.body.dataset.seq);
      }, quietMs);
    };
    perf.onChange();
  });
}

// The browser first, so that the program's start-up is timed alone.
export async function startAll(programArgs = []) {
  const browser = await launchBrowser();
  const execAt = performance.now();
  const program = await startProgram(programPath, programArgs, { LANGUAGE: 'en' });
  program.startup = { execAt, printedAt: performance.now() };
  const context = await browser.newContext({ viewport: { width: 400, height: 560 } });
  await context.addInitScript(installPageHooks);
  const page = await context.newPage();
  return { program, browser, page };
}

export async function takePageRecords(page) {
  return page.evaluate(() => {
    const { painted, onChange, ...records } = window.__perf;
    const perf = window.__perf;
    for (const name of ['taps', 'probes', 'received', 'applied', 'placed']) perf[name] = [];
    return records;
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `ready` every `everyMs` until it holds; fails after `limitMs` with
// `what`, so that a hang ends the run with a message.
export async function waitUntil(what, ready, { everyMs = 50, limitMs = 30000 } = {}) {
  const deadline = performance.now() + limitMs;
  while (!(await ready())) {
    if (performance.now() > deadline) throw new Error(`gave up after ${limitMs} ms waiting for ${what}`);
    await sleep(everyMs);
  }
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
