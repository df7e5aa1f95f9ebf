// The whole program by keyboard alone (in Chromium and in Firefox), and by
// accessible names alone: a new user chooses a process of our own, ends it
// after confirming, switches tabs, opens More and leaves it.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { ENGINES, startScreen } from './browsers.mjs';
import { DESKTOP, NAMES, startRealProgram } from './realprogram.mjs';

const names = NAMES.en;

function session() {
  const state = { victim: `vmkkey${Math.random().toString(16).slice(2, 7)}` };
  before(async () => {
    state.session = await startRealProgram({ language: 'en', victim: state.victim });
    state.page = await state.session.open(DESKTOP);
  });
  after(async () => {
    const status = await state.session?.stop();
    assert.deepEqual(state.page?.problems ?? [], []);
    assert.equal(status, 0, state.session?.program.stderr);
  });
  return state;
}

// Presses Tab until the focus is on what `wanted` accepts; bounded.
async function tabTo(page, wanted, limit = 30) {
  for (let i = 0; i < limit; i++) {
    await page.press('Tab');
    if (wanted(await page.focused())) return;
  }
  assert.fail('Tab never reached the control');
}

for (const engine of ENGINES) {
  describe(`keyboard only, in ${engine}`, () => {
    const state = {};
    before(async () => {
      state.victim = `vmkkey${Math.random().toString(16).slice(2, 7)}`;
      state.session = await startScreen({ engine, victim: state.victim });
      state.page = await state.session.open(DESKTOP);
      await state.page.waitForRole('paragraph');
    });
    after(async () => {
      const status = await state.session?.stop();
      assert.deepEqual(state.page?.problems ?? [], []);
      assert.equal(status, 0, state.session?.program.stderr);
    });

    test('choose a process, end it after confirming, switch tabs, open and leave More', async () => {
      const { page, victim } = state;
      // Tabs: one Tab stop, the arrow keys move, Enter selects.
      await tabTo(page, (f) => f.role === 'tab');
      await page.press('ArrowRight');
      assert.equal((await page.focused()).name, names.tabs[1]);
      await page.press('Enter');
      await page.waitFor((name) => [...document.querySelectorAll('[role="tab"][aria-selected="true"]')].some((tab) => tab.textContent === name),
        names.tabs[1], 'the process tab selected');

      // The search field narrows the list to our own process.
      await tabTo(page, (f) => f.role === 'searchbox');
      // Typed key by key, as a person types: the field keeps every key.
      await page.type(victim);
      await page.press('Enter');
      await page.waitForRole('option', new RegExp(`^${victim} `));

      // The list: one Tab stop; the first arrow press makes a row active.
      await tabTo(page, (f) => f.role === 'listbox' || f.role === 'option');
      await page.press('Home');
      await page.waitFor(() => document.querySelector('[role="listbox"][aria-activedescendant]'), null, 'an active row');
      await page.press('Enter');
      await page.waitFor(() => document.querySelector('[role="option"][aria-selected="true"]'), null, 'the chosen row');

      await tabTo(page, (f) => f.name === names.end);
      await page.press('Enter');
      await page.waitForRole('alertdialog');
      // The focus starts on Cancel; Tab stays inside the dialog.
      await page.waitFor((name) => document.activeElement.textContent === name, names.cancel, 'the focus on Cancel');
      await page.press('Tab');
      assert.equal((await page.focused()).name, names.ok);
      await page.press('Tab');
      assert.equal((await page.focused()).name, names.cancel);
      await page.press('Shift+Tab');
      await page.press('Enter');
      await state.session.children[0].ended;
      await page.waitForRole('option', new RegExp(`^${victim} `), { gone: true });
      assert.equal((await page.focused()).body, false, 'the focus stays on the screen');

      // More: reached by the tabs, left by its Done button.
      await tabTo(page, (f) => f.role === 'tab');
      await page.press('End');
      await page.press('Enter');
      await page.waitFor((name) => document.activeElement.textContent === name, names.done, 'the focus on Done');
      await page.press('Enter');
      await page.waitForRole('button', names.done, { gone: true });
    });

    test('the sort order is a radio group whose blank spacer is no choice', async () => {
      const { page } = state;
      await page.click('tab', names.tabs[1]);
      await page.waitForRole('radio', names.sort[0]);
      assert.equal(await page.evaluate(() => document.querySelectorAll('[role="radio"]').length), 2);
      await page.focus('radio', names.sort[0]);
      await page.press('ArrowRight');
      await page.waitFor((name) => document.querySelector('[role="radio"][aria-checked="true"]')?.textContent === name, names.sort[1], 'Name chosen');
      await page.press('ArrowLeft');
      await page.waitFor((name) => document.querySelector('[role="radio"][aria-checked="true"]')?.textContent === name, names.sort[0], 'Memory chosen');
    });
  });
}

describe('accessible names only', () => {
  const state = session();

  test('choose a process, end it after confirming, switch tabs, open and leave More', async () => {
    const { page, victim } = state;
    await page.getByRole('button', { name: 'Most memory' }).click();
    await page.getByRole('tab', { name: names.tabs[1], selected: true }).waitFor();
    await page.getByRole('searchbox', { name: names.search }).fill(victim);
    await page.getByRole('searchbox', { name: names.search }).press('Enter');
    await page.getByRole('option', { name: new RegExp(`^${victim} `) }).click();
    await page.getByRole('button', { name: names.end }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: names.ok }).click();
    await state.session.children[0].ended;
    await page.getByRole('option', { name: new RegExp(`^${victim} `) }).waitFor({ state: 'detached', timeout: 15000 });
    await page.getByRole('tab', { name: names.tabs[0] }).click();
    await page.getByRole('paragraph').filter({ hasText: /^Free: / }).waitFor();
    await page.getByRole('tab', { name: names.tabs[2] }).click();
    await page.getByRole('button', { name: names.done }).click();
    await page.getByRole('button', { name: names.done }).waitFor({ state: 'detached' });
  });
});
