// Start-up, memory and idle CPU of the program in a real browser, and the
// memory of htop and btop at the same population, read the same way.
//
// usage: node bench/app/memory-idle-startup.mjs [idle-seconds]
// Run with the population wanted already started (bench/app/run-all.sh);
// htop and btop must be installed (apt-get install htop btop).

import { spawn } from 'node:child_process';
import { cpuNs, descendants, processCount, rendererPids, residentKiB, sleep, startAll } from './common.mjs';

const idleSeconds = Number(process.argv[2] ?? 60);
const PEER_SECONDS = 8;

console.log(`processes on the machine: ${processCount()}`);
const { program, browser, page } = await startAll();
try {
  const { execAt, printedAt } = program.startup;
  await page.goto(program.address);
  await page.locator('[data-kind="tabbar"]').waitFor();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const drawnAt = performance.now();
  console.log(`start-up: exec to address printed ${(printedAt - execAt).toFixed(0)} ms, ` +
              `to first screen painted ${(drawnAt - execAt).toFixed(0)} ms; page load to painted ${(drawnAt - printedAt).toFixed(0)} ms`);

  await page.getByRole('tab', { name: 'Processes', exact: true }).click();
  await page.getByRole('button', { name: 'End process' }).waitFor();
  await sleep(2000);
  // The list's size as its rows tell it: only those near the view are in the page.
  const shown = Number(await page.locator('[data-kind="table"] [data-kind="cell"]').first().getAttribute('aria-setsize'));
  const first = residentKiB(program.pid);
  for (let i = 0; i < 5; i++) {
    await page.getByRole('button', { name: 'Refresh' }).click();
    await sleep(1500);
  }
  await sleep(1000);
  const steady = residentKiB(program.pid);
  console.log(`Velmark_1 with ${shown} rows: after the first list VmHWM ${first.peak} kB VmRSS ${first.now} kB; ` +
              `after 5 refreshes VmHWM ${steady.peak} kB VmRSS ${steady.now} kB`);

  const renderers = rendererPids();
  const programBefore = cpuNs(program.pid);
  const tabBefore = renderers.reduce((sum, pid) => sum + cpuNs(pid), 0);
  await sleep(idleSeconds * 1000);
  const programIdle = (cpuNs(program.pid) - programBefore) / 1e6;
  const tabIdle = (renderers.reduce((sum, pid) => sum + cpuNs(pid), 0) - tabBefore) / 1e6;
  console.log(`idle ${idleSeconds} s, nothing touched: Velmark_1 ${programIdle.toFixed(2)} ms CPU, ` +
              `browser tab (${renderers.length} renderer processes) ${tabIdle.toFixed(1)} ms CPU`);
} finally {
  await browser.close();
  await program.stop();
}

for (const [name, args] of [['htop', ['-d', '10']], ['btop', []]]) {
  // Each peer draws into a terminal of its own, 120 x 40 (btop needs at
  // least 80 x 24), refreshing at its default interval (htop's is 1 s).
  const command = `stty cols 120 rows 40; ${[name, ...args].join(' ')}`;
  const peer = spawn('script', ['-qfc', command, '/dev/null'], {
    stdio: ['pipe', 'ignore', 'ignore'], env: { ...process.env, TERM: 'xterm-256color' },
  });
  await sleep(PEER_SECONDS * 1000);
  const [pid] = descendants(peer.pid, new RegExp(`^${name}\\0`));
  if (!pid) {
    console.log(`${name} did not keep running`);
    peer.kill('SIGTERM');
    continue;
  }
  const cpuMs = cpuNs(pid) / 1e6;
  const memory = residentKiB(pid);
  console.log(`${name} after ${PEER_SECONDS} s: VmHWM ${memory.peak} kB VmRSS ${memory.now} kB, CPU ${cpuMs.toFixed(0)} ms in all`);
  process.kill(pid, 'SIGTERM');
  peer.kill('SIGTERM');
}
