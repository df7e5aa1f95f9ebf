// The whole program by keyboard alone, and by accessible names alone: a
// new user chooses a process of our own, ends it after confirming, switches
// tabs, opens More and leaves it.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { DESKTOP, NAMES, startRealProgram } from './realprogram.mjs';

const names = NAMES.en;

function session() {
  const state = { victim: `vmkkey${Math.random().toString(16).slice(2, 7)}` };
  before(async () => {
    state.session = await startRealProgram({ language: 'en', victim: state.victim });
    state.page = await state.session.open(DESKTOP);
  });
  after(async () => {
    assert.deepEqual(state.page?.problems ?? [], []);
    assert.equal(await state.session?.stop(), 0, state.session?.program.stderr);
  });
  return state;
}

// What has the focus: its role and accessible name as the page computes them.
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  const active = element.getAttribute('aria-activedescendant');
  const target = active ? document.getElementById(active) : element;
  return { role: target.getAttribute('role') ?? target.tagName.toLowerCase(), text: target.textContent, label: target.getAttribute('aria-labelledby'), id: target.dataset.id };
});

// Presses Tab until the focus is on what `wanted` accepts; bounded.
async function tabTo(page, wanted, limit = 30) {
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    if (wanted(await focused(page))) return;
  }
  assert.fail('Tab never reached the control');
}

describe('keyboard only', () => {
  const state = session();

  test('choose a process, end it after confirming, switch tabs, open and leave More', async () => {
    const { page, victim } = state;
    // Tabs: one Tab stop, the arrow keys move, Enter selects.
    await tabTo(page, (f) => f.role === 'tab');
    await page.keyboard.press('ArrowRight');
    assert.equal((await focused(page)).text, names.tabs[1]);
    await page.keyboard.press('Enter');
    await page.getByRole('tab', { name: names.tabs[1], selected: true }).waitFor();

    // The search field narrows the list to our own process.
    await tabTo(page, (f) => f.role === 'searchbox');
    // Typed key by key, as a person types: the field keeps every key.
    await page.keyboard.type(victim);
    await page.keyboard.press('Enter');
    await page.getByRole('option', { name: new RegExp(`^${victim} `) }).waitFor();

    // The list: one Tab stop; the first arrow press makes a row active.
    await tabTo(page, (f) => f.role === 'listbox' || f.role === 'option');
    await page.keyboard.press('Home');
    const active = page.locator('[role="listbox"][aria-activedescendant]');
    await active.waitFor();
    await page.keyboard.press('Enter');
    await page.getByRole('option', { name: new RegExp(`^${victim} `), selected: true }).waitFor();

    await tabTo(page, (f) => f.text === names.end);
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    // The focus starts on Cancel; Tab stays inside the dialog.
    assert.equal((await focused(page)).text, names.cancel);
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).text, names.ok);
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).text, names.cancel);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await state.session.children[0].ended;
    await page.getByRole('option', { name: new RegExp(`^${victim} `) }).waitFor({ state: 'detached', timeout: 15000 });
    assert.notEqual(await page.evaluate(() => document.activeElement === document.body), true, 'the focus stays on the screen');

    // More: reached by the tabs, left by its Done button.
    await tabTo(page, (f) => f.role === 'tab');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await tabTo(page, (f) => f.text === names.done);
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: names.done }).waitFor({ state: 'detached' });
  });

  test('the sort order is a radio group whose blank spacer is no choice', async () => {
    const { page } = state;
    await page.getByRole('tab', { name: names.tabs[1] }).click();
    const radios = page.getByRole('radio');
    assert.equal(await radios.count(), 2);
    await radios.first().focus();
    await page.keyboard.press('ArrowRight');
    await page.getByRole('radio', { name: 'Name', checked: true }).waitFor();
    await page.keyboard.press('ArrowLeft');
    await page.getByRole('radio', { name: 'Memory', checked: true }).waitFor();
  });
});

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
