// The table view: a scrolling list whose rows are the cells the program
// built. Scrolling is the browser's own; the offset goes back to the model,
// which builds the cells that come into view.
//
// From the keyboard it is one list box, one Tab stop: the arrow keys, Home,
// End and the page keys move the active row (scrolling it into view, so the
// model builds it), Enter or Space chooses it as a tap would.

import { labelElementId } from './overlaid.js';
import { text } from '../texts.js';

const STALE_OFFSET_MS = 1000;
const DEFAULT_ROW_HEIGHT = 44;

export function create(state, scene) {
  const element = document.createElement('div');
  const scroller = document.createElement('div');
  scroller.className = 'table-scroller';
  const content = document.createElement('div');
  content.className = 'table-content';
  content.setAttribute('role', 'listbox');
  content.tabIndex = 0;
  scroller.append(content);
  element.append(scroller);
  content.addEventListener('keydown', (event) => onKey(event, element, scene));
  content.addEventListener('focus', () => {
    if (element.velmarkActiveRow === undefined) element.velmarkActiveRow = firstRowInView(element);
    showActiveRow(element);
  });
  // A tapped row becomes the active one, so the keys go on from there.
  content.addEventListener('pointerdown', (event) => {
    const cell = event.target.closest('[data-kind="cell"]');
    if (cell) element.velmarkActiveRow = Number(cell.dataset.row);
  });
  let pending = false;
  scroller.addEventListener('scroll', () => {
    // The rows coming into view are built in the event, before the paint.
    scene.scrolled(Number(element.dataset.id));
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const offset = [scroller.scrollLeft, scroller.scrollTop];
      // A scroll to where the program already has the list (its own offset
      // followed, or a row revealed and sent) is not news; any other, even
      // one right after, is the user's and must reach the program, which
      // builds the cells of the rows in view.
      const known = element.velmarkKnownOffset;
      element.velmarkKnownOffset = null;
      if (known && near(known, offset)) return;
      element.velmarkHeldOffset = offset;
      sendHeldOffset(element);
    });
  });
  element.velmarkSendOffset = (offset) => {
    element.velmarkAwaitedOffset = { offset, since: performance.now() };
    scene.input('scroll', { id: Number(element.dataset.id), x: offset[0], y: offset[1] });
  };
  return element;
}

function near(a, b) {
  return Math.abs(a[0] - b[0]) <= 0.5 && Math.abs(a[1] - b[1]) <= 0.5;
}

// One scroll at a time is on its way to the program; where the user scrolls
// meanwhile is held, the latest place only, until the program has taken the
// one on its way. A program slower than the user's scrolling (thousands of
// rows on a busy machine) thus builds the rows where the user is, not each
// place the user passed long ago, and never falls further behind.
function sendHeldOffset(element) {
  const held = element.velmarkHeldOffset;
  if (!held || !element.isConnected) return;
  const awaited = element.velmarkAwaitedOffset;
  const waited = awaited ? performance.now() - awaited.since : Infinity;
  if (waited < STALE_OFFSET_MS) {
    // A program that settled elsewhere sends no echo: after a while the
    // held place goes anyway.
    clearTimeout(element.velmarkHoldTimer);
    element.velmarkHoldTimer = setTimeout(() => sendHeldOffset(element), STALE_OFFSET_MS - waited);
    return;
  }
  clearTimeout(element.velmarkHoldTimer);
  element.velmarkHeldOffset = null;
  element.velmarkSendOffset(held);
}

export function update(element, state) {
  const scroller = element.querySelector(':scope > .table-scroller');
  const content = scroller.firstChild;
  const [width] = state.frame;
  const [, contentHeight] = state.contentSize ?? [width, (state.numberOfRows ?? 0) * (state.rowHeight ?? 44)];
  content.style.height = `${contentHeight}px`;
  // Named by what it lists, where the program says so.
  content.setAttribute('aria-label', state.accessibilityLabel || text('list'));
  element.velmarkRows = { count: state.numberOfRows ?? 0, height: state.rowHeight ?? DEFAULT_ROW_HEIGHT };
  followOffset(element, state);
}

// Scrolls to the program's offset. An element out of the page cannot
// scroll; the scene calls this again once it is in.
export function followOffset(element, state) {
  const scroller = element.querySelector(':scope > .table-scroller');
  const [x, y] = state.contentOffset ?? [0, 0];
  // Until the model has taken this browser's last scroll, the offsets it
  // sends are older than what the user sees, and would pull the list back.
  // A model that settles elsewhere (it clamped the offset) wins after a while.
  const awaited = element.velmarkAwaitedOffset;
  if (awaited) {
    const echoed = near(awaited.offset, [x, y]);
    if (!echoed && performance.now() - awaited.since < STALE_OFFSET_MS) return;
    element.velmarkAwaitedOffset = null;
    // The user has scrolled on meanwhile: that place goes next, and the
    // page stays where the user is.
    if (element.velmarkHeldOffset && !near(element.velmarkHeldOffset, [x, y])) {
      sendHeldOffset(element);
      return;
    }
    element.velmarkHeldOffset = null;
  }
  if (Math.abs(scroller.scrollTop - y) > 0.5 || Math.abs(scroller.scrollLeft - x) > 0.5) {
    scroller.scrollTo(x, y);
    element.velmarkKnownOffset = [scroller.scrollLeft, scroller.scrollTop];
  }
}

// The part of the content in view, [x, y, width, height]: where the page
// has scrolled to, or where the model has it while out of the page.
export function viewport(element, state) {
  const [, , width, height] = state.frame;
  const scroller = element?.isConnected ? element.querySelector(':scope > .table-scroller') : null;
  const [x, y] = scroller ? [scroller.scrollLeft, scroller.scrollTop] : state.contentOffset ?? [0, 0];
  return [x, y, width, height];
}

// The cells changed: the active row may have been built or rebuilt. Only
// the rows near the view are in the page, so each tells its place in the
// whole list.
export function childrenChanged(element) {
  const count = String(element.velmarkRows.count);
  for (const cell of childContainer(element).querySelectorAll(':scope > [data-kind="cell"]')) {
    const row = Number(cell.dataset.row);
    if (row < 0) {
      cell.removeAttribute('aria-setsize');
      cell.removeAttribute('aria-posinset');
      continue;
    }
    cell.setAttribute('aria-setsize', count);
    cell.setAttribute('aria-posinset', String(row + 1));
  }
  showActiveRow(element);
}

function cellOf(element, row) {
  return childContainer(element).querySelector(`:scope > [data-kind="cell"][data-row="${row}"]`);
}

function firstRowInView(element) {
  const selected = childContainer(element).querySelector(':scope > [data-kind="cell"][aria-selected="true"]');
  if (selected) return Number(selected.dataset.row);
  const scroller = element.querySelector(':scope > .table-scroller');
  return element.velmarkRows.count > 0 ? Math.ceil(scroller.scrollTop / element.velmarkRows.height) : -1;
}

// Points the list box at the active row's cell, once the model has built it.
function showActiveRow(element) {
  const content = childContainer(element);
  const row = element.velmarkActiveRow;
  const cell = row === undefined ? null : cellOf(element, row);
  for (const other of content.querySelectorAll(':scope > .active-row')) if (other !== cell) other.classList.remove('active-row');
  if (!cell) {
    content.removeAttribute('aria-activedescendant');
    return;
  }
  if (!cell.id) cell.id = labelElementId(cell.dataset.id);
  cell.classList.add('active-row');
  content.setAttribute('aria-activedescendant', cell.id);
}

const MOVES = {
  ArrowDown: (row) => row + 1,
  ArrowUp: (row) => row - 1,
  Home: () => 0,
  End: (row, count) => count - 1,
  PageDown: (row, count, perPage) => row + perPage,
  PageUp: (row, count, perPage) => row - perPage,
};

function onKey(event, element, scene) {
  const { count, height } = element.velmarkRows;
  if (count === 0) return;
  const scroller = element.querySelector(':scope > .table-scroller');
  const current = element.velmarkActiveRow ?? -1;
  const move = MOVES[event.key];
  if (move) {
    event.preventDefault();
    const perPage = Math.max(1, Math.floor(scroller.clientHeight / height) - 1);
    element.velmarkActiveRow = Math.min(count - 1, Math.max(0, move(current < 0 ? -1 : current, count, perPage)));
    reveal(element, scene, element.velmarkActiveRow);
    showActiveRow(element);
    return;
  }
  if ((event.key === 'Enter' || event.key === ' ') && current >= 0) {
    event.preventDefault();
    const cell = cellOf(element, current);
    if (!cell || cell.dataset.selectable === 'false') return;
    // Only a row a finger could reach is chosen: in view, and the model told so.
    reveal(element, scene, current);
    scene.input('selectRow', { id: Number(element.dataset.id), index: current });
  }
}

// Scrolls the whole row into view and tells the model at once, so that it
// builds the row's cell and takes the offset before any input that follows.
function reveal(element, scene, row) {
  const scroller = element.querySelector(':scope > .table-scroller');
  const { height } = element.velmarkRows;
  const cell = cellOf(element, row);
  const top = cell ? cell.offsetTop : row * height;
  const bottom = top + (cell ? cell.offsetHeight : height);
  let offset = scroller.scrollTop;
  if (top < offset) offset = top;
  else if (bottom > offset + scroller.clientHeight) offset = bottom - scroller.clientHeight;
  if (Math.abs(offset - scroller.scrollTop) <= 0.5) return;
  scroller.scrollTop = offset;
  scene.scrolled(Number(element.dataset.id));
  const sent = [scroller.scrollLeft, scroller.scrollTop];
  element.velmarkKnownOffset = sent;
  // This place supersedes any the user's scrolling left held.
  element.velmarkHeldOffset = null;
  element.velmarkSendOffset(sent);
}

export function childContainer(element) {
  return element.querySelector(':scope > .table-scroller > .table-content');
}
