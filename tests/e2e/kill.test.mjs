// Ending a process in a real browser with the real program: the process of
// the chosen row is the one ended, never another of the same name, and one
// that ended while the confirmation was open is reported, not replaced.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const unique = uniqueSuffix();
// A short name the kernel keeps whole (at most 15 bytes), shared by the
// children this test tells apart by their ids.
const twinName = `vmktwin${unique}`;

// Lists that name no process at all: nothing is black- or white-listed.
const app = copyApplication({});
const children = [];
function startChild(name) {
  const child = app.startChild(name);
  children.push(child);
  return child;
}

const running = (child) => child.exitCode === null && child.signalCode === null;

let program;
let browser;
let page;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  program = await startProgram(app.program, [], { LANGUAGE: 'en' });
  browser = await launchBrowser();
  page = await openScreen(browser, program);
});
after(async () => {
  for (const child of children) child.kill('SIGKILL');
  await browser?.close();
  const status = await program?.stop();
  app.remove();
  assert.deepEqual(page?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

const shot = async (locator, name) => {
  // Sheets slide in and alerts pop: wait until they stand still.
  await locator.evaluate((element) => Promise.all(element.getAnimations({ subtree: true }).map((a) => a.finished)));
  await page.screenshot({ path: path.join(artifacts, `kill-${name}.png`) });
};
const dialog = () => page.getByRole('alertdialog');
const endButton = () => page.getByRole('button', { name: 'End process' });

// Lists the processes named `name` and waits until exactly `pids` show.
async function searchShowing(name, pids) {
  await page.getByRole('button', { name: 'Refresh' }).click();
  const search = page.getByRole('searchbox');
  await search.fill(name);
  await search.press('Enter');
  await page.waitForFunction((wanted) => {
    const shown = [...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')]
      .map((l) => l.textContent.match(/^ID:(\d+) /)?.[1]).filter(Boolean).sort();
    return JSON.stringify(shown) === JSON.stringify(wanted);
  }, pids.map(String).sort(), { timeout: 10000 });
}

// Taps the row whose details read "ID:<pid>", where the user sees it, and
// then the end button.
async function chooseAndEnd(pid) {
  const details = page.locator('[data-kind="table"] [data-kind="label"]').filter({ hasText: new RegExp(`^ID:${pid} `) });
  const top = await details.evaluate((l) => parseFloat(l.style.top));
  const row = (top - 30) / 50;
  assert.ok(Number.isInteger(row), `details of ${pid} at ${top}px`);
  await page.locator(`[data-kind="cell"][data-row="${row}"]`).click();
  await page.waitForFunction(() => ![...document.querySelectorAll('button')]
    .find((b) => b.textContent === 'End process')?.disabled, null, { timeout: 5000 });
  await endButton().click();
  const sheet = dialog().filter({ hasText: 'End the selected process?' });
  await sheet.getByRole('button', { name: 'OK' }).waitFor({ timeout: 5000 });
  return sheet;
}

describe('ending a process of a name that two processes share', () => {
  test('the chosen row\'s process is ended and the other of its name lives', async () => {
    const first = startChild(twinName);
    const second = startChild(twinName);
    await page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await endButton().waitFor();
    await searchShowing(twinName, [first.pid, second.pid]);

    const sheet = await chooseAndEnd(second.pid);
    assert.equal(await sheet.locator('.dialog-message').textContent(), `Process: ${twinName} (ID:${second.pid})`);
    await shot(sheet, 'confirmation');
    await sheet.getByRole('button', { name: 'OK' }).click();

    const [, signal] = await second.ended;
    assert.equal(signal, 'SIGKILL');
    await searchShowing(twinName, [first.pid]);
    assert.ok(running(first), 'the first of the name still runs');
  });

  test('a process that ended while the sheet was open is reported, and its successor of the same name lives', async () => {
    const shown = children.find(running);
    const sheet = await chooseAndEnd(shown.pid);
    shown.kill('SIGKILL');
    await shown.ended;
    const successor = startChild(twinName);
    await sheet.getByRole('button', { name: 'OK' }).click();

    const notice = dialog().filter({ hasText: 'The chosen process has already ended.' });
    await notice.waitFor({ timeout: 5000 });
    assert.equal(await notice.locator('.dialog-message').textContent(), `Process: ${twinName} (ID:${shown.pid})`);
    await shot(notice, 'gone-notice');
    await notice.getByRole('button', { name: 'Close' }).click();
    await dialog().waitFor({ state: 'detached', timeout: 5000 });
    assert.ok(running(successor), 'the process never shown was not ended');
  });
});
