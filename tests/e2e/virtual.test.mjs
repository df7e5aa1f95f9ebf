// The real program's process list with thousands of rows, as on a machine
// running thousands of processes: the page holds only the rows in and near
// its view, yet scrolling shows every row as the program has it, a screen
// reader learns the whole list's size and each row's place (after a scroll
// through the whole list, which a program slower than the scrolling must
// not lag behind), the keys reach the last row, and a reload keeps the place.

import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';
import { resolveLikes } from '../../Platform/web/likes.js';
import { longListForTests } from './longlists.mjs';
import { RawSocket } from './rawsocket.mjs';

// Sleeping processes beside the program: its list's middle row lies past
// 3,900, beyond where a page that sent the program every place it scrolled
// past no longer saw the rows the user scrolled to built.
const SLEEPERS = 8000;
const PLACED_LIMIT_MS = 10000;
const BUILT_LIMIT_MS = 20000;
// Rows are built within one view of what the list shows and kept within
// three: at most seven views' worth (and a row cut at each end).
const VIEWS_KEPT = 7;

const screen = longListForTests(SLEEPERS);
let page;
let list; // the program's list: { id, rowHeight, rows: [[{ id, text }, ...] per row] }

// The process list as the program has it, from the whole tree the display
// sends a client of its own: the list's labels by row, left to right.
async function programList() {
  const id = Number(await page.locator('[data-kind="table"]').getAttribute('data-id'));
  const { port, token, address } = screen.program;
  const client = await RawSocket.open({ port, token, origin: new URL(address).origin });
  const tree = await client.waitFor((message) => message.type === 'tree');
  client.socket.destroy();
  const objects = new Map(resolveLikes(tree.objects).map((object) => [object.id, object]));
  const table = objects.get(id);
  const rows = Array.from({ length: table.numberOfRows }, () => []);
  for (const childId of table.subviews) {
    const child = objects.get(childId);
    if (child.kind !== 'Label') continue;
    rows[Math.floor(child.frame[1] / table.rowHeight)].push(child);
  }
  for (const row of rows) row.sort((a, b) => a.frame[0] - b.frame[0]);
  return { id, rowHeight: table.rowHeight, rows: rows.map((row) => row.map((label) => ({ id: String(label.id), text: label.text }))) };
}

// The list as the page shows it: where it is scrolled and the labels it holds.
function listInPage() {
  return page.evaluate(() => {
    const scroller = document.querySelector('[data-kind="table"] .table-scroller');
    const labels = [...scroller.querySelectorAll(':scope > .table-content > [data-kind="label"]')];
    return {
      top: scroller.scrollTop,
      height: scroller.clientHeight,
      labels: labels.map((label) => ({ id: label.dataset.id, text: label.textContent, top: parseFloat(label.style.top), left: parseFloat(label.style.left) })),
    };
  });
}

// Scrolls the list to `top` and waits for the client's word that the rows
// there are in the page.
function scrollList(top) {
  return page.evaluate(([wanted, limitMs]) => new Promise((resolve, reject) => {
    const scroller = document.querySelector('[data-kind="table"] .table-scroller');
    const timer = setTimeout(() => reject(new Error(`the rows at ${wanted} were never placed`)), limitMs);
    document.addEventListener('velmark-placed', function placed(event) {
      if (Math.abs(event.detail.viewport[1] - scroller.scrollTop) > 0.5) return;
      document.removeEventListener('velmark-placed', placed);
      clearTimeout(timer);
      resolve(scroller.scrollTop);
    });
    scroller.scrollTop = wanted;
  }), [top, PLACED_LIMIT_MS]);
}

// Waits until the program has built the cell of `row`, which it does for
// the rows it was told are in view.
async function cellBuilt(row) {
  await page.locator(`[data-kind="cell"][data-row="${row}"]`).waitFor({ timeout: BUILT_LIMIT_MS }).catch(() => {
    throw new Error(`the program never built the cell of row ${row}`);
  });
}

// Every row the page shows has the program's labels and texts, in order,
// each label once; and the page holds few rows beyond those.
function assertRowsShownAsTheProgramHas({ top, height, labels }, what) {
  const { rowHeight, rows } = list;
  const ids = labels.map((label) => label.id);
  assert.equal(new Set(ids).size, ids.length, `${what}: no label twice`);
  const rowsPerView = Math.ceil(height / rowHeight);
  assert.ok(labels.length <= 4 * (VIEWS_KEPT * rowsPerView + 2), `${what}: ${labels.length} labels in the page`);
  const first = Math.floor(top / rowHeight);
  const last = Math.min(rows.length - 1, Math.floor((top + height - 1) / rowHeight));
  for (let row = first; row <= last; row++) {
    const shown = labels.filter((label) => Math.floor(label.top / rowHeight) === row).sort((a, b) => a.left - b.left);
    assert.deepEqual(shown.map(({ id, text }) => ({ id, text })), rows[row], `${what}: row ${row}`);
  }
}

describe('a list of thousands of rows', () => {
  before(async () => {
    page = screen.page;
    await page.getByRole('tab', { name: 'Processes', exact: true }).click();
    await page.getByRole('button', { name: 'End process' }).waitFor();
    await page.locator('[data-kind="table"] [data-kind="cell"]').first().waitFor();
    list = await programList();
  });

  test('holds only the rows near its view, and scrolling through shows every row as the program has it', async () => {
    const { height } = await listInPage();
    const rowCount = list.rows.length;
    assert.ok(rowCount >= SLEEPERS, `${rowCount} rows`);
    const end = rowCount * list.rowHeight - height;
    let most = 0;
    for (let top = 0; ; top = Math.min(end, top + height)) {
      if (top > 0) await scrollList(top);
      const shown = await listInPage();
      assertRowsShownAsTheProgramHas(shown, `at ${top}`);
      most = Math.max(most, shown.labels.length);
      if (top >= end) break;
    }
    assert.ok(most < rowCount, `at most ${most} labels in the page for ${rowCount} rows`);
  });

  test('tells assistive technology the whole list\'s size and each row\'s place', async () => {
    const middle = Math.floor(list.rows.length / 2);
    await scrollList(middle * list.rowHeight);
    await cellBuilt(middle);
    const cellRows = await page.locator('[data-kind="cell"]').evaluateAll((cells) => cells.map((cell) => Number(cell.dataset.row)));
    const session = await page.context().newCDPSession(page);
    try {
      // The browser's tree names the options; the size and place it takes
      // from their attributes as they stand (its protocol does not list them).
      const { nodes } = await session.send('Accessibility.getFullAXTree');
      const spoken = [];
      for (const node of nodes.filter((candidate) => !candidate.ignored && candidate.role?.value === 'option')) {
        const { node: element } = await session.send('DOM.describeNode', { backendNodeId: node.backendDOMNodeId });
        const attributes = new Map();
        for (let i = 0; i < element.attributes.length; i += 2) attributes.set(element.attributes[i], element.attributes[i + 1]);
        spoken.push({ place: Number(attributes.get('aria-posinset')), size: Number(attributes.get('aria-setsize')), name: node.name?.value ?? '' });
      }
      assert.deepEqual(spoken.map((option) => option.place).sort((a, b) => a - b), cellRows.map((row) => row + 1).sort((a, b) => a - b));
      assert.ok(spoken.some((option) => option.place === middle + 1), `row ${middle} is read out`);
      for (const option of spoken) {
        assert.equal(option.size, list.rows.length, `the size told by row ${option.place}`);
        const texts = list.rows[option.place - 1].map((label) => label.text);
        assert.ok(texts.every((text) => option.name.includes(text)), `row ${option.place} is named "${option.name}", not by ${texts}`);
      }
    } finally {
      await session.detach();
    }
  });

  test('the keys reach the last row and the first again', async () => {
    const listBox = page.getByRole('listbox');
    await listBox.focus();
    const activeRow = () => page.evaluate(() => {
      const content = document.querySelector('[data-kind="table"] .table-content');
      const active = document.getElementById(content.getAttribute('aria-activedescendant') ?? '');
      return active ? Number(active.dataset.row) : null;
    });
    const last = list.rows.length - 1;
    await page.keyboard.press('End');
    await page.waitForFunction((row) => document.querySelector(`[data-kind="cell"][data-row="${row}"].active-row`), last);
    assertRowsShownAsTheProgramHas(await listInPage(), 'at the end');
    assert.equal(await activeRow(), last);
    await page.keyboard.press('Home');
    await page.waitForFunction(() => document.querySelector('[data-kind="cell"][data-row="0"].active-row'));
    assertRowsShownAsTheProgramHas(await listInPage(), 'at the start');
  });

  test('a reload shows the same place of the list with its rows', async () => {
    const top = Math.floor(list.rows.length / 3) * list.rowHeight + 17;
    await scrollList(top);
    // The program has taken the offset once it builds the rows there.
    await cellBuilt(Math.ceil(top / list.rowHeight));
    // The page keeps no secret for a reload: it opens the address again.
    await page.goto('about:blank');
    await page.goto(screen.program.address);
    await page.locator('[data-kind="table"] [data-kind="label"]').first().waitFor();
    const shown = await listInPage();
    assert.equal(shown.top, top);
    assertRowsShownAsTheProgramHas(shown, 'after the reload');
  });
});
