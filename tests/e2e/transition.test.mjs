// A tab tapped while the page container moves a page in, in the real
// program: once the move has ended, the page shown, the selected tab and the
// title name the same page, and a browser reloaded then shows the same. The
// program runs from a copy of its application directory whose lists name
// no running process.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';
import { DESKTOP, NAMES, resize, settled } from './realprogram.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const names = NAMES.en;
// What names each page: its tab, the title over it and a button of its own.
const PAGES = {
  memory: { tab: names.tabs[0], title: 'Velmark', button: names.clean },
  processes: { tab: names.tabs[1], title: 'Processes', button: names.end },
};
const TRANSITION_LIMIT_MS = 10000;

// The process page reads every process as it moves in, which on a machine
// of thousands can outlast the push; in a pid namespace of its own, where
// that is possible, the program sees only itself, so the push plays and a
// tap can land in it.
const PID_NAMESPACE = ['unshare', '--pid', '--fork', '--mount-proc'];
const namespaced = spawnSync(PID_NAMESPACE[0], [...PID_NAMESPACE.slice(1), 'true']).status === 0;

let app;
let program;
let browser;
let page;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  app = copyApplication({});
  program = await startProgram(app.program, [], { LANGUAGE: 'en' }, namespaced ? PID_NAMESPACE : []);
  browser = await launchBrowser();
  page = await openScreen(browser, program);
  await resize(page, DESKTOP);
  await page.getByRole('button', { name: PAGES.memory.button }).waitFor();
});
after(async () => {
  await browser?.close();
  // unshare waits for the program and passes its status on, but leaves
  // signals to it alone: the program, its one child, is ended itself.
  if (namespaced && program) {
    const inner = readFileSync(`/proc/${program.pid}/task/${program.pid}/children`, 'utf8').trim();
    if (inner) process.kill(Number(inner), 'SIGTERM');
  }
  const status = await program?.stop();
  app?.remove();
  assert.deepEqual(page?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

// The selected tab, the title, and the button of the page on top in the
// container between the two bars: a page once moved away may stay under the
// one on show, and the picture of the page a transition takes away is no
// page.
function namesOnScreen() {
  return page.evaluate((buttons) => {
    const bottomOf = (selector) => document.querySelector(selector)?.getBoundingClientRect();
    const top = bottomOf('[data-kind="navbar"]');
    const bottom = bottomOf('[data-kind="tabbar"]');
    let shown = null;
    const hit = top && bottom && document.elementFromPoint((top.left + top.right) / 2, (top.bottom + bottom.top) / 2);
    for (let element = hit; element && !shown; element = element.parentElement) {
      const inside = [...element.querySelectorAll('button')]
        .filter((button) => !button.closest('.snapshot') && buttons.includes(button.textContent));
      if (inside.length > 0) shown = inside.length === 1 ? inside[0].textContent : 'both';
    }
    return {
      tab: document.querySelector('[role="tab"][aria-selected="true"]')?.textContent ?? null,
      title: document.querySelector('[data-kind="navbar"] .navbar-title')?.textContent ?? null,
      shown,
    };
  }, [PAGES.memory.button, PAGES.processes.button]);
}

// Which page the screen names once it has stopped moving; fails, saying
// what it shows, when the tab, the title and the page disagree.
async function agreedPage(what) {
  await settled(page);
  const agree = (shown, name) => shown.tab === PAGES[name].tab && shown.title === PAGES[name].title &&
    shown.shown === PAGES[name].button;
  const deadline = Date.now() + TRANSITION_LIMIT_MS;
  for (;;) {
    const shown = await namesOnScreen();
    const name = Object.keys(PAGES).find((key) => agree(shown, key));
    if (name) return name;
    assert.ok(Date.now() < deadline, `${what}: tab, title and page disagree: ${JSON.stringify(shown)}`);
    await page.waitForFunction((seq) => document.body.dataset.seq !== seq,
      await page.evaluate(() => document.body.dataset.seq), { timeout: Math.max(1, deadline - Date.now()) })
      .catch(() => {});
  }
}

// Taps a tab at its centre with the mouse: no wait for the screen to be
// still, which a locator's click would do.
async function tapTab(name) {
  const box = await page.getByRole('tab', { name, exact: true }).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

async function showPage(name) {
  if (await agreedPage(`before showing ${name}`) === name) return;
  await tapTab(PAGES[name].tab);
  await page.getByRole('tab', { name: PAGES[name].tab, selected: true }).waitFor({ timeout: TRANSITION_LIMIT_MS });
  assert.equal(await agreedPage(`showing ${name}`), name);
}

// Waits until the push the last tap started has played `ms` of its time in
// this browser, and answers how far it had got when the wait ended.
function intoTransition(ms) {
  return page.waitForFunction((wanted) => {
    const push = document.getAnimations().find((a) => a.animationName?.startsWith('velmark-push-in-'));
    return push && push.currentTime >= wanted ? push.currentTime : false;
  }, ms, { polling: 'raf', timeout: TRANSITION_LIMIT_MS }).then((handle) => handle.jsonValue());
}

describe('a tab tapped during a page transition', () => {
  test('the first switch shows the process page at once; the second one pushes the memory page in', async () => {
    await showPage('processes');
    await tapTab(PAGES.memory.tab);
    await intoTransition(0);
    assert.equal(await agreedPage('back on the memory page'), 'memory');
  });

  for (const [from, to] of [['memory', 'processes'], ['processes', 'memory']]) {
    for (const ms of [50, 150, 250]) {
      test(`on ${from}, ${to} and then ${from} again ${ms} ms into the push`, async () => {
        await showPage(from);
        await tapTab(PAGES[to].tab);
        const tappedAt = await intoTransition(ms);
        await tapTab(PAGES[from].tab);
        const ended = await agreedPage(`after the push (second tap ${Math.round(tappedAt)} ms in)`);
        await page.screenshot({ path: path.join(artifacts, `transition-${from}-${ms}.png`) });

        // The page keeps no secret for a reload: it opens the address again.
        await page.goto('about:blank');
        await page.goto(program.address);
        await page.locator('[data-kind="window"]').waitFor();
        await page.getByRole('button', { name: PAGES[ended].button }).waitFor();
        assert.equal(await agreedPage('after a reload'), ended, 'the reloaded browser shows the same page');
      });
    }
  }
});
