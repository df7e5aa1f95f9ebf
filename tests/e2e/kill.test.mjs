// Ending a process in a real browser with the real program: the process of
// the chosen row is the one ended, never another of the same name, and one
// that ended while the confirmation was open is reported, not replaced.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';
import { chooseRow, searchShowing } from './processlist.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const unique = uniqueSuffix();
// Short names the kernel keeps whole (at most 15 bytes), each shared by
// the children one test tells apart by their ids.
const twinName = `vmktwin${unique}`;
const goneName = `vmkgone${unique}`;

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

const shownAs = (child) => `ID:${child.pid} `;

async function toProcesses() {
  await page.getByRole('tab', { name: 'Processes', exact: true }).click();
  await endButton().waitFor();
}

// Chooses the row of `child`'s process and asks to end it: the sheet.
async function chooseAndEnd(child) {
  await chooseRow(page, shownAs(child));
  await endButton().click();
  const sheet = dialog().filter({ hasText: 'End the selected process?' });
  await sheet.getByRole('button', { name: 'OK' }).waitFor({ timeout: 5000 });
  return sheet;
}

describe('ending a process of a name that two processes share', () => {
  test('the chosen row\'s process is ended and the other of its name lives', async () => {
    const first = startChild(twinName);
    const second = startChild(twinName);
    await toProcesses();
    await searchShowing(page, twinName, [shownAs(first), shownAs(second)]);

    const sheet = await chooseAndEnd(second);
    assert.equal(await sheet.locator('.dialog-message').textContent(), `Process: ${twinName} (ID:${second.pid})`);
    await shot(sheet, 'confirmation');
    await sheet.getByRole('button', { name: 'OK' }).click();

    const [, signal] = await second.ended;
    assert.equal(signal, 'SIGKILL');
    // The kill is done once its waiting overlay, up for the second the
    // program waits before it rebuilds the list, has gone.
    const working = page.getByRole('img', { name: 'Ending…', exact: true });
    await working.waitFor({ timeout: 2000 });
    await working.waitFor({ state: 'detached', timeout: 5000 });
    await searchShowing(page, twinName, [shownAs(first)]);
    assert.ok(running(first), 'the first of the name still runs');
  });

  test('a process that ended while the sheet was open is reported, and its successor of the same name lives', async () => {
    const shown = startChild(goneName);
    await toProcesses();
    await searchShowing(page, goneName, [shownAs(shown)]);
    const sheet = await chooseAndEnd(shown);
    shown.kill('SIGKILL');
    await shown.ended;
    const successor = startChild(goneName);
    await sheet.getByRole('button', { name: 'OK' }).click();

    const notice = dialog().filter({ hasText: 'The chosen process has already ended.' });
    await notice.waitFor({ timeout: 5000 });
    assert.equal(await notice.locator('.dialog-message').textContent(), `Process: ${goneName} (ID:${shown.pid})`);
    await shot(notice, 'gone-notice');
    await notice.getByRole('button', { name: 'Close' }).click();
    await dialog().waitFor({ state: 'detached', timeout: 5000 });
    assert.ok(running(successor), 'the process never shown was not ended');
  });
});
