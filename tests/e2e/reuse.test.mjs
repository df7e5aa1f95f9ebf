// A refresh of the real program's long process list builds a new table in
// the program, but the page keeps its elements: the new views take over
// the old ones, and the message says only what differs. The texts still
// equal the program's, as a browser that opens the screen afterwards shows.

import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openScreen } from './harness.mjs';
import { startCrowdedProgram } from './longlists.mjs';

// In a pid namespace of the test's own, so that processes of others that
// start and end during the refresh do not change what it must send.
const SLEEPERS = 300;
const ROW_HEIGHT = 50;
const WAIT = { timeout: 20000 };

let program;
let browser;
let page;
before(async () => {
  program = await startCrowdedProgram(SLEEPERS, { LANGUAGE: 'en' });
  browser = await launchBrowser();
  // Each page notes the sizes of the messages it receives, from its first.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    context.on('page', (opened) => {
      opened.frameSizes = [];
      opened.on('websocket', (socket) => socket.on('framereceived', ({ payload }) => opened.frameSizes.push(Buffer.byteLength(payload))));
    });
    return context;
  };
  page = await openScreen(browser, program);
});
after(async () => {
  await browser?.close();
  const status = await program?.stop();
  assert.deepEqual(page?.problems ?? [], []);
  assert.equal(status, 0, program?.stderr);
});

// Resolves once every row in the list's view has its four labels in
// `target` (the page holds only the rows in and near the view).
function rowsInViewPlaced(target) {
  return target.waitForFunction((rowHeight) => {
    const scroller = document.querySelector('[data-kind="table"] .table-scroller');
    const content = scroller?.firstChild;
    const rows = Math.min(Math.round(parseFloat(content?.style.height) / rowHeight), Math.ceil(scroller?.clientHeight / rowHeight));
    return rows > 0 && content.querySelectorAll(':scope > [data-kind="label"]').length >= 4 * rows;
  }, ROW_HEIGHT, WAIT);
}

// The list's labels in the page.
const LABELS = '[data-kind="table"] .table-content > [data-kind="label"]';

// Each label's text in document order.
function texts(target) {
  return target.evaluate((selector) => [...document.querySelectorAll(selector)].map((label) => label.textContent), LABELS);
}

// Resolves once `target` shows the labels' texts `expected`; fails with
// what it shows instead when it does not come to them.
async function showsTexts(target, expected) {
  try {
    await target.waitForFunction(({ selector, wanted }) => JSON.stringify([...document.querySelectorAll(selector)]
      .map((label) => label.textContent)) === wanted, { selector: LABELS, wanted: JSON.stringify(expected) }, WAIT);
  } catch (error) {
    if (error.name !== 'TimeoutError') throw error;
  }
  assert.deepEqual(await texts(target), expected);
}

describe('a refreshed process list', () => {
  test('keeps the page\'s elements, shows the program\'s texts and costs a fraction of the list', async () => {
    await page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await page.getByRole('button', { name: 'End process' }).waitFor();
    await rowsInViewPlaced(page);
    const marked = await page.evaluate((selector) => {
      const labels = document.querySelectorAll(selector);
      for (const label of labels) label.velmarkBeforeRefresh = true;
      document.querySelector('[data-kind="table"]').velmarkBeforeRefresh = true;
      return labels.length;
    }, LABELS);
    assert.ok(marked >= 4 * 8, `${marked} labels`);

    const oldTable = await page.locator('[data-kind="table"]').getAttribute('data-id');
    const framesBefore = page.frameSizes.length;
    await page.getByRole('button', { name: 'Refresh' }).click();
    await page.waitForFunction((old) => document.querySelector('[data-kind="table"]')?.dataset.id !== old, oldTable, WAIT);
    await rowsInViewPlaced(page);
    const kept = await page.evaluate((selector) => {
      const labels = [...document.querySelectorAll(selector)];
      return {
        table: document.querySelector('[data-kind="table"]').velmarkBeforeRefresh === true,
        labels: labels.length,
        kept: labels.filter((label) => label.velmarkBeforeRefresh).length,
      };
    }, LABELS);
    assert.equal(kept.table, true, 'the table keeps its element');
    // Rows the refresh added (a process started meanwhile) come new.
    assert.ok(kept.kept >= Math.min(marked, kept.labels) - 8, `${kept.kept} of ${kept.labels} labels kept their elements`);

    // The screen is a mirror: a browser opening it now shows the same texts.
    // Its tree is the program's screen after the refresh, which the first
    // page shows once it has applied every change it was sent before.
    const fresh = await openScreen(browser, program);
    await fresh.getByRole('tab', { name: 'Processes', exact: true }).waitFor();
    await rowsInViewPlaced(fresh);
    await showsTexts(page, await texts(fresh));
    assert.deepEqual(fresh.problems, []);
    await page.screenshot({ path: path.join(import.meta.dirname, 'artifacts', 'reuse-after-refresh.png') });

    const tree = Math.max(...fresh.frameSizes);
    const refresh = Math.max(...page.frameSizes.slice(framesBefore));
    console.log(`refresh with ${kept.labels} labels in the page: ${refresh} bytes; the whole screen to a new browser: ${tree} bytes`);
    assert.ok(refresh < tree / 2, `the refresh took ${refresh} bytes, the whole screen ${tree}`);
  });
});
