// Which rows of a refreshed long list the client builds at once and which
// wait for the following frames, on plain values without a browser.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEFERRED_ABOVE, planPlacements } from '../../Platform/web/placement.js';

const ROW = 20;
const VIEW = [0, 0, 320, 400]; // the list's viewport: 20 rows

// A list (id 1) with `count` rows, ids 100 on, one under another; the
// viewport starts at `scrolled` points.
function list(count, scrolled = 0) {
  const rows = Array.from({ length: count }, (_, index) => ({ id: 100 + index, kind: 'Label', frame: [0, index * ROW, 320, ROW] }));
  return { table: { id: 1, kind: 'TableView', subviews: rows.map((row) => row.id), scrolled }, rows };
}

const viewportOf = (state) => (state.kind === 'TableView' ? [0, state.scrolled, VIEW[2], VIEW[3]] : undefined);
const nothingHeld = () => undefined;

function waitingOf(placements, id = 1) {
  return [...(placements.get(id)?.waiting ?? [])];
}

test('rows in and near the view are built at once, the rest wait in order', () => {
  const { table, rows } = list(2000);
  const placements = planPlacements([table, ...rows], nothingHeld, viewportOf);
  // Near is a viewport on each side: rows up to 800 points down, 40 rows.
  const waiting = waitingOf(placements);
  assert.equal(waiting.length, 2000 - 40);
  assert.equal(waiting[0], 140);
  assert.equal(placements.get(1).placedUpTo, 0);
});

test('a scrolled list builds the rows around where it shows', () => {
  const { table, rows } = list(2000, 20_000); // showing rows 1000 to 1019
  const waiting = new Set(waitingOf(planPlacements([table, ...rows], nothingHeld, viewportOf)));
  for (let index = 980; index < 1040; ++index) assert.equal(waiting.has(100 + index), false, `row ${index}`);
  assert.equal(waiting.has(100 + 979), true);
  assert.equal(waiting.has(100 + 1040), true);
});

test('nothing waits at or below the threshold, nor in a view that does not scroll', () => {
  const cases = [
    ['as many subviews as the threshold', list(DEFERRED_ABOVE), viewportOf],
    ['just enough subviews, but too few of them far away', list(DEFERRED_ABOVE + 40), viewportOf],
    ['a view without a viewport', list(2000), () => undefined],
  ];
  for (const [what, { table, rows }, viewport] of cases) {
    assert.equal(planPlacements([table, ...rows], nothingHeld, viewport).size, 0, what);
  }
});

test('a row already on the page never waits; one held without an element does', () => {
  const { table, rows } = list(2000);
  // Only the table changed: its rows come from what the page holds. Rows
  // 1000 to 1099 are on the page, 1900 on are not held at all.
  const held = new Map(rows.slice(0, 1900).map((row, index) => [row.id, { state: row, element: index >= 1000 && index < 1100 ? {} : null }]));
  const waiting = new Set(waitingOf(planPlacements([table], (id) => held.get(id), viewportOf)));
  assert.equal(waiting.has(rows[1050].id), false);
  assert.equal(waiting.has(rows[1500].id), true);
  assert.equal(waiting.has(rows[1950].id), false, 'a row neither sent nor held is not waited for');
  assert.equal(waiting.size, 1900 - 40 - 100);
});
