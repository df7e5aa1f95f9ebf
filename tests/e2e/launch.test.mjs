// How programs start under the display: the real program raises its
// open-files limit and says so before its address, each program's start-up
// line carries its own title, and the harness finds the address in any.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { ADDRESS_LINE, buildDir, launchBrowser, openScreen, startDemo, startProgram } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const program = path.join(buildDir, 'Velmark.app', 'Velmark_1');
const LIMIT_MS = 10000;

// Resolves once the program's standard error matches `pattern`, which may
// arrive after the address on standard output.
function stderrMatch(run, pattern) {
  return new Promise((resolve, reject) => {
    const check = () => {
      const match = run.stderr.match(pattern);
      if (!match) return;
      clearTimeout(timer);
      run.stderrStream.off('data', check);
      resolve(match);
    };
    const timer = setTimeout(() => {
      run.stderrStream.off('data', check);
      reject(new Error(`standard error never matched ${pattern}: ${run.stderr}`));
    }, LIMIT_MS);
    run.stderrStream.on('data', check);
    check();
  });
}

test('the program raises its open-files limit to the hard one, says so and serves its screen', async () => {
  const ownHard = Number(execFileSync('prlimit', ['--nofile', '--output', 'HARD', '--noheadings', '--pid', String(process.pid)], { encoding: 'utf8' }).trim());
  const hard = Number.isFinite(ownHard) ? Math.min(ownHard, 4096) : 4096;
  const velmark = await startProgram(program, [], { LANGUAGE: 'en' }, ['prlimit', `--nofile=64:${hard}`, '--']);
  const browser = await launchBrowser();
  try {
    await stderrMatch(velmark, new RegExp(`^Velmark open files: up to ${hard} \\(raised from 64\\)$`, 'm'));
    assert.match(velmark.lines.at(-1), /^Velmark screen: http:\/\/127\.0\.0\.1:\d+\/#token=[0-9a-f]{32}$/);
    const page = await openScreen(browser, velmark);
    await page.getByText(/^Free: .* of [1-9]\d*MB$/).waitFor({ timeout: LIMIT_MS });
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'launch-raised-limit.png') });
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
  }
  assert.equal(await velmark.stop(), 0, velmark.stderr);
});

test('a demo names its screen with its own title, and its address is found all the same', async () => {
  const help = execFileSync(path.join(buildDir, 'tests/e2e/velmark-display-demo'), ['--help'], { encoding: 'utf8' });
  assert.match(help, /^usage: velmark-display-demo \[OPTION\]\.\.\.\nServes the Display demo screen to web browsers/);
  const demo = await startDemo();
  const browser = await launchBrowser();
  try {
    assert.match(demo.lines.at(-1), /^Display demo screen: http:\/\/127\.0\.0\.1:\d+\/#token=/);
    assert.equal(demo.lines.at(-1).match(ADDRESS_LINE)[1], demo.address);
    const page = await openScreen(browser, demo);
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
  }
  assert.equal(await demo.stop(), 0, demo.stderr);
});
