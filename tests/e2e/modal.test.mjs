// The real program with the "End the selected process?" sheet open: input
// for the page under it, from a second browser or from the page's own
// script, changes nothing, and the confirmation ends the process that was
// chosen and no other. It runs from a copy of its application directory
// whose lists name only processes the test starts.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
// Two names sharing a prefix that a search lists alone.
const prefix = `vmkmod${uniqueSuffix()}`;
const names = { chosen: `${prefix}a`, other: `${prefix}b` };
const WAIT_MS = 10000;

// The bystander is white-listed too: were the wrong row ended, the
// program would refuse rather than end it.
const app = copyApplication({ white: [names.other] });
const children = {};

let program;
let browser;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  children.chosen = app.startChild(names.chosen);
  children.other = app.startChild(names.other);
  // The toolkit logs each input it refuses: the test's sign that the
  // program has taken the input and turned it down.
  program = await startProgram(app.program, [], { LANGUAGE: 'en', VELMARK_TOOLKIT_DEBUG: '1' });
  browser = await launchBrowser();
});
after(async () => {
  for (const child of Object.values(children)) child.kill('SIGKILL');
  await browser?.close();
  const status = await program?.stop();
  app.remove();
  assert.equal(status, 0, program?.stderr);
});

const listLabels = (page) => page.locator('[data-kind="table"] [data-kind="label"]');

// The names in the process list, in row order: each row's first label.
function listedNames(page) {
  return listLabels(page).evaluateAll((labels) => labels
    .filter((l) => l.style.left === '20px' && (parseFloat(l.style.top) - 5) % 50 === 0)
    .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top))
    .map((l) => l.textContent));
}

// The program's objects behind the rows: a rebuilt list has new ones.
function cellIds(page) {
  return page.locator('[data-kind="cell"]').evaluateAll((cells) => cells.map((c) => c.dataset.id).sort());
}

const refusals = () => (program.stderr.match(/refused: behind the dialog shown/g) ?? []).length;

// Waits until the program's log holds `count` refusals of input behind the
// dialog, or the first browser's list changed (the fault this test is
// about, which the assertions after it then name).
async function refusedOrChanged(page, count) {
  let onLog;
  let timer;
  const refused = new Promise((resolve) => {
    onLog = () => { if (refusals() >= count) resolve(); };
    program.stderrStream.on('data', onLog);
    onLog();
  });
  // A list that never changes leaves the wait to the other two.
  const changed = page.waitForFunction(() => window.listChanges > 0, null, { timeout: WAIT_MS }).catch(() => new Promise(() => {}));
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`the program logged ${refusals()} of ${count} refusals:\n${program.stderr}`)), WAIT_MS);
  });
  try {
    await Promise.race([refused, changed, late]);
  } finally {
    clearTimeout(timer);
    program.stderrStream.off('data', onLog);
  }
}

test('with the kill confirmation open, input for the page below does nothing and the chosen process is ended', async () => {
  const first = await openScreen(browser, program);
  await first.getByRole('tab', { name: 'Processes', exact: true }).click();
  const search = first.getByRole('searchbox');
  await search.fill(prefix);
  await search.press('Enter');
  await first.waitForFunction((wanted) => {
    const shown = [...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')]
      .filter((l) => l.style.left === '20px' && (parseFloat(l.style.top) - 5) % 50 === 0)
      .map((l) => l.textContent).sort();
    return JSON.stringify(shown) === JSON.stringify(wanted);
  }, [names.chosen, names.other].sort(), { timeout: WAIT_MS });

  const row = (await listedNames(first)).indexOf(names.chosen);
  await first.locator(`[data-kind="cell"][data-row="${row}"]`).click();
  const end = first.getByRole('button', { name: 'End process' });
  await first.waitForFunction(() => ![...document.querySelectorAll('button')]
    .find((b) => b.textContent === 'End process')?.disabled, null, { timeout: WAIT_MS });
  await end.click();
  const confirmation = first.getByRole('alertdialog').filter({ hasText: 'End the selected process?' });
  await confirmation.getByRole('button', { name: 'OK' }).waitFor({ timeout: WAIT_MS });
  await confirmation.evaluate((element) => Promise.all(element.getAnimations({ subtree: true }).map((a) => a.finished)));

  // What the first browser shows with the sheet open, and a watch on its list.
  const namesBefore = await listedNames(first);
  const idsBefore = await cellIds(first);
  const seqBefore = await first.evaluate(() => document.body.dataset.seq);
  await first.evaluate(() => {
    window.listChanges = 0;
    const list = document.querySelector('[data-kind="table"]');
    new MutationObserver((records) => { window.listChanges += records.length; })
      .observe(list, { subtree: true, childList: true, characterData: true, attributes: true });
  });

  // The second browser sees the same sheet; its sort control and Refresh
  // button lie under it. A click on them arrives as the browser sends it.
  const second = await openScreen(browser, program);
  await second.getByRole('alertdialog').filter({ hasText: 'End the selected process?' }).waitFor({ timeout: WAIT_MS });
  const otherSort = second.getByRole('radio', { checked: false }).first();
  await otherSort.dispatchEvent('click');
  await second.getByRole('button', { name: 'Refresh' }).dispatchEvent('click');
  await refusedOrChanged(first, 2);
  // The first browser's own page script taps the sort control too.
  await first.evaluate(() => document.querySelector('[role="radio"][aria-checked="false"]').click());
  await refusedOrChanged(first, 3);
  await first.screenshot({ path: path.join(artifacts, 'modal-sheet-after-refused-taps.png') });

  // A browser that connects now gets the program's screen as it stands:
  // the same rows, the same objects behind them, the sheet still open.
  const third = await openScreen(browser, program);
  await third.getByRole('alertdialog').filter({ hasText: 'End the selected process?' }).waitFor({ timeout: WAIT_MS });
  assert.deepEqual(await listedNames(third), namesBefore);
  assert.deepEqual(await cellIds(third), idsBefore);
  assert.deepEqual(await listedNames(first), namesBefore);
  assert.equal(await first.evaluate(() => window.listChanges), 0, 'the first browser\'s list did not change');
  assert.equal(await first.evaluate(() => document.body.dataset.seq), seqBefore, 'no change was sent for the refused input');
  assert.equal(refusals(), 3, program.stderr);
  await third.context().close();

  await confirmation.getByRole('button', { name: 'OK' }).click();
  const [, signal] = await children.chosen.ended;
  assert.equal(signal, 'SIGKILL');
  delete children.chosen;
  await first.waitForFunction((gone) => ![...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')]
    .some((l) => l.textContent === gone), names.chosen, { timeout: WAIT_MS });
  assert.equal(children.other.exitCode, null, 'the other child still runs');
  assert.equal(children.other.signalCode, null);
  assert.deepEqual(first.problems, []);
  assert.deepEqual(second.problems, []);
  await first.context().close();
  await second.context().close();
});
