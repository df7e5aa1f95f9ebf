// The list controls in a real browser: a search bar, a segmented control,
// an INI list and a web view on the lists page, and a user action on each
// that reaches the application as its command or message.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { demoScreenForTests } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const LOAD_FINISHED = /^message 20 0 0$/;

const session = demoScreenForTests('velmark-lists-demo', {
  // The first page is asked for before any browser connects.
  beforeBrowser: (demo) => session.demo.waitForLine(/^command loadwithrequest 0 0 file:\/\/localhost\/.*\/page\.html$/),
});

describe('the lists page shows one of each list control', () => {
  test('search bar, segments, INI rows and the web page', async () => {
    await session.page.getByRole('searchbox', { name: 'Enter your search text ...' }).waitFor();
    await session.page.getByRole('radio', { name: 'Name', checked: true }).waitFor();
    await session.page.getByRole('radio', { name: 'Memory', checked: false }).waitFor();
    const rows = session.page.getByRole('listbox').getByRole('option');
    assert.equal(await rows.count(), 3, 'the button section of the content file gives no row');
    for (const title of ['Memory', 'Processes', 'About']) await rows.filter({ hasText: title }).waitFor();
    // A listview section's row has a disclosure indicator; a list item's has none.
    await rows.filter({ hasText: 'Processes' }).getByRole('img', { name: 'more' }).waitFor();
    assert.equal(await rows.filter({ hasText: 'Memory' }).getByRole('img', { name: 'more' }).count(), 0);
    await session.demo.waitForLine(LOAD_FINISHED);
    await session.page.frameLocator('iframe').getByRole('heading', { name: 'More' }).waitFor();
  });

  test('a screenshot of the lists page', async () => {
    mkdirSync(artifacts, { recursive: true });
    await session.page.locator('#device').screenshot({ path: path.join(artifacts, 'lists.png') });
  });
});

describe('user actions become commands', () => {
  test('typing posts each keystroke with the whole text', async () => {
    const first = session.demo.nextLine(/^command sbTextChange \d+ 0 p$/);
    const second = session.demo.nextLine(/^command sbTextChange \d+ 0 ps$/);
    await session.page.getByRole('searchbox').pressSequentially('ps');
    await first;
    await second;
  });

  test('choosing a segment posts its title and index', async () => {
    const sent = session.demo.nextLine(/^command SegmentSelected 1 \d+ Memory$/);
    await session.page.getByRole('radio', { name: 'Memory' }).click();
    await sent;
    await session.page.getByRole('radio', { name: 'Memory', checked: true }).waitFor();
  });

  test('tapping an INI row posts select with its row', async () => {
    const sent = session.demo.nextLine(/^command select 1 \d+$/);
    await session.page.getByRole('option').filter({ hasText: 'Processes' }).click();
    await sent;
  });

  test('a link in the web page is asked of the parent, then loads', async () => {
    const asked = session.demo.nextLine(/^command loadwithrequest 0 0 file:\/\/localhost\/.*\/next%20page\.html$/);
    const finished = session.demo.nextLine(LOAD_FINISHED);
    await session.page.frameLocator('iframe').getByRole('link', { name: 'Next page' }).click();
    await asked;
    await finished;
    await session.page.frameLocator('iframe').getByRole('heading', { name: 'Next' }).waitFor();
  });
});
