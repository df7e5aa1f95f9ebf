// Tap to screen on the process page: for "Refresh" and for the switch to the
// process tab, the time from the browser's click to the browser having
// applied and laid out the batch with the rebuilt list, its parts, its size,
// and the program's CPU time for the whole action.
//
// usage: node bench/app/tap-to-screen.mjs [repetitions]
// Run with the population wanted already started (bench/app/run-all.sh).

import { cpuNs, median, pageRecords, processCount, resetPageRecords, sleep, startAll } from './common.mjs';

const repetitions = Number(process.argv[2] ?? 10);
const QUIET_MS = 700;

const { program, browser, page } = await startAll();
try {
  await page.goto(program.address);
  await page.locator('[data-kind="window"]').waitFor();
  const tab = (name) => page.getByRole('tab', { name, exact: true });
  await tab('Processes').click();
  await page.getByRole('button', { name: 'End process' }).waitFor();
  await settle(page);

  const results = { refresh: [], tabSwitch: [] };
  for (let i = 0; i < repetitions; i++) {
    results.refresh.push(await measure(() => page.getByRole('button', { name: 'Refresh' }).click()));
    await tab('Memory').click();
    await settle(page);
    results.tabSwitch.push(await measure(() => tab('Processes').click()));
  }
  const labels = await page.locator('[data-kind="table"] [data-kind="label"]').count();
  const rows = await page.locator('[data-kind="table"] [data-kind="cell"]').first().getAttribute('aria-setsize');
  console.log(`processes on the machine: ${processCount()}, rows in the list: ${rows}, labels in the page: ${labels}`);
  for (const [name, samples] of Object.entries(results)) report(name, samples);
} finally {
  await browser.close();
  await program.stop();
}

// Waits until no message has come for QUIET_MS and every one was laid out;
// with `expectMessage`, until at least one has come.
async function settle(target, expectMessage = false) {
  for (;;) {
    await sleep(100);
    const quiet = await target.evaluate(([quietMs, expect]) => {
      const last = window.__perf.received.at(-1);
      if (!last) return !expect;
      return performance.now() - last.arrived > quietMs && window.__perf.received.every((r) => r.painted);
    }, [QUIET_MS, expectMessage]);
    if (quiet) return;
  }
}

async function measure(act) {
  await resetPageRecords(page);
  const cpuBefore = cpuNs(program.pid);
  await act();
  await settle(page, true);
  const programCpuMs = (cpuNs(program.pid) - cpuBefore) / 1e6;
  const { clicks, sent, received, placed } = await pageRecords(page);
  const click = clicks[0];
  const changes = received.filter((r) => r.type === 'changes');
  const largest = changes.reduce((a, b) => (b.bytes > a.bytes ? b : a));
  return {
    clickToSent: sent[0] - click,
    sentToArrived: largest.arrived - sent[0],
    apply: largest.applied - largest.started,
    layout: largest.laidOut - largest.applied,
    paint: largest.painted - largest.laidOut,
    clickToScreen: largest.laidOut - click,
    clickToPainted: largest.painted - click,
    // The list's rows in and near its view placed, and laid out.
    clickToAllPlaced: (placed.at(-1) ?? largest.laidOut) - click,
    bytes: largest.bytes,
    batches: changes.length,
    totalBytes: changes.reduce((sum, r) => sum + r.bytes, 0),
    programCpuMs,
  };
}

function report(name, samples) {
  const fields = Object.keys(samples[0]);
  console.log(`\n${name} (median of ${samples.length})`);
  for (const field of fields) {
    const value = median(samples.map((s) => s[field]));
    console.log(`  ${field}: ${Number.isInteger(value) ? value : value.toFixed(1)}`);
  }
}
