// The framework's controls in a real browser: one of each on the controls
// page, and a user action on each that reaches the application's commands.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { demoScreenForTests } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');

const session = demoScreenForTests('velmark-controls-demo');

describe('the controls page shows one of each control', () => {
  test('label, drawn title and waiting overlay', async () => {
    await session.page.locator('[data-kind="label"]').filter({ hasText: 'Free 42.00MB' }).waitFor();
    const title = session.page.getByRole('img', { name: /^Memory used/ });
    const shown = await title.locator('canvas').getAttribute('data-shown-text');
    assert.match(shown, /^Memory.*…?.*processes$/);
    await session.page.getByRole('progressbar').waitFor();
    await session.page.getByRole('img', { name: 'Loading' }).waitFor();
  });

  test('the overlay is centred on its rectangle', async () => {
    const screen = await session.page.locator('#screen').boundingBox();
    const indicator = await session.page.getByRole('progressbar').boundingBox();
    // The overlay sits at (70, 200) in the root view, which starts at y 20;
    // its indicator at (75, 45) in the overlay.
    assert.deepEqual([indicator.x - screen.x, indicator.y - screen.y, indicator.width, indicator.height],
      [145, 265, 30, 30]);
  });

  test('a screenshot of the controls page', async () => {
    mkdirSync(artifacts, { recursive: true });
    await session.page.locator('#device').screenshot({ path: path.join(artifacts, 'controls.png') });
  });
});

describe('user actions become commands', () => {
  test('tapping the push button', async () => {
    const sent = session.demo.nextLine(/^command update 0 0$/);
    await session.page.getByRole('button', { name: 'Update' }).click();
    await sent;
  });

  test('switching the switch on carries its data as the second word', async () => {
    const sent = session.demo.nextLine(/^command switchchange 1 5$/);
    await session.page.getByRole('switch').click();
    await sent;
    await session.page.getByRole('switch', { checked: true }).waitFor();
  });

  test('choosing a tab sends its action and parameters', async () => {
    await session.page.getByRole('tab', { name: 'Memory', selected: true }).waitFor();
    const sent = session.demo.nextLine(/^command showProc 0 0 byMemory$/);
    await session.page.getByRole('tab', { name: 'Processes' }).click();
    await sent;
    await session.page.getByRole('tab', { name: 'Processes', selected: true }).waitFor();
  });

  test('the back button sends popbar and pops the top item', async () => {
    await session.page.getByRole('heading', { name: 'Controls' }).waitFor();
    const sent = session.demo.nextLine(/^command popbar 0 0$/);
    await session.page.getByRole('button', { name: 'Velmark' }).click();
    await sent;
    await session.page.getByRole('heading', { name: 'Velmark' }).waitFor();
  });
});
