// Which subviews of a scrolling list are in the page for where it shows,
// on plain values without a browser.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { movedFar, shownSubviews, unseenSubviews } from '../../Platform/web/placement.js';

const ROW = 20;
const WIDTH = 320;
const HEIGHT = 400; // the list's viewport: 20 rows

// A list (id 1) with `count` rows, ids 100 on, one under another, showing
// its content from `scrolled` points down.
function list(count, scrolled = 0) {
  const rows = Array.from({ length: count }, (_, index) => ({ id: 100 + index, kind: 'Label', frame: [0, index * ROW, WIDTH, ROW] }));
  return { table: { id: 1, kind: 'TableView', subviews: rows.map((row) => row.id), scrolled }, rows };
}

const viewportOf = (state) => (state.kind === 'TableView' ? [0, state.scrolled, WIDTH, HEIGHT] : undefined);
const nothingHeld = () => undefined;
const indexes = (ids) => [...ids].map((id) => id - 100).sort((a, b) => a - b);
const range = (from, to) => Array.from({ length: to - from }, (_, index) => from + index);

test('a new list builds only the rows within a view of what it shows', () => {
  const cases = [
    // Rows up to one view below the first: 40 rows.
    { what: 'at the top', scrolled: 0, built: range(0, 40) },
    { what: 'in the middle', scrolled: 20_000, built: range(980, 1040) },
    { what: 'at the end', scrolled: 2000 * ROW - HEIGHT, built: range(1960, 2000) },
  ];
  for (const { what, scrolled, built } of cases) {
    const { table, rows } = list(2000, scrolled);
    const unseen = unseenSubviews([table, ...rows], nothingHeld, viewportOf);
    const seen = rows.filter((row) => !unseen.has(row.id)).map((row) => row.id);
    assert.deepEqual(indexes(seen), built, what);
  }
});

test('a view that does not scroll builds all its subviews, and a row already built is never unseen', () => {
  const { table, rows } = list(2000);
  assert.equal(unseenSubviews([table, ...rows], nothingHeld, () => undefined).size, 0);
  // Only the table changed: its rows come from what the page holds.
  // Rows 1000 to 1099 have elements, 1900 on are not held at all.
  const held = new Map(rows.slice(0, 1900).map((row, index) => [row.id, { state: row, element: index >= 1000 && index < 1100 ? {} : null }]));
  const unseen = unseenSubviews([table], (id) => held.get(id), viewportOf);
  assert.equal(unseen.has(rows[1050].id), false, 'a row with an element');
  assert.equal(unseen.has(rows[1500].id), true, 'a row held without one');
  assert.equal(unseen.has(rows[1950].id), false, 'a row neither sent nor held');
  assert.equal(unseen.size, 1900 - 40 - 100);
});

test('scrolling builds what comes near and lets go only of what falls far behind', () => {
  const { table, rows } = list(2000);
  const byId = new Map(rows.map((row) => [row.id, row]));
  let inPage = new Set();
  const scrollTo = (y) => {
    const known = (id) => ({ state: byId.get(id), element: inPage.has(id) ? id : null });
    inPage = shownSubviews(table.subviews, [0, y, WIDTH, HEIGHT], known, (element) => inPage.has(element));
    return indexes(inPage);
  };
  assert.deepEqual(scrollTo(0), range(0, 40));
  // Ten rows down: ten more come in, nothing goes.
  assert.deepEqual(scrollTo(200), range(0, 50));
  // Far down: only the new neighbourhood.
  assert.deepEqual(scrollTo(20_000), range(980, 1040));
  // Three views on (showing row 1060): rows 1040 to 1099 come in, and of
  // those built, the ones within three views stay (1000 on).
  assert.deepEqual(scrollTo(20_000 + 3 * HEIGHT), range(1000, 1100));
});

test('the rows are placed again when the view moved by half its size or changed size', () => {
  const placed = [0, 1000, WIDTH, HEIGHT];
  const cases = [
    ['never placed', undefined, true],
    ['moved a little', [0, 1000 + HEIGHT / 2, WIDTH, HEIGHT], false],
    ['moved half a view and more', [0, 1000 - HEIGHT / 2 - 1, WIDTH, HEIGHT], true],
    ['grew', [0, 1000, WIDTH, HEIGHT + 1], true],
  ];
  for (const [what, viewport, expected] of cases) {
    assert.equal(movedFar(what === 'never placed' ? undefined : placed, viewport ?? placed), expected, what);
  }
});
