// While the program ends a process or cleans, it goes on serving everyone:
// a second browser's taps and plain requests are answered within 250 ms,
// and every screen shows that it works, and tells a screen reader so, until
// the result is on screen. The
// program runs in a pid namespace of this test's own, beside its children.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { launchBrowser, openScreen } from './harness.mjs';
import { rowReading } from './processlist.mjs';
import { runs, startInPidNamespace } from './pidns.mjs';

const ANSWER_LIMIT_MS = 250;
const artifacts = path.join(import.meta.dirname, 'artifacts');
const unique = uniqueSuffix();
const victim = `vmkend${unique}`;
const bystander = `vmkbys${unique}`;
const cleaned = `vmkcln${unique}`;
const app = copyApplication({ black: [cleaned] });

let program;
let browser;
let page;
let second;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  program = await startInPidNamespace(app, [victim, bystander, cleaned], [], { LANGUAGE: 'en' });
  browser = await launchBrowser();
  page = await openScreen(browser, program);
  second = await openScreen(browser, program);
});
after(async () => {
  await browser?.close();
  const status = await program?.stop();
  app.remove();
  assert.deepEqual(page?.problems ?? [], []);
  assert.deepEqual(second?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

const overlay = (on, text) => on.getByRole('img', { name: text, exact: true });

// What the screen reader's status line says.
const announced = (on) => on.locator('#announcements').textContent();

const cellOf = (on, row) => on.locator(`[data-kind="cell"][data-row="${row}"]`);

// Plain requests to the server, one after another until `stop` is set;
// resolves to the slowest answer's time.
async function slowestAnswer(stop) {
  let slowest = 0;
  // The first request goes out at once, whatever the test does meanwhile.
  await null;
  while (!stop.done) {
    const start = performance.now();
    const response = await fetch(`${program.origin}/`, { signal: AbortSignal.timeout(5000) });
    await response.arrayBuffer();
    slowest = Math.max(slowest, performance.now() - start);
  }
  return slowest;
}

// How long `tap` on `on` takes to show its answer (`answered` holds in its page).
async function tapAnswerTime(on, tap, answered, argument) {
  const start = performance.now();
  await tap();
  await on.waitForFunction(answered, argument, { timeout: 5000 });
  return performance.now() - start;
}

describe('the program works while it ends a process and while it cleans', () => {
  test('ending a process: the overlay shows, the second browser is answered, the process ends', async () => {
    await page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await page.waitForFunction((name) => [...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')].some((l) => l.textContent === name), victim, { timeout: 10000 });
    await cellOf(page, await rowReading(page, victim)).click();
    await page.getByRole('button', { name: 'End process' }).click();
    const sheet = page.getByRole('alertdialog').filter({ hasText: 'End the selected process?' });
    await sheet.getByRole('button', { name: 'OK' }).waitFor({ timeout: 5000 });

    const requests = { done: false };
    await sheet.getByRole('button', { name: 'OK' }).click();
    const slowest = slowestAnswer(requests);
    await overlay(page, 'Ending…').waitFor({ timeout: 2000 });
    await overlay(second, 'Ending…').waitFor({ timeout: 2000 });
    assert.equal(await announced(second), 'Ending…', 'a screen reader is told');
    await page.screenshot({ path: path.join(artifacts, 'working-kill.png') });

    const row = await rowReading(second, bystander);
    const tapTime = await tapAnswerTime(second, () => cellOf(second, row).click(),
      (at) => document.querySelector(`[data-kind="cell"][data-row="${at}"]`)?.getAttribute('aria-selected') === 'true', row);
    assert.ok(await overlay(second, 'Ending…').isVisible(), 'the tap was answered while the program waited');
    assert.ok(tapTime < ANSWER_LIMIT_MS, `a tap during the kill took ${tapTime.toFixed(0)} ms`);

    await overlay(page, 'Ending…').waitFor({ state: 'detached', timeout: 5000 });
    assert.equal(await announced(page), '', 'the status line empties when the overlay goes');
    requests.done = true;
    const slowestMs = await slowest;
    assert.ok(slowestMs < ANSWER_LIMIT_MS, `the slowest request during the kill took ${slowestMs.toFixed(0)} ms`);
    assert.equal(runs(victim), false, 'the chosen process ended');
    assert.equal(runs(bystander), true);
    const listed = await page.locator('[data-kind="table"] [data-kind="label"]').allTextContents();
    assert.ok(!listed.includes(victim) && listed.includes(bystander), `the list after the kill: ${listed}`);
  });

  test('cleaning: the overlay shows, the second browser is answered, the black-listed process ends', async () => {
    await page.getByRole('tab', { name: 'Memory', exact: true }).click();
    await page.getByRole('button', { name: 'One-tap clean' }).click();
    const sheet = page.getByRole('alertdialog');
    await sheet.getByRole('button', { name: 'OK' }).waitFor({ timeout: 5000 });

    const requests = { done: false };
    await sheet.getByRole('button', { name: 'OK' }).click();
    const slowest = slowestAnswer(requests);
    await overlay(second, 'Cleaning…').waitFor({ timeout: 2000 });
    await page.screenshot({ path: path.join(artifacts, 'working-clean.png') });

    const tab = second.getByRole('tab', { name: 'Processes', exact: true });
    const tapTime = await tapAnswerTime(second, () => tab.click(),
      () => document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.includes('Processes'));
    assert.ok(await overlay(second, 'Cleaning…').isVisible(), 'the tap was answered while the program worked');
    assert.ok(tapTime < ANSWER_LIMIT_MS, `a tap during the clean took ${tapTime.toFixed(0)} ms`);

    const result = page.getByRole('alertdialog');
    await result.waitFor({ timeout: 10000 });
    assert.equal(await overlay(page, 'Cleaning…').count(), 0, 'the overlay goes when the result shows');
    requests.done = true;
    const slowestMs = await slowest;
    assert.ok(slowestMs < ANSWER_LIMIT_MS, `the slowest request during the clean took ${slowestMs.toFixed(0)} ms`);
    assert.equal(runs(cleaned), false, 'the black-listed process ended');
    assert.equal(runs(bystander), true);
    await result.getByRole('button').last().click();
  });
});
