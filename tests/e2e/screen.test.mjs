// The demo program in a real browser: the screen shows the toolkit's tree,
// and taps, typing, selections, swipes and dialog buttons reach the toolkit.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openScreen, startDemo } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');

let demo;
let browser;
let page;
before(async () => {
  demo = await startDemo();
  browser = await launchBrowser();
  page = await openScreen(browser, demo);
  // Every animation the client plays, whether or not a test is looking then.
  await page.evaluate(() => {
    window.animationsSeen = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        const name = change.target.dataset?.animation;
        if (name) window.animationsSeen.push(name);
      }
    }).observe(document.getElementById('screen'), { subtree: true, attributes: true, attributeFilter: ['data-animation'] });
  });
});

const animationsSeen = () => page.evaluate(() => window.animationsSeen);
after(async () => {
  assert.deepEqual(page.problems, []);
  await browser?.close();
  assert.equal(await demo?.stop(), 0, demo?.stderr);
});

const label = () => page.locator('[data-kind="label"]').filter({ hasText: /^Taps:/ });

describe('what the browser shows', () => {
  test('every native view is an element with its kind and id, and a 20-point status bar', async () => {
    for (const kind of ['window', 'view', 'label', 'button', 'switch', 'navbar', 'searchbar', 'segmented', 'table', 'cell', 'tabbar', 'tabitem', 'segment']) {
      assert.ok(await page.locator(`[data-kind="${kind}"]`).count() > 0, kind);
    }
    const ids = await page.locator('[data-id]').evaluateAll((nodes) => nodes.map((n) => n.dataset.id));
    assert.equal(new Set(ids).size, ids.length, 'ids are unique');
    const bar = await page.locator('#status-bar').boundingBox();
    assert.equal(bar.height, 20);
    const root = await page.locator('#screen').boundingBox();
    assert.deepEqual([root.width, root.height], [320, 480]);
  });

  test('controls have roles and names a screen reader can use', async () => {
    await page.getByRole('button', { name: 'Tap me' }).waitFor();
    await page.getByRole('switch').waitFor();
    await page.getByRole('searchbox', { name: 'Search fruit' }).waitFor();
    await page.getByRole('radio', { name: 'Two' }).waitFor();
    await page.getByRole('tab', { name: 'Processes' }).waitFor();
    await page.getByRole('listbox').getByRole('option').filter({ hasText: 'Banana' }).waitFor();
    await page.getByRole('heading', { name: 'Demo' }).waitFor();
    await page.getByRole('img', { name: /^A rather long/ }).waitFor();
  });

  test('a view positioned by its frame lands at that place on the screen', async () => {
    const screen = await page.locator('#screen').boundingBox();
    const button = await page.getByRole('button', { name: 'Tap me' }).boundingBox();
    // The demo puts it at (170, 50) in the root view, which starts at y 20.
    assert.deepEqual([button.x - screen.x, button.y - screen.y, button.width, button.height], [170, 70, 140, 30]);
  });

  test('drawn text is truncated in the middle to fit', async () => {
    const badge = page.getByRole('img', { name: 'A rather long title drawn in the middle of the badge' });
    const shown = await badge.locator('canvas').getAttribute('data-shown-text');
    assert.match(shown, /^A rather l.*….*the badge$/);
    assert.ok(shown.length < 40);
  });

  test('a screenshot of the demo', async () => {
    mkdirSync(artifacts, { recursive: true });
    await page.locator('#device').screenshot({ path: path.join(artifacts, 'demo.png') });
  });
});

describe('input reaches the toolkit and changes come back', () => {
  test('tapping a button', async () => {
    const seen = demo.nextLine(/^button tapped (\d+)$/);
    await page.getByRole('button', { name: 'Tap me' }).click();
    const [, count] = await seen;
    await label().filter({ hasText: `Taps: ${count}` }).waitFor();
  });

  test('toggling the switch and choosing a segment and a tab, with the animations they start', async () => {
    const switched = demo.nextLine(/^switch on$/);
    await page.getByRole('switch').click();
    await switched;
    await page.getByRole('switch', { checked: true }).waitFor();
    await page.waitForFunction(() => window.animationsSeen.includes('velmark-flip-in-fromLeft'));

    const segment = demo.nextLine(/^segment 2$/);
    await page.getByRole('radio', { name: 'Three' }).click();
    await segment;
    await page.getByRole('radio', { name: 'Three', checked: true }).waitFor();
    await page.waitForFunction(() => window.animationsSeen.includes('velmark-fade'));

    const tab = demo.nextLine(/^tab selected 1$/);
    await page.getByRole('tab', { name: 'Processes' }).click();
    await tab;
    await page.getByRole('tab', { name: 'Processes', selected: true }).waitFor();
  });

  test('typing in the search bar sends each keystroke and filters the table', async () => {
    const field = page.getByRole('searchbox', { name: 'Search fruit' });
    const first = demo.nextLine(/^search text b$/);
    const second = demo.nextLine(/^search text be$/);
    await field.pressSequentially('be');
    await first;
    await second;
    const rows = page.getByRole('listbox').getByRole('option');
    await rows.filter({ hasText: 'Elderberry' }).waitFor();
    await rows.filter({ hasText: 'Apple' }).waitFor({ state: 'detached' });
    const searched = demo.nextLine(/^search pressed be$/);
    await field.press('Enter');
    await searched;
    const cancelled = demo.nextLine(/^search cancelled$/);
    await page.getByRole('button', { name: 'Cancel' }).click();
    await cancelled;
    await rows.filter({ hasText: 'Apple' }).waitFor();
    assert.equal(await field.inputValue(), '');
  });

  test('selecting a row highlights it', async () => {
    const selected = demo.nextLine(/^row selected Cherry$/);
    await page.getByRole('option').filter({ hasText: 'Cherry' }).click();
    await selected;
    await page.locator('[data-kind="cell"].selected').filter({ hasText: 'Cherry' }).waitFor();
  });

  test('swiping a row to the left and pressing Delete removes it', async () => {
    const row = page.getByRole('option').filter({ hasText: 'Banana' });
    const box = await row.boundingBox();
    await page.mouse.move(box.x + box.width - 20, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + 40, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    const deleted = demo.nextLine(/^row deleted Banana$/);
    await row.getByRole('button', { name: 'Delete Banana' }).click();
    await deleted;
    await row.waitFor({ state: 'detached' });
  });

  test('scrolling the table reports the offset', async () => {
    const scrolled = demo.nextLine(/^table scrolled to (\d+)$/);
    await page.locator('[data-kind="table"] .table-scroller').evaluate((scroller) => { scroller.scrollTop = 88; });
    const [, offset] = await scrolled;
    assert.ok(Number(offset) > 0);
  });

  test('an alert shows as a dialog and its button index reaches the program', async () => {
    await page.getByRole('button', { name: 'Alert' }).click();
    const dialog = page.getByRole('alertdialog', { name: 'Demo alert' });
    await dialog.waitFor();
    await dialog.getByText('Pick one').waitFor();
    const pressed = demo.nextLine(/^alert button 1$/);
    await dialog.getByRole('button', { name: 'OK' }).click();
    await pressed;
    await dialog.waitFor({ state: 'hidden' });
    await page.locator('[data-kind="label"]').filter({ hasText: 'Alert: OK' }).waitFor();
  });

  test('an action sheet slides up and reports the button pressed', async () => {
    await page.getByRole('tab', { name: 'More' }).click();
    const sheet = page.getByRole('alertdialog', { name: 'More options' });
    await sheet.waitFor();
    assert.equal(await page.locator('[data-kind="sheet"]').count(), 1);
    await sheet.locator('button.destructive', { hasText: 'Forget everything' }).waitFor();
    const pressed = demo.nextLine(/^sheet button \d+ Keep going$/);
    await sheet.getByRole('button', { name: 'Keep going' }).click();
    await pressed;
    await sheet.waitFor({ state: 'hidden' });
  });

  test('the web view shows the page, pushed in, and the program decides about each link', async () => {
    const loaded = demo.nextLine(/^page loaded page\.html$/);
    await page.getByRole('button', { name: 'Help' }).click();
    await loaded;
    await page.getByRole('heading', { name: 'Help' }).waitFor();
    const frame = page.frameLocator('[data-kind="webview"] iframe');
    await frame.getByRole('heading', { name: 'Help' }).waitFor();
    assert.ok((await animationsSeen()).includes('velmark-push-in-fromRight'));
    // Links are followed once the page has come to rest.
    await page.locator('[data-kind="webview"]:not([data-animation])').waitFor();

    const tapped = demo.nextLine(/^page tapped at ([\d.]+),([\d.]+)$/);
    await frame.getByText('A local page of the demo').click({ position: { x: 5, y: 5 } });
    const [, x, y] = await tapped;
    const paragraph = await frame.getByText('A local page of the demo').boundingBox();
    const view = await page.locator('[data-kind="webview"]').boundingBox();
    assert.deepEqual([Math.round(Number(x)), Math.round(Number(y))],
      [Math.round(paragraph.x - view.x + 5), Math.round(paragraph.y - view.y + 5)]);

    const refused = demo.nextLine(/^navigation refused blocked\.html$/);
    await frame.getByRole('link', { name: 'A page the program refuses' }).click();
    await refused;
    const second = demo.nextLine(/^page loaded second\.html$/);
    await frame.getByRole('link', { name: 'Second page' }).click();
    await second;
    await frame.getByRole('heading', { name: 'Second page' }).waitFor();

    const back = demo.nextLine(/^navigation back$/);
    await page.getByRole('button', { name: 'Demo' }).click();
    await back;
    await page.locator('[data-kind="webview"]').waitFor({ state: 'hidden' });
  });

  test('the back button of the navigation bar pops an item', async () => {
    const popped = demo.nextLine(/^navigation back$/);
    await page.getByRole('button', { name: 'Home' }).click();
    await popped;
    await page.getByRole('heading', { name: 'Home' }).waitFor();
  });

  test('a tap on a plain view arrives in its own coordinates', async () => {
    const tapped = demo.nextLine(/^canvas tapped at ([\d.]+),([\d.]+)$/);
    const canvas = page.getByRole('img', { name: /^A rather long/ });
    await canvas.click({ position: { x: 12, y: 7 } });
    const [, x, y] = await tapped;
    assert.deepEqual([Math.round(Number(x)), Math.round(Number(y))], [12, 7]);
  });
});

describe('several browsers', () => {
  test('a second browser sees the same screen and its input shows in the first', async () => {
    const other = await openScreen(browser, demo);
    const firstText = await label().textContent();
    await other.locator('[data-kind="label"]').filter({ hasText: firstText }).waitFor();
    const seen = demo.nextLine(/^button tapped (\d+)$/);
    await other.getByRole('button', { name: 'Tap me' }).click();
    const [, count] = await seen;
    await label().filter({ hasText: `Taps: ${count}` }).waitFor();
    await other.context().close();
  });

  test('a browser whose connection drops reconnects and gets the whole tree again', async () => {
    // A pasted text beyond the message limit closes this browser's socket.
    await page.getByRole('searchbox').fill('x'.repeat(70 * 1024));
    await page.waitForFunction(() => document.body.dataset.connection === 'closed');
    const seen = demo.nextLine(/^button tapped (\d+)$/);
    const other = await openScreen(browser, demo);
    await other.getByRole('button', { name: 'Tap me' }).click();
    const [, count] = await seen;
    await other.context().close();
    await page.waitForFunction(() => document.body.dataset.connection === 'open');
    await label().filter({ hasText: `Taps: ${count}` }).waitFor();
    assert.equal(await page.getByRole('searchbox').inputValue(), '');
  });
});
