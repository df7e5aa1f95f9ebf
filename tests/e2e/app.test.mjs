// The real program on this machine's kernel, in a real browser, as a new
// user goes through it. It runs from a copy of its application directory
// whose lists name only processes the test starts, so nothing else is ended.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const unique = uniqueSuffix();
// Short names the kernel keeps whole (at most 15 bytes).
const names = {
  kill: `vmkkill${unique}`,
  white: `vmkwhite${unique}`,
  black: `vmkblack${unique}`,
};

const app = copyApplication({ black: [names.black], white: [names.white] });
const children = {};

function meminfoMB(field) {
  const line = readFileSync('/proc/meminfo', 'utf8').split('\n').find((l) => l.startsWith(`${field}:`));
  return Math.floor(Number(line.split(/\s+/)[1]) / 1024);
}

function residentMB(pid) {
  const pages = Number(readFileSync(`/proc/${pid}/statm`, 'utf8').split(' ')[1]);
  return (pages * 4096) / 1048576;
}

let program;
let browser;
let page;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  children.white = app.startChild(names.white);
  children.black = app.startChild(names.black);
  program = await startProgram(app.program, [], { LANGUAGE: 'en' });
  browser = await launchBrowser();
  page = await openScreen(browser, program);
});
after(async () => {
  for (const child of Object.values(children)) child.kill('SIGKILL');
  await browser?.close();
  const status = await program?.stop();
  app.remove();
  assert.deepEqual(page?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

// A screenshot once the element has stopped moving (sheets slide in).
async function shotWhenSettled(locator, name) {
  await locator.evaluate((element) => Promise.all(element.getAnimations({ subtree: true }).map((a) => a.finished)));
  await shot(name);
}
const shot = (name) => page.screenshot({ path: path.join(artifacts, `app-${name}.png`) });
const label = (text) => page.locator('[data-kind="label"]').filter({ hasText: text });
const dialog = () => page.getByRole('alertdialog');
const tab = (name) => page.getByRole('tab', { name, exact: true });
const selectedTab = () => page.getByRole('tab', { selected: true }).textContent();

// The names in the process list, in row order: each row's first label.
async function listedNames() {
  return page.locator('[data-kind="table"] [data-kind="label"]').evaluateAll((labels) => labels
    .filter((l) => l.style.left === '20px' && (parseFloat(l.style.top) - 5) % 50 === 0)
    .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top))
    .map((l) => l.textContent));
}

// Taps the row that lists `name`, where the user sees it.
async function tapRowOf(name) {
  const row = (await listedNames()).indexOf(name);
  assert.ok(row >= 0, `${name} is listed`);
  await page.locator(`[data-kind="cell"][data-row="${row}"]`).click();
}

// Waits for a search to list exactly the one process.
async function waitForOnlyListed(name) {
  await page.waitForFunction((wanted) => {
    const shown = [...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')]
      .filter((l) => l.style.left === '20px' && (parseFloat(l.style.top) - 5) % 50 === 0);
    return shown.length === 1 && shown[0].textContent === wanted;
  }, name);
}

async function waitForListed(name, present) {
  await page.waitForFunction(([wanted, shown]) => [...document.querySelectorAll('[data-kind="table"] [data-kind="label"]')]
    .some((l) => l.textContent === wanted) === shown, [name, present]);
}

describe('a new user going through every page', () => {
  test('the memory page shows this machine\'s free and total memory and three processes', async () => {
    const line = label(/^Free: /);
    await line.waitFor();
    // Free memory moves on a busy machine: the figure shown must lie within
    // the readings sampled all through the refresh.
    const samples = { free: [], own: [] };
    const sample = () => {
      samples.free.push(meminfoMB('MemFree'));
      samples.own.push(residentMB(program.pid));
    };
    sample();
    const sampler = setInterval(sample, 2);
    const shownBefore = await line.textContent();
    await page.getByRole('button', { name: 'Refresh' }).click();
    // The figure changes with the refresh: free memory seldom stands still to
    // the hundredth of a megabyte. If it did, the figure shown is this one.
    await page.waitForFunction(([element, old]) => element.textContent !== old, [await line.elementHandle(), shownBefore],
      { timeout: 5000 }).catch(() => {});
    clearInterval(sampler);
    sample();
    const text = await line.textContent();
    const [, free, total] = text.match(/^Free: ([\d.]+)MB of (\d+)MB$/);
    assert.ok(Math.abs(Number(total) - meminfoMB('MemTotal')) <= 1, `${text} against MemTotal ${meminfoMB('MemTotal')}`);
    // The program's own memory counts as free.
    const low = Math.min(...samples.free) + Math.min(...samples.own) - 8;
    const high = Math.max(...samples.free) + Math.max(...samples.own) + 8;
    assert.ok(Number(free) >= low && Number(free) <= high, `${text}: free outside ${low}..${high}`);
    assert.equal(await label(new RegExp(`^${total}MB$`)).count(), 1, "the scale ends at the total");

    const rows = await page.locator('[data-kind="label"]').evaluateAll((labels) => labels
      .filter((l) => ['208px', '242px', '274px'].includes(l.style.top) && l.style.left === '30px')
      .map((l) => l.textContent));
    assert.equal(rows.length, 3);
    for (const name of rows) assert.ok(name.length > 0 && name !== 'Velmark_1', rows.join(', '));
    await shot('memory');
  });

  test('the process tab pushes the list in', async () => {
    await tab('Processes').click();
    await page.getByRole('button', { name: 'End process' }).waitFor();
    await page.waitForFunction(() => document.querySelectorAll('[data-kind="table"] [data-kind="label"]').length > 8);
    assert.ok((await listedNames()).length > 2);
    await shot('processes');
  });

  test('a new process appears after refresh, is found, confirmed and ended', async () => {
    children.kill = app.startChild(names.kill);
    // The page holds only the rows near the list's view, and the new
    // process may be listed far down: the refreshed list is searched.
    const before = await page.locator('[data-kind="table"]').getAttribute('data-id');
    await page.getByRole('button', { name: 'Refresh' }).click();
    await page.waitForFunction((old) => document.querySelector('[data-kind="table"]')?.dataset.id !== old, before);

    const search = page.getByRole('searchbox');
    await search.fill(names.kill.slice(3, 10).toUpperCase());
    await search.press('Enter');
    await waitForOnlyListed(names.kill);
    await shot('search');

    const end = page.getByRole('button', { name: 'End process' });
    assert.equal(await end.isDisabled(), true);
    await tapRowOf(names.kill);
    await page.waitForFunction(() => ![...document.querySelectorAll('button')]
      .find((b) => b.textContent === 'End process')?.disabled);
    await end.click();
    const confirmation = dialog().filter({ hasText: 'End the selected process?' });
    await confirmation.getByRole('button', { name: 'OK' }).waitFor();
    await shotWhenSettled(confirmation, 'kill-confirmation');
    await confirmation.getByRole('button', { name: 'OK' }).click();

    const [, signal] = await children.kill.ended;
    assert.equal(signal, 'SIGKILL');
    await waitForListed(names.kill, false);
  });

  test('a white-listed process gets the notice and is left running', async () => {
    const search = page.getByRole('searchbox');
    await search.fill(names.white);
    await search.press('Enter');
    await waitForOnlyListed(names.white);
    await tapRowOf(names.white);
    await page.getByRole('button', { name: 'End process' }).click();
    const notice = dialog().filter({ hasText: 'on the white list' });
    await notice.waitFor();
    await shotWhenSettled(notice, 'white-list-notice');
    await dialog().getByRole('button', { name: 'Close' }).click();
    await dialog().waitFor({ state: 'detached' }).catch(() => {});
    assert.equal(children.white.exitCode, null);
    assert.equal(children.white.signalCode, null);
  });

  test('sorting by name lists the names in order', async () => {
    await page.getByRole('radio', { name: 'Name' }).click();
    // The program clears the search text in the turn it rebuilds the list
    // in name order.
    await page.waitForFunction(() => document.querySelector('input[type="search"]')?.value === '');
    const shown = await listedNames();
    assert.ok(shown.length > 2);
    const sorted = [...shown].sort((a, b) => {
      const x = a.toLowerCase();
      const y = b.toLowerCase();
      return x < y ? -1 : x > y ? 1 : 0;
    });
    assert.deepEqual(shown, sorted);
    await shot('by-name');
  });

  test('one-tap clean ends the black-listed process and reports the result', async () => {
    await tab('Memory').click();
    await page.getByRole('button', { name: 'One-tap clean' }).click();
    await dialog().filter({ hasText: 'End the black-listed processes' }).waitFor();
    await dialog().getByRole('button', { name: 'OK' }).click();
    const [, signal] = await children.black.ended;
    assert.equal(signal, 'SIGKILL');
    const notice = dialog().filter({ hasText: /Memory released: \d+MB|Hardly any memory/ });
    await notice.waitFor({ timeout: 20000 });
    await shotWhenSettled(notice, 'clean-result');
    if (/Hardly any/.test(await notice.textContent())) {
      // Its first button offers the process list.
      await notice.getByRole('button', { name: 'Open the process list' }).click();
      await page.getByRole('tab', { name: 'Processes', selected: true }).waitFor();
    } else {
      await notice.getByRole('button', { name: 'OK' }).click();
    }
    await dialog().waitFor({ state: 'detached' });
  });

  test('More opens a local page; a link adds history and back, back and done work', async () => {
    const before = await selectedTab();
    await tab('More').click();
    const frame = page.frameLocator('iframe');
    await frame.getByRole('heading', { name: 'Velmark', exact: true }).waitFor();
    const back = page.getByRole('button', { name: 'Back' });
    assert.equal(await back.isVisible(), false);
    await shot('more');

    await frame.getByRole('link', { name: 'Lists', exact: true }).click();
    await frame.getByRole('heading', { name: 'Black and white lists' }).waitFor();
    await back.waitFor();
    await shot('more-lists');

    await back.click();
    await frame.getByRole('heading', { name: 'Velmark', exact: true }).waitFor();
    await back.waitFor({ state: 'hidden' });

    await page.getByRole('button', { name: 'Done' }).click();
    await page.locator('iframe').waitFor({ state: 'detached' });
    assert.equal(await selectedTab(), before);
    await shot('after-more');
  });
});
