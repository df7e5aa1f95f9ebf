// The real program's process list with hundreds of rows: the rows in view
// show first, the others follow over the next frames, and in the end the
// page holds every row once, in order, however quickly refreshes come.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { buildDir, launchBrowser, openScreen, startProgram } from './harness.mjs';

const EXTRA_PROCESSES = 300;
const ROW_HEIGHT = 50;

const sleepers = [];
let program;
let browser;
let page;
before(async () => {
  for (let i = 0; i < EXTRA_PROCESSES; i++) sleepers.push(spawn('/bin/sleep', ['600'], { stdio: 'ignore' }));
  program = await startProgram(path.join(buildDir, 'Velmark.app', 'Velmark_1'), [], { LANGUAGE: 'en' });
  browser = await launchBrowser();
  page = await openScreen(browser, program);
});
after(async () => {
  for (const sleeper of sleepers) sleeper.kill('SIGKILL');
  await browser?.close();
  const status = await program?.stop();
  assert.deepEqual(page?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

// The list's rows and labels as the page holds them: the row count from
// the content's height, each label's top and text in document order.
function listInPage() {
  return page.evaluate((rowHeight) => {
    const content = document.querySelector('[data-kind="table"] .table-content');
    const labels = [...content.querySelectorAll(':scope > [data-kind="label"]')];
    return {
      rows: Math.round(parseFloat(content.style.height) / rowHeight),
      tops: labels.map((label) => parseFloat(label.style.top)),
      ids: labels.map((label) => label.dataset.id),
    };
  }, ROW_HEIGHT);
}

async function waitUntilEveryRowIsPlaced() {
  await page.waitForFunction((rowHeight) => {
    const content = document.querySelector('[data-kind="table"] .table-content');
    const rows = Math.round(parseFloat(content?.style.height) / rowHeight);
    return rows > 0 && content.querySelectorAll(':scope > [data-kind="label"]').length === 4 * rows;
  }, ROW_HEIGHT);
}

function assertEveryRowOnceInOrder({ rows, tops, ids }) {
  assert.ok(rows > EXTRA_PROCESSES, `${rows} rows`);
  assert.equal(tops.length, 4 * rows);
  assert.equal(new Set(ids).size, ids.length, 'no label twice');
  for (let row = 0; row < rows; row++) {
    const ofRow = tops.slice(4 * row, 4 * row + 4).map((top) => Math.floor(top / ROW_HEIGHT));
    assert.deepEqual(ofRow, [row, row, row, row], `labels of row ${row} in order`);
  }
}

describe('a long process list', () => {
  test('shows the rows in view first and holds every row in the end', async () => {
    await page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await page.getByRole('button', { name: 'End process' }).waitFor();
    await page.waitForFunction(() => document.querySelectorAll('[data-kind="table"] [data-kind="label"]').length > 0);
    const first = await listInPage();
    assert.ok(first.tops.includes(5), 'the first row is in the page');
    await waitUntilEveryRowIsPlaced();
    assertEveryRowOnceInOrder(await listInPage());
    // Until a row is chosen the end button is disabled, and looks it.
    const end = page.getByRole('button', { name: 'End process' });
    assert.equal(await end.isDisabled(), true);
    assert.equal(await end.evaluate((button) => getComputedStyle(button).opacity), '0.5');
  });

  test('refreshes in quick succession and a scroll to the end leave every row once', async () => {
    // Each refresh builds a new table: the next press comes as soon as its
    // table is in, while that table's far rows are still being placed.
    const refresh = page.getByRole('button', { name: 'Refresh' });
    const refreshed = async () => {
      const before = await page.locator('[data-kind="table"]').getAttribute('data-id');
      await refresh.click();
      await page.waitForFunction((old) => document.querySelector('[data-kind="table"]')?.dataset.id !== old, before);
    };
    await refreshed();
    await refreshed();
    await page.locator('[data-kind="table"] .table-scroller').evaluate((scroller) => { scroller.scrollTop = scroller.scrollHeight; });
    await refreshed();
    await waitUntilEveryRowIsPlaced();
    assertEveryRowOnceInOrder(await listInPage());
  });
});

