// What live mode costs: the program's CPU time per second of wall time
// while a browser shows its process page, with --live SECONDS and without,
// each measured over the same span after a warm-up. Run by live-cost.sh
// inside a pid namespace of its own, so the processes listed are its own.
//
// usage: node live-cost.mjs SECONDS SPAN_SECONDS

import { launchBrowser, openScreen, startProgram } from '../../tests/e2e/harness.mjs';
import { cpuNs, processCount, programPath, sleep } from './common.mjs';

const [liveSeconds = '2', spanSeconds = '30'] = process.argv.slice(2);
const WARM_UP_MS = 5000;

async function cpuPerSecond(args) {
  const program = await startProgram(programPath, args, { LANGUAGE: 'en' });
  const browser = await launchBrowser();
  try {
    const page = await openScreen(browser, program);
    await page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await page.locator('[data-kind="table"] [data-kind="cell"]').first().waitFor({ timeout: 60000 });
    await sleep(WARM_UP_MS);
    const before = { cpu: cpuNs(program.pid), at: performance.now() };
    await sleep(Number(spanSeconds) * 1000);
    const after = { cpu: cpuNs(program.pid), at: performance.now() };
    return (after.cpu - before.cpu) / 1e6 / ((after.at - before.at) / 1000);
  } finally {
    await browser.close();
    await program.stop();
  }
}

const idle = await cpuPerSecond([]);
const live = await cpuPerSecond(['--live', liveSeconds]);
console.log(JSON.stringify({
  processes: processCount(),
  liveSeconds: Number(liveSeconds),
  spanSeconds: Number(spanSeconds),
  cpuMsPerSecondWithoutLive: Number(idle.toFixed(1)),
  cpuMsPerSecondLive: Number(live.toFixed(1)),
}));
