// Every browser shows the whole screen, whenever it connected: a browser
// reloaded at each screen of the real program, and then taken through page
// switches, must show element for element what a browser that stayed
// connected since the start shows. The program runs from a copy of its
// application directory whose lists name no running process.

import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { buildDir, launchBrowser, openScreen, startProgram } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-reload-'));
const bundle = path.join(scratch, 'Velmark.app');
const IN_STEP_LIMIT_MS = 20000;

let program;
let browser;
let steady; // connected since the start
let late; // reloaded at every screen
// The sequence numbers of the trees sent: the display numbers all its
// messages in one series, and a tree goes to the one browser that connects.
const trees = new Set();

before(async () => {
  mkdirSync(artifacts, { recursive: true });
  cpSync(path.join(buildDir, 'Velmark.app'), bundle, { recursive: true });
  const nobody = `vmknone${Math.random().toString(16).slice(2, 7)}`;
  writeFileSync(path.join(bundle, 'ProcList.xml'), `<?xml version="1.0" encoding="UTF-8"?>
<processList>
  <blackList><processName>${nobody}</processName></blackList>
  <whiteList><processName>${nobody}</processName></whiteList>
</processList>
`);
  program = await startProgram(path.join(bundle, 'Velmark_1'), [], { LANGUAGE: 'en' });
  browser = await launchBrowser();
  steady = await openScreen(browser, program);
  late = await openScreen(browser, program);
  late.on('websocket', (socket) => socket.on('framereceived', ({ payload }) => {
    if (typeof payload !== 'string' || !payload.startsWith('{"type":"tree"')) return;
    trees.add(Number(payload.slice(0, 100).match(/"seq":(\d+)/)[1]));
  }));
  await oneTapClean(steady).waitFor();
});
after(async () => {
  await browser?.close();
  const status = await program?.stop();
  rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(steady?.problems ?? [], []);
  assert.deepEqual(late?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

const tab = (page, name) => page.getByRole('tab', { name, exact: true });
const oneTapClean = (page) => page.getByRole('button', { name: 'One-tap clean' });
const endProcess = (page) => page.getByRole('button', { name: 'End process' });
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, `reload-${name}.png`) });

// Every view element as the user gets it: which view, of what kind, under
// which, its frame and looks, its own text, whether it shows, and a web
// view's page; with the last message the page applied and whether rows still
// wait to be placed. Animations are left out: a browser that joins later
// does not play those that already ended, nor is the time the same in both.
function screenOf(page) {
  return page.evaluate(() => {
    const ownText = (element) => [...element.childNodes].map((child) => {
      if (child.nodeType === Node.TEXT_NODE) return child.textContent;
      // Subviews have their own entry; the picture a transition takes away is no view.
      if (child.nodeType !== Node.ELEMENT_NODE || child.dataset.id !== undefined || child.classList.contains('snapshot')) return '';
      return ownText(child);
    }).join('');
    const looks = (element) => [...element.style]
      .filter((name) => !name.startsWith('animation') && !name.startsWith('--'))
      .map((name) => `${name}: ${element.style.getPropertyValue(name)}`).sort();
    // Which element of a group takes the Tab key follows that browser's own
    // focus, not the program's screen.
    const attributes = (element) => [...element.attributes]
      .filter(({ name }) => name !== 'style' && name !== 'class' && name !== 'data-animation' && name !== 'tabindex')
      .map(({ name, value }) => `${name}=${value}`).sort();
    const views = [...document.querySelectorAll('[data-id]')].map((element) => ({
      id: element.dataset.id,
      kind: element.dataset.kind,
      under: element.parentElement?.closest('[data-id]')?.dataset.id ?? null,
      classes: [...element.classList].sort().join(' '),
      attributes: attributes(element),
      looks: looks(element),
      text: ownText(element),
      shown: element.checkVisibility({ visibilityProperty: true }),
      page: element.querySelector(':scope > iframe')?.getAttribute('src') ?? null,
    }));
    return { seq: Number(document.body.dataset.seq), views };
  });
}

// Whether two browsers have applied the same messages: the same last one,
// or a tree that followed every message the other has (the numbers between
// went to browsers that connected meanwhile).
function inStep(ahead, behind) {
  if (ahead.seq < behind.seq) return inStep(behind, ahead);
  if (ahead.seq === behind.seq) return true;
  if (!trees.has(ahead.seq)) return false;
  for (let seq = behind.seq + 1; seq < ahead.seq; ++seq) if (!trees.has(seq)) return false;
  return true;
}

// Waits until both browsers are at the same message, then compares them
// view by view.
async function assertSameScreen(what) {
  const deadline = Date.now() + IN_STEP_LIMIT_MS;
  for (;;) {
    const [kept, reloaded] = [await screenOf(steady), await screenOf(late)];
    if (inStep(kept, reloaded)) {
      const byId = new Map(kept.views.map((view) => [view.id, view]));
      const missing = kept.views.filter((view) => !reloaded.views.some((other) => other.id === view.id));
      assert.deepEqual(missing.map((view) => `${view.kind}#${view.id} ${view.text}`), [], `${what}: views the reloaded browser lacks`);
      for (const view of reloaded.views) {
        assert.deepEqual(view, byId.get(view.id), `${what}: ${view.kind}#${view.id} differs`);
      }
      assert.deepEqual(reloaded.views.map((view) => view.id), kept.views.map((view) => view.id), `${what}: the order of views`);
      return;
    }
    const left = deadline - Date.now();
    assert.ok(left > 0, `${what}: the browsers never reached the same message (kept at ${kept.seq}, reloaded at ${reloaded.seq})`);
    // Until either browser applies another message.
    const moved = (page, { seq }) => page.waitForFunction((seen) => Number(document.body.dataset.seq) !== seen,
      seq, { timeout: left }).catch(() => {});
    await Promise.race([moved(steady, kept), moved(late, reloaded)]);
  }
}

// The page keeps no secret for a reload (connection.js says why): it is
// opened again from the printed address, which builds it anew all the same.
async function reload() {
  await late.goto('about:blank');
  await late.goto(program.address);
  await late.locator('[data-kind="window"]').waitFor();
}

// The page container takes no touches while it moves a page in, and a
// switch asked meanwhile is dropped, as on the handheld: the next step waits
// until the page, shown by `button`, is in place and takes touches again.
async function switchTo(page, tabName, button) {
  await tab(page, tabName).click();
  await steady.getByRole('tab', { name: tabName, selected: true }).waitFor();
  await button.waitFor();
  await steady.waitForFunction((element) => {
    for (let view = element; view; view = view.parentElement?.closest('[data-id]')) {
      if (view.style.pointerEvents === 'none') return false;
    }
    return document.getAnimations().length === 0;
  }, await button.elementHandle(), { timeout: IN_STEP_LIMIT_MS });
}

const showMemory = (page) => switchTo(page, 'Memory', oneTapClean(steady));
const showProcesses = (page) => switchTo(page, 'Processes', endProcess(steady));

describe('a browser reloaded at any screen shows what one that stayed shows', () => {
  test('the memory page, then the pages it switches to', async () => {
    // Both at one message before the first reload.
    await steady.getByRole('button', { name: 'Refresh' }).click();
    await assertSameScreen('memory page');
    await reload();
    await assertSameScreen('memory page reloaded');
    await showProcesses(late);
    await assertSameScreen('process page, first shown');
    await showMemory(late);
    await assertSameScreen('memory page again');
    await showProcesses(steady);
    await assertSameScreen('process page again');
  });

  test('the process page, then the memory page that was away', async () => {
    await reload();
    await assertSameScreen('process page reloaded');
    await showMemory(late);
    await assertSameScreen('memory page after a reload on the process page');
    await oneTapClean(late).waitFor();
    await shot(late, 'memory-after-reload');
    await steady.getByRole('button', { name: 'Refresh' }).click();
    await assertSameScreen('memory page refreshed');
  });

  test('the memory page, then the process page that was away', async () => {
    await reload();
    await showProcesses(steady);
    await assertSameScreen('process page after a reload on the memory page');
    await endProcess(late).waitFor();
    await late.getByRole('searchbox').waitFor();
    await late.getByRole('radio', { name: 'Name' }).waitFor();
    await shot(late, 'processes-after-reload');
  });

  test('a dialog open, then closed, then the pages', async () => {
    await showMemory(late);
    await oneTapClean(late).click();
    await steady.getByRole('alertdialog').waitFor();
    await assertSameScreen('clean confirmation');
    await reload();
    await assertSameScreen('clean confirmation reloaded');
    await late.getByRole('alertdialog').getByRole('button', { name: 'Cancel' }).click();
    await steady.getByRole('alertdialog').waitFor({ state: 'detached' });
    await assertSameScreen('confirmation cancelled');
    await showProcesses(late);
    await assertSameScreen('process page after the dialog');
    await showMemory(steady);
    await assertSameScreen('memory page after the dialog');
  });

  test('More on a linked page, then done, then the pages', async () => {
    await tab(steady, 'More').click();
    const frame = steady.frameLocator('iframe');
    await frame.getByRole('heading', { name: 'Velmark', exact: true }).waitFor();
    await frame.getByRole('link', { name: 'Lists', exact: true }).click();
    await frame.getByRole('heading', { name: 'Black and white lists' }).waitFor();
    await steady.getByRole('button', { name: 'Back' }).waitFor();
    await assertSameScreen('More on a linked page');
    await reload();
    await assertSameScreen('More on a linked page reloaded');
    await late.frameLocator('iframe').getByRole('heading', { name: 'Black and white lists' }).waitFor();
    await shot(late, 'more-after-reload');
    await late.getByRole('button', { name: 'Done' }).click();
    await steady.locator('iframe').waitFor({ state: 'detached' });
    await assertSameScreen('More done');
    await showProcesses(late);
    await assertSameScreen('process page after More');
    await showMemory(late);
    await assertSameScreen('memory page after More');
  });
});
