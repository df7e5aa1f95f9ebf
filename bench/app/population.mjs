// Everything measured of the running program at one population, in one go:
// start-up; per Refresh tap and per switch to the process tab, the program's
// and the browser renderer's CPU, tap to painted, how long pointer downs
// wait for the page, and the bytes sent; resident memory; a profile of the
// program over a series of refreshes; 30 s of idle with a browser connected;
// and, during that idle time, htop and btop at a 1 s refresh over a steady
// 10 s window. Writes the figures as JSON.
//
// usage: node bench/app/population.mjs OUT.json PERF.data
// Run with the population wanted already started (bench/app/population.sh).
// PERF.data holds raw stack copies of the program; keep it out of results.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  bytesSentBetween, bytesSentFrom, chromiumPids, cpuNs, cpuNsOfAll, descendants, processCount, residentKiB, runCount, sleep,
  startAll, takePageRecords, waitUntil,
} from './common.mjs';

const [outFile, perfData] = process.argv.slice(2);
if (!outFile || !perfData) throw new Error('usage: node bench/app/population.mjs OUT.json PERF.data');
const REPETITIONS = Number(process.env.VELMARK_BENCH_REPETITIONS ?? 5);
const PROBED = 3;
const PROFILED = 5;
const IDLE_SECONDS = 30;
const PEER_SKIP_SECONDS = 3;
const PEER_WINDOW_SECONDS = 10;
// The program counts as done once none of its threads has woken or run for
// this many polls of 50 ms: longer than a page transition (0.33 s on one
// timer, with nothing to do meanwhile), so that a tap never lands in one.
const QUIET_POLLS = 8;
// A spot in the page outside the device, where a pointer down reaches the
// page's handlers but no view.
const PROBE_AT = { x: 396, y: 556 };
const PROBE_GAP_MS = 20;

const figures = { processes: processCount(), repetitions: REPETITIONS };
const { program, browser, page } = await startAll();
try {
  const tab = (name) => page.getByRole('tab', { name, exact: true });
  const refresh = () => page.getByRole('button', { name: 'Refresh' }).click();

  const { execAt, printedAt } = program.startup;
  await page.goto(program.address);
  await page.locator('[data-kind="tabbar"]').waitFor();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  figures.startup = { execToAddressMs: printedAt - execAt, execToFirstScreenPaintedMs: performance.now() - execAt };
  await settled();
  figures.memory = { firstScreen: residentKiB(program.pid) };

  await tab('Processes').click();
  await page.getByRole('button', { name: 'End process' }).waitFor();
  await settled();
  figures.memory.firstList = residentKiB(program.pid);

  const switchToProcesses = async (options) => {
    await tab('Memory').click();
    await settled();
    return measure(() => tab('Processes').click(), options);
  };
  figures.refresh = [];
  figures.tabSwitch = [];
  for (let i = 0; i < REPETITIONS; i++) {
    figures.refresh.push(await measure(refresh));
    figures.tabSwitch.push(await switchToProcesses());
  }
  figures.memory.steady = residentKiB(program.pid);

  // Pointer downs elsewhere in the page while it takes in a result, in a
  // series of their own: each costs the page a little.
  figures.probedRefresh = [];
  figures.probedTabSwitch = [];
  for (let i = 0; i < PROBED; i++) {
    figures.probedRefresh.push(await measure(refresh, { probe: true }));
    figures.probedTabSwitch.push(await switchToProcesses({ probe: true }));
  }

  figures.profile = await profiled(refresh);
  figures.memory.peak = residentKiB(program.pid);
  figures.idleAndPeers = await idleWithPeers();
} finally {
  await browser.close();
  await program.stop();
}
mkdirSync(path.dirname(outFile), { recursive: true });
writeFileSync(outFile, `${JSON.stringify(figures, null, 1)}\n`);

// Waits until the program has stopped waking and the page has painted every
// message it applied, and stays so for a poll (the page may answer a placed
// list with its scroll position).
async function settled() {
  // A thread busy on a CPU of its own may run on without being put on one
  // again, so its run time counts as well as its wake-ups.
  const activity = () => `${runCount(program.pid)} ${cpuNs(program.pid)}`;
  let last = activity();
  let quietPolls = 0;
  let before = null;
  await waitUntil('the program and the page to settle', async () => {
    const now = activity();
    quietPolls = now === last ? quietPolls + 1 : 0;
    last = now;
    const seen = await page.evaluate(() => ({
      seq: document.body.dataset.seq,
      done: window.__perf.applied.every((entry) => entry.painted),
    }));
    const stable = seen.done && before?.done && seen.seq === before.seq;
    before = seen;
    return quietPolls >= QUIET_POLLS && stable;
  });
}

// One action from a settled screen until everything it caused is painted:
// CPU of the program, of the browser's renderers and of its compositor (the
// GPU process), bytes sent, and the page's times from the tap's pointer
// down. The answer to the tap is its largest message (a tab switch is
// followed by the end states of its transition); tap to painted ends with the
// frame after the answer, tap to all painted with the frame after the last.
async function measure(act, { probe = false } = {}) {
  await takePageRecords(page);
  const seqBefore = await page.evaluate(() => document.body.dataset.seq);
  const renderers = chromiumPids('renderer');
  const compositor = chromiumPids('gpu-process');
  const programBefore = cpuNs(program.pid);
  const rendererBefore = cpuNsOfAll(renderers);
  const compositorBefore = cpuNsOfAll(compositor);
  const bytesBefore = bytesSentFrom(program.port);
  await act();
  await waitUntil('a message after the tap', () =>
    page.evaluate((seq) => document.body.dataset.seq !== seq, seqBefore), { limitMs: 20000 });
  const probing = { on: probe };
  const probes = probe ? probeUntil(probing) : null;
  await settled();
  probing.on = false;
  await probes;
  const sample = {
    programCpuMs: (cpuNs(program.pid) - programBefore) / 1e6,
    rendererCpuMs: (cpuNsOfAll(renderers) - rendererBefore) / 1e6,
    compositorCpuMs: (cpuNsOfAll(compositor) - compositorBefore) / 1e6,
    bytes: bytesSentBetween(bytesBefore, bytesSentFrom(program.port)),
  };
  const { taps, probes: probed, received, applied, placed } = await takePageRecords(page);
  const tap = taps[0];
  const answer = applied[received.reduce((a, b) => (b.length > a.length ? b : a)).appliedIndex];
  sample.messages = applied.length;
  sample.tapWaitedMs = tap.waited;
  sample.tapToAppliedMs = answer.at - tap.at;
  sample.tapToPaintedMs = answer.painted - tap.at;
  sample.tapToAllPaintedMs = applied.at(-1).painted - tap.at;
  if (placed.length) sample.tapToAllPlacedMs = placed.at(-1) - tap.at;
  if (probe) sample.probeWaitedMs = probed.map((entry) => entry.waited);
  return sample;
}

async function probeUntil(probing) {
  while (probing.on) {
    await page.mouse.move(PROBE_AT.x, PROBE_AT.y);
    await page.mouse.down();
    await page.mouse.up();
    await sleep(PROBE_GAP_MS);
  }
}

// A series of refreshes under `perf record` with DWARF call graphs, all of
// the program's threads; the samples are folded by profile-split.py.
async function profiled(act) {
  rmSync(perfData, { force: true });
  const recorder = spawn('perf', ['record', '-q', '-F', '3000', '--call-graph', 'dwarf,16384',
    '-p', String(program.pid), '-o', perfData], { stdio: ['ignore', 'ignore', 'inherit'] });
  const exited = once(recorder, 'exit');
  await waitUntil('perf record to start', () => existsSync(perfData), { limitMs: 10000 });
  await sleep(500);
  const samples = [];
  for (let i = 0; i < PROFILED; i++) samples.push(await measure(act));
  recorder.kill('SIGINT');
  // perf writes its file on the interrupt and may then end by it.
  await waitUntil('perf record to write its file and end', () => recorder.exitCode !== null || recorder.signalCode !== null,
    { limitMs: 60000 });
  const [code, signal] = await exited;
  if (code !== 0 && signal !== 'SIGINT') throw new Error(`perf record ended with ${code ?? signal}`);
  return { refreshes: PROFILED, programCpuMs: samples.reduce((sum, s) => sum + s.programCpuMs, 0) };
}

// IDLE_SECONDS with the browser connected and nothing touched; htop and btop
// run meanwhile, each in a terminal of its own, so that they see the same
// processes as the program did.
async function idleWithPeers() {
  const renderers = chromiumPids('renderer');
  const before = { cpu: cpuNs(program.pid), runs: runCount(program.pid), renderer: cpuNsOfAll(renderers) };
  const steady = residentKiB(program.pid);
  const config = mkdtempSync(path.join(os.tmpdir(), 'velmark-peers-'));
  try {
    // btop refreshes every 2 s unless told; htop takes tenths of a second.
    mkdirSync(path.join(config, 'btop'));
    writeFileSync(path.join(config, 'btop', 'btop.conf'), 'update_ms = 1000\n');
    const peers = Promise.all([peer('htop', ['-d', '10'], config), peer('btop', [], config)]);
    await sleep(IDLE_SECONDS * 1000);
    const [htop, btop] = await peers;
    return {
      seconds: IDLE_SECONDS,
      programCpuMs: (cpuNs(program.pid) - before.cpu) / 1e6,
      programWakeups: runCount(program.pid) - before.runs,
      rendererCpuMs: (cpuNsOfAll(renderers) - before.renderer) / 1e6,
      programResidentKiB: steady.now,
      htop,
      btop,
    };
  } finally {
    rmSync(config, { recursive: true, force: true });
  }
}

// A peer in a 120 x 40 pseudo-terminal (btop needs at least 80 x 24), its
// own configuration kept apart from the user's: CPU per refresh over a
// window that starts PEER_SKIP_SECONDS after it did, and its memory.
async function peer(name, args, config) {
  const terminal = spawn('script', ['-qfc', `stty cols 120 rows 40; exec ${[name, ...args].join(' ')}`, '/dev/null'], {
    stdio: ['pipe', 'ignore', 'ignore'],
    env: { ...process.env, TERM: 'xterm-256color', HOME: config, XDG_CONFIG_HOME: config },
  });
  try {
    let pid;
    await waitUntil(`${name} to start`, () => ([pid] = descendants(terminal.pid, new RegExp(`^${name}\\0`))).length,
      { limitMs: 10000 });
    await sleep(PEER_SKIP_SECONDS * 1000);
    const before = cpuNs(pid);
    await sleep(PEER_WINDOW_SECONDS * 1000);
    const cpuMs = (cpuNs(pid) - before) / 1e6;
    const memory = residentKiB(pid);
    return {
      refreshSeconds: 1, windowSeconds: PEER_WINDOW_SECONDS, cpuMsPerRefresh: cpuMs / PEER_WINDOW_SECONDS,
      residentKiB: memory.now, peakKiB: memory.peak,
    };
  } finally {
    terminal.kill('SIGTERM');
  }
}
