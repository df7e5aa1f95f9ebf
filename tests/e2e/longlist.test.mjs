// The real program's process list with hundreds of rows: the page holds the
// rows in and near the list's view, each once and in order, however quickly
// refreshes come and wherever the list is scrolled.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { longListForTests } from './longlists.mjs';

const SLEEPERS = 300;
const ROW_HEIGHT = 50;

const screen = longListForTests(SLEEPERS);

// The list's rows and labels as the page holds them: the row count from
// the content's height, the rows in view from its scroll position, each
// label's top and text in document order.
function listInPage() {
  return screen.page.evaluate((rowHeight) => {
    const scroller = document.querySelector('[data-kind="table"] .table-scroller');
    const content = scroller.firstChild;
    const labels = [...content.querySelectorAll(':scope > [data-kind="label"]')];
    return {
      rows: Math.round(parseFloat(content.style.height) / rowHeight),
      inView: [Math.floor(scroller.scrollTop / rowHeight), Math.floor((scroller.scrollTop + scroller.clientHeight - 1) / rowHeight)],
      tops: labels.map((label) => parseFloat(label.style.top)),
      ids: labels.map((label) => label.dataset.id),
    };
  }, ROW_HEIGHT);
}

// Rows one after another in document order, no label twice, every row
// whole (four labels) but perhaps those at the ends, which lie a view away
// from what is shown; the rows in view among them, and far fewer than all.
function assertRowsInViewOnceInOrder({ rows, inView, tops, ids }) {
  assert.ok(rows >= SLEEPERS, `${rows} rows`);
  assert.equal(new Set(ids).size, ids.length, 'no label twice');
  const rowOf = tops.map((top) => Math.floor(top / ROW_HEIGHT));
  const first = rowOf[0];
  const last = rowOf.at(-1);
  for (let row = first; row <= last; row++) {
    const labels = rowOf.filter((of) => of === row).length;
    assert.ok(labels === 4 || (labels > 0 && (row === first || row === last)), `row ${row} has ${labels} labels`);
  }
  assert.deepEqual(rowOf, [...rowOf].sort((a, b) => a - b), 'rows in order');
  const [top, bottom] = inView;
  assert.ok(first < top || first === 0, `row ${first} first, ${top} in view`);
  assert.ok(last > bottom || last === rows - 1, `row ${last} last, ${bottom} in view`);
  assert.ok(last - first < rows / 2, `${last - first + 1} of ${rows} rows in the page`);
}

describe('a long process list', () => {
  test('holds the rows in and near its view', async () => {
    await screen.page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await screen.page.getByRole('button', { name: 'End process' }).waitFor();
    await screen.page.waitForFunction(() => document.querySelectorAll('[data-kind="table"] [data-kind="label"]').length > 0);
    const first = await listInPage();
    assert.ok(first.tops.includes(5), 'the first row is in the page');
    assertRowsInViewOnceInOrder(first);
    // Until a row is chosen the end button is disabled, and looks it.
    const end = screen.page.getByRole('button', { name: 'End process' });
    assert.equal(await end.isDisabled(), true);
    assert.equal(await end.evaluate((button) => getComputedStyle(button).opacity), '0.5');
  });

  test('refreshes in quick succession and a scroll to the end leave the rows in view once', async () => {
    // Each refresh builds a new table: the next press comes as soon as its
    // table is in.
    const refresh = screen.page.getByRole('button', { name: 'Refresh' });
    const refreshed = async () => {
      const before = await screen.page.locator('[data-kind="table"]').getAttribute('data-id');
      await refresh.click();
      await screen.page.waitForFunction((old) => document.querySelector('[data-kind="table"]')?.dataset.id !== old, before);
    };
    await refreshed();
    await refreshed();
    // The rows at the end are built in the scroll event, before the list
    // is read in the next task.
    await screen.page.locator('[data-kind="table"] .table-scroller').evaluate((scroller) => new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the list never scrolled to its end')), 10000);
      scroller.addEventListener('scroll', () => setTimeout(() => { clearTimeout(timer); resolve(); }), { once: true });
      scroller.scrollTop = scroller.scrollHeight;
    }));
    const atEnd = await listInPage();
    assert.equal(Math.floor(atEnd.tops.at(-1) / ROW_HEIGHT), atEnd.rows - 1, 'the last row is in the page');
    assertRowsInViewOnceInOrder(atEnd);
    // A refresh builds a new list, shown from its top.
    await refreshed();
    assertRowsInViewOnceInOrder(await listInPage());
  });
});

