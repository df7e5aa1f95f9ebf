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
// Once the program is quiet, the page counts as done when it has painted
// every message and no new one came for this long.
const PAGE_QUIET_MS = 50;
// The live mode's interval, and how long its CPU is read for (several
// intervals, after one to let it start); 0 leaves the live figures out.
const LIVE_SECONDS = Number(process.env.VELMARK_BENCH_LIVE ?? 2);
const LIVE_WINDOW_SECONDS = 20;
// Peers' bursts: sampled this often, a burst ends after this long without CPU.
const PEER_SAMPLE_MS = 10;
const PEER_BURST_GAP_MS = 200;
const PEER_BURST_MIN_MS = 2;
const PEER_BUSY_MS = 1;

const figures = { processes: processCount(), repetitions: REPETITIONS };
const { program, browser, page } = await startAll();
try {
  // Taps are plain pointer events at the middle of what they press, found
  // before the measured window opens.
  const centreOf = async (locator) => {
    const box = await locator.boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const tab = (name) => page.getByRole('tab', { name, exact: true });
  const tapAt = (point) => () => page.mouse.click(point.x, point.y);

  const { execAt, printedAt } = program.startup;
  await page.goto(program.address);
  await page.locator('[data-kind="tabbar"]').waitFor();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  figures.startup = { execToAddressMs: printedAt - execAt, execToFirstScreenPaintedMs: performance.now() - execAt };
  await settled();
  figures.memory = { firstScreen: residentKiB(program.pid) };

  const memoryTab = await centreOf(tab('Memory'));
  const processesTab = await centreOf(tab('Processes'));
  await tapAt(processesTab)();
  await page.getByRole('button', { name: 'End process' }).waitFor();
  await settled();
  figures.memory.firstList = residentKiB(program.pid);
  const refresh = tapAt(await centreOf(page.getByRole('button', { name: 'Refresh' })));

  const switchToProcesses = async (options) => {
    await tapAt(memoryTab)();
    await settled();
    return measure(tapAt(processesTab), options);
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
if (LIVE_SECONDS) figures.live = await liveBesidePeers();
mkdirSync(path.dirname(outFile), { recursive: true });
writeFileSync(outFile, `${JSON.stringify(figures, null, 1)}\n`);

// Waits until none of the program's threads has woken or run for
// QUIET_POLLS polls of /proc (the page is not touched meanwhile), then until
// the page has painted every message it applied, `after` (a data-seq) the
// one it must have gone past.
async function settled(after = null) {
  await programQuiet(program.pid);
  await page.evaluate(([seq, quietMs]) => window.__perf.painted(seq, quietMs), [after, PAGE_QUIET_MS]);
}

async function programQuiet(pid) {
  // A thread busy on a CPU of its own may run on without being put on one
  // again, so its run time counts as well as its wake-ups.
  const activity = () => `${runCount(pid)} ${cpuNs(pid)}`;
  let last = activity();
  let quietPolls = 0;
  await waitUntil('the program to settle', () => {
    const now = activity();
    quietPolls = now === last ? quietPolls + 1 : 0;
    last = now;
    return quietPolls >= QUIET_POLLS;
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
  const probing = { on: probe };
  const probes = probe ? probeUntil(probing) : null;
  await settled(seqBefore);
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
// run meanwhile at a 1 s refresh, each in a terminal of its own, so that they
// see the same processes as the program did.
async function idleWithPeers() {
  const renderers = chromiumPids('renderer');
  const before = { cpu: cpuNs(program.pid), runs: runCount(program.pid), renderer: cpuNsOfAll(renderers) };
  const steady = residentKiB(program.pid);
  const peers = withPeers({ htop: ['-d', '10'], btop: 'update_ms = 1000\n' });
  await sleep(IDLE_SECONDS * 1000);
  const { htop, btop } = await peers;
  return {
    seconds: IDLE_SECONDS,
    programCpuMs: (cpuNs(program.pid) - before.cpu) / 1e6,
    programWakeups: runCount(program.pid) - before.runs,
    rendererCpuMs: (cpuNsOfAll(renderers) - before.renderer) / 1e6,
    programResidentKiB: steady.now,
    htop,
    btop,
  };
}

// The live mode: a program of its own started with --live, its process
// page shown in a browser of its own and left alone, beside htop and btop at
// their default refreshes (1.5 s and 2 s): CPU per second of each.
async function liveBesidePeers() {
  const live = await startAll(['--live', String(LIVE_SECONDS)]);
  try {
    await live.page.goto(live.program.address);
    await live.page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await live.page.getByRole('button', { name: 'End process' }).waitFor();
    await sleep(LIVE_SECONDS * 1000);
    const renderers = chromiumPids('renderer');
    const before = { cpu: cpuNs(live.program.pid), renderer: cpuNsOfAll(renderers) };
    const peers = withPeers({ htop: [], btop: '' });
    await sleep((PEER_SKIP_SECONDS + PEER_WINDOW_SECONDS) * 1000);
    const seconds = PEER_SKIP_SECONDS + PEER_WINDOW_SECONDS;
    const programCpuMs = (cpuNs(live.program.pid) - before.cpu) / 1e6;
    const rendererCpuMs = (cpuNsOfAll(renderers) - before.renderer) / 1e6;
    const { htop, btop } = await peers;
    return {
      intervalSeconds: LIVE_SECONDS,
      seconds,
      programCpuMsPerSecond: programCpuMs / seconds,
      rendererCpuMsPerSecond: rendererCpuMs / seconds,
      programResidentKiB: residentKiB(live.program.pid).now,
      htop,
      btop,
    };
  } finally {
    await live.browser.close();
    await live.program.stop();
  }
}

// htop with its arguments and btop with the text of its configuration file,
// at once, each in a terminal of its own with a home folder of its own.
async function withPeers({ htop, btop }) {
  const config = mkdtempSync(path.join(os.tmpdir(), 'velmark-peers-'));
  try {
    mkdirSync(path.join(config, 'btop'));
    writeFileSync(path.join(config, 'btop', 'btop.conf'), btop);
    const [htopFigures, btopFigures] = await Promise.all([peer('htop', htop, config), peer('btop', [], config)]);
    return { htop: htopFigures, btop: btopFigures };
  } finally {
    rmSync(config, { recursive: true, force: true });
  }
}

// A peer in a 120 x 40 pseudo-terminal (btop needs at least 80 x 24): over a
// window that starts PEER_SKIP_SECONDS after it did, its CPU, and its
// refreshes counted as the bursts of CPU it spends (read from /proc every
// PEER_SAMPLE_MS; a burst ends after PEER_BURST_GAP_MS without CPU), since
// a peer waits its interval after a refresh ends, not from when it began;
// and its memory.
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
    const bursts = await countBursts(pid, PEER_WINDOW_SECONDS * 1000);
    const memory = residentKiB(pid);
    return {
      windowSeconds: PEER_WINDOW_SECONDS,
      refreshes: bursts.count,
      cpuMs: bursts.cpuMs,
      cpuMsPerRefresh: bursts.count ? bursts.cpuMs / bursts.count : null,
      cpuMsPerSecond: bursts.cpuMs / PEER_WINDOW_SECONDS,
      secondsPerRefresh: bursts.count ? PEER_WINDOW_SECONDS / bursts.count : null,
      residentKiB: memory.now,
      peakKiB: memory.peak,
    };
  } finally {
    terminal.kill('SIGTERM');
  }
}

// The CPU a process spends over `windowMs` and the bursts it comes in: a
// sample is busy when the process ran for at least PEER_BUSY_MS of it (a
// terminal program's input polls run for microseconds), a burst ends after
// PEER_BURST_GAP_MS without a busy sample, and a refresh is a burst of at
// least PEER_BURST_MIN_MS.
async function countBursts(pid, windowMs) {
  const start = cpuNs(pid);
  const end = performance.now() + windowMs;
  let last = start;
  let burst = null;
  let count = 0;
  const close = () => {
    if (burst && burst.ns / 1e6 >= PEER_BURST_MIN_MS) count++;
    burst = null;
  };
  while (performance.now() < end) {
    await sleep(PEER_SAMPLE_MS);
    const now = cpuNs(pid);
    if ((now - last) / 1e6 >= PEER_BUSY_MS) {
      burst ??= { ns: 0 };
      burst.ns += now - last;
      burst.lastBusyAt = performance.now();
    } else if (burst && performance.now() - burst.lastBusyAt >= PEER_BURST_GAP_MS) {
      close();
    }
    last = now;
  }
  close();
  return { count, cpuMs: (last - start) / 1e6 };
}
