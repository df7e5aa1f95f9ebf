// Live mode in a real browser: with --live the process list refreshes
// itself, and keeps the user's place: the chosen row stays chosen (and is
// announced so) with End enabled, the scroll position and the typed search
// text stay, and nothing is refreshed under an open dialog. The program
// runs in a pid namespace of this test's own, beside its children.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { launchBrowser, openScreen } from './harness.mjs';
import { rowReading } from './processlist.mjs';
import { startInPidNamespace } from './pidns.mjs';

const INTERVAL_S = 1;
const SCROLLED = 250;
const artifacts = path.join(import.meta.dirname, 'artifacts');
const unique = uniqueSuffix();
// Enough rows that the list scrolls; the chosen one sits in the middle.
const sleepers = Array.from({ length: 12 }, (_, i) => `vmklv${unique}${i.toString(16)}`);
const chosen = sleepers[6];
const newcomer = `vmkln${unique}a`;
const underDialog = `vmkln${unique}b`;
const app = copyApplication({});

let program;
let browser;
let page;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  program = await startInPidNamespace(app, [...sleepers, `+${newcomer}`, `+${underDialog}`],
    ['--live', String(INTERVAL_S)], { LANGUAGE: 'en' });
  browser = await launchBrowser();
  page = await openScreen(browser, program);
});
after(async () => {
  await browser?.close();
  const status = await program?.stop();
  app.remove();
  assert.deepEqual(page?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

const listed = () => page.locator('[data-kind="table"] [data-kind="label"]').allTextContents();
const waitListed = (name, shown, timeout) => page.waitForFunction(([wanted, yes]) =>
  [...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')].some((l) => l.textContent === wanted) === yes,
[name, shown], { timeout });

const cell = (row) => page.locator(`[data-kind="cell"][data-row="${row}"]`);
const scrollTop = () => page.locator('[data-kind="table"] .table-scroller').evaluate((s) => s.scrollTop);
const endButton = () => page.getByRole('button', { name: 'End process' });

describe('live mode', () => {
  test('a new process appears without a tap, and the chosen row, the scroll and the search text stay', async () => {
    // A tab tapped while a page moves in is refused, as a finger's would be:
    // tapped again until the process page is the one shown.
    const processes = page.getByRole('tab', { name: 'Processes', exact: true });
    for (let tap = 0; tap < 5 && (await processes.getAttribute('aria-selected')) !== 'true'; tap++) {
      await processes.click();
      await page.waitForFunction(() => document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.includes('Processes'),
        null, { timeout: 2000 }).catch(() => {});
    }
    // The list is built only near its view, and in memory order the chosen
    // row may lie below it: any of the children's rows says the list is in.
    await page.waitForFunction((prefix) => [...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')]
      .some((l) => l.textContent.startsWith(prefix)), `vmklv${unique}`, { timeout: 10000 });
    // Name order keeps the rows where they are from one refresh to the next.
    await page.getByRole('radio', { name: 'Name' }).click();
    await page.waitForFunction(() => document.querySelector('[data-kind="table"] [data-kind="label"]')?.textContent === 'pidns.sh', null, { timeout: 5000 });
    // Scrolled down far enough that the chosen row is in view, and built.
    await page.locator('[data-kind="table"] .table-scroller').evaluate((s, top) => { s.scrollTop = top; }, SCROLLED);
    const row = await rowReading(page, chosen);
    await cell(row).click();
    await page.waitForFunction((at) => document.querySelector(`[data-kind="cell"][data-row="${at}"]`)?.getAttribute('aria-selected') === 'true', row, { timeout: 5000 });
    const search = page.getByRole('searchbox');
    await search.fill('vmk');

    program.startNextChild();
    await waitListed(newcomer, true, 4000 * INTERVAL_S);
    await page.screenshot({ path: path.join(artifacts, 'live-refreshed.png') });

    const rowNow = await rowReading(page, chosen);
    assert.equal(await cell(rowNow).getAttribute('aria-selected'), 'true', 'the chosen row is still chosen');
    assert.equal(await page.locator('[data-kind="cell"][aria-selected="true"]').count(), 1);
    assert.equal(await endButton().isEnabled(), true, 'End stays enabled');
    assert.equal(await scrollTop(), SCROLLED, 'the scroll position stays');
    assert.equal(await search.inputValue(), 'vmk', 'the typed search text stays');
  });

  test('an open dialog sees no refresh under it across two intervals', async () => {
    await endButton().click();
    const sheet = page.getByRole('alertdialog').filter({ hasText: 'End the selected process?' });
    await sheet.getByRole('button', { name: 'Cancel' }).waitFor({ timeout: 5000 });
    program.startNextChild();
    await page.waitForTimeout(2500 * INTERVAL_S);
    assert.ok(!(await listed()).includes(underDialog), 'no refresh while the sheet is open');
    await sheet.getByRole('button', { name: 'Cancel' }).click();
    await waitListed(underDialog, true, 3000 * INTERVAL_S);
    assert.equal(await endButton().isEnabled(), true, 'the choice survived the dialog and the refresh');
  });
});
