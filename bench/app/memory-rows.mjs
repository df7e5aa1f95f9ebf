// Resident memory of the program per process row: before any list, with the
// process page shown, and after a few refreshes, with a browser connected;
// and the program's CPU time per refresh, as memory work shows there too.
//
// usage: node bench/app/memory-rows.mjs [refreshes]
// Run with the population wanted already started (bench/app/run-all.sh).
// VELMARK_LAUNCHER runs the program through a wrapper, for example
// VELMARK_LAUNCHER="heaptrack -o /tmp/velmark" for a heap profile; the
// figures are then read from the program below the wrapper.

import { existsSync, readFileSync } from 'node:fs';
import { launchBrowser, startProgram } from '../../tests/e2e/harness.mjs';
import { cpuNs, descendants, processCount, programPath, residentKiB, sleep } from './common.mjs';

const refreshes = Number(process.argv[2] ?? 5);
const SETTLE_MS = 1500;
const WRAPPER_LIMIT_MS = 60000;
const launcher = (process.env.VELMARK_LAUNCHER ?? '').split(' ').filter(Boolean);

const browser = await launchBrowser();
const program = await startProgram(programPath, [], { LANGUAGE: 'en' }, launcher);
// The program itself: its first argument names it, the wrapper's does not.
const pid = launcher.length ? descendants(program.pid, /^[^\0]*Velmark_1\0/)[0] : program.pid;
try {
  const page = await (await browser.newContext({ viewport: { width: 400, height: 560 } })).newPage();
  await page.goto(program.address);
  await page.locator('[data-kind="tabbar"]').waitFor();
  await sleep(SETTLE_MS);
  const before = residentKiB(pid);

  await page.getByRole('tab', { name: 'Processes', exact: true }).click();
  await page.getByRole('button', { name: 'End process' }).waitFor();
  await sleep(SETTLE_MS);
  const rows = await page.locator('[data-kind="table"] [data-kind="label"]').count() / 4;
  const first = residentKiB(pid);
  const cpuBefore = cpuNs(pid);
  for (let i = 0; i < refreshes; i++) {
    await page.getByRole('button', { name: 'Refresh' }).click();
    await sleep(SETTLE_MS);
  }
  const refreshCpuMs = (cpuNs(pid) - cpuBefore) / 1e6 / refreshes;
  const steady = residentKiB(pid);
  const parts = residentParts(pid);
  const perRow = (kib) => ((kib - before.now) * 1024 / rows).toFixed(0);
  console.log(`processes on the machine: ${processCount()}, rows listed: ${rows}`);
  console.log(`before any list: VmRSS ${before.now} kB VmHWM ${before.peak} kB`);
  console.log(`first list: VmRSS ${first.now} kB VmHWM ${first.peak} kB`);
  console.log(`after ${refreshes} refreshes: VmRSS ${steady.now} kB VmHWM ${steady.peak} kB; ` +
              `per row over the start: steady ${perRow(steady.now)} B, peak ${perRow(steady.peak)} B`);
  console.log(`program CPU per refresh, with the browser's input and the sending: ${refreshCpuMs.toFixed(1)} ms`);
  console.log(`resident after the refreshes: malloc heap ${parts.heap} kB, other anonymous ${parts.anonymous} kB, ` +
              `files ${parts.files} kB`);
} finally {
  await browser.close();
  // Ended itself, so that a wrapper sees it exit and writes what it gathered.
  try {
    process.kill(pid, 'SIGTERM');
  } catch { /* it ended already; stop() reports how */ }
  for (let waited = 0; waited < WRAPPER_LIMIT_MS && existsSync(`/proc/${program.pid}`); waited += 100) await sleep(100);
  await program.stop();
}

// Resident KiB of the main heap, of the other anonymous mappings (thread
// stacks, large buffers mapped on their own) and of mapped files.
function residentParts(target) {
  const parts = { heap: 0, anonymous: 0, files: 0 };
  let part = 'anonymous';
  for (const line of readFileSync(`/proc/${target}/smaps`, 'utf8').split('\n')) {
    const mapping = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$/);
    if (mapping) part = mapping[1] === '[heap]' ? 'heap' : mapping[1].startsWith('/') ? 'files' : 'anonymous';
    const rss = line.match(/^Rss:\s+(\d+) kB/);
    if (rss) parts[part] += Number(rss[1]);
  }
  return parts;
}
