// What the labels laid over other views mean to assistive technology. A
// program often draws a row's texts, or a transparent button's caption, as
// labels beside the row or the button rather than inside them; a screen
// reader would then meet empty rows and a nameless button, and the texts
// apart from them. Here a label whose centre lies on a row or on an untitled
// button of the same superview names that view and is not read on its own;
// the other labels are read line by line, the labels sharing a line as one
// item ("name 12.50MB", not "name" then "12.50MB"). A view wholly covered by
// an opaque later sibling (a page left under the page shown over it) can be
// neither seen nor touched, so it is inert: not read, not focused.

import { inReadingOrder, readingLines } from '../readingorder.js';

// The element id a label's element carries, so other elements can name it.
export function labelElementId(id) {
  return `view-${id}`;
}

// Rebuilds the names of the views in the given superviews.
export function relabel(scene, superviewIds) {
  for (const id of superviewIds) {
    const parent = scene.nodes.get(id);
    if (!parent?.element || !parent.state.subviews) continue;
    relabelChildren(scene, parent);
    parent.renderer.childrenChanged?.(parent.element);
  }
}

function relabelChildren(scene, parent) {
  // A list's rows never lie over one another; checking its thousands of
  // children against each other would cost more than a refresh.
  if (parent.state.kind !== 'TableView') markCovered(scene, parent);
  const labels = [];
  const rows = [];
  const buttons = [];
  for (const childId of parent.state.subviews) {
    const child = scene.nodes.get(childId);
    if (!child?.element || child.state.hidden) continue;
    const { kind } = child.state;
    if (kind === 'Label') labels.push(child);
    else if (kind === 'TableViewCell') rows.push(child);
    else if (kind === 'Button' && !child.state.title) buttons.push(child);
  }
  if (labels.length === 0 && rows.length === 0 && buttons.length === 0) return;
  rows.sort((a, b) => a.state.frame[1] - b.state.frame[1]);

  const owned = new Map(); // owner node -> its labels
  const free = [];
  for (const label of labels) {
    const owner = rowUnder(rows, label.state.frame) ?? buttons.find((button) => covers(button.state.frame, label.state.frame));
    if (owner) {
      if (!owned.has(owner)) owned.set(owner, []);
      owned.get(owner).push(label);
    } else if (parent.state.kind === 'TableView') {
      // A row the list has not built yet: its labels come with it.
      hide(label.element);
    } else {
      free.push(label);
    }
  }
  for (const owner of [...rows, ...buttons]) nameBy(owner, owned.get(owner) ?? []);
  readByLines(free);
}

function markCovered(scene, parent) {
  const children = parent.state.subviews.map((id) => scene.nodes.get(id)).filter((child) => child?.element);
  const opaque = children.map((child) => isOpaque(child.state));
  const covering = new Set();
  children.forEach((child, index) => {
    const cover = children.find((later, laterIndex) =>
      laterIndex > index && opaque[laterIndex] && contains(later.state.frame, child.state.frame));
    child.element.inert = Boolean(cover);
    if (cover) covering.add(cover);
  });
  // The views laid over others: the focus moves into them (focus.js), and
  // Escape leaves the topmost (escape.js).
  for (const child of children) child.element.toggleAttribute('data-covers', covering.has(child));
}

function isOpaque(state) {
  return !state.hidden && (state.alpha ?? 1) === 1 && (state.backgroundColor?.[3] ?? 0) === 1;
}

function contains([x, y, width, height], [innerX, innerY, innerWidth, innerHeight]) {
  return innerX >= x && innerY >= y && innerX + innerWidth <= x + width && innerY + innerHeight <= y + height;
}

// The row whose frame holds the centre of `frame`; rows sorted by top.
function rowUnder(rows, frame) {
  const centreY = frame[1] + frame[3] / 2;
  let low = 0;
  let high = rows.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const [, top, , height] = rows[middle].state.frame;
    if (centreY < top) high = middle - 1;
    else if (centreY >= top + height) low = middle + 1;
    else return covers(rows[middle].state.frame, frame) ? rows[middle] : null;
  }
  return null;
}

function covers([x, y, width, height], frame) {
  const centreX = frame[0] + frame[2] / 2;
  const centreY = frame[1] + frame[3] / 2;
  return centreX >= x && centreX < x + width && centreY >= y && centreY < y + height;
}

const frameOf = (node) => node.state.frame;

function nameBy(owner, unordered) {
  const labels = inReadingOrder(unordered, frameOf);
  const selected = owner.state.kind === 'TableViewCell' && Boolean(owner.state.selected);
  for (const label of labels) {
    hide(label.element);
    // A selected row shows its texts in white, whichever view holds them.
    label.element.classList.toggle('over-selected', selected);
  }
  const own = owner.element.velmarkOwnTextId;
  const ids = [...(own && owner.state.text ? [own] : []), ...labels.map((label) => label.element.id)];
  if (ids.length) owner.element.setAttribute('aria-labelledby', ids.join(' '));
  else owner.element.removeAttribute('aria-labelledby');
  // The labels' hints tell the state of what they name ("cannot be ended").
  const hints = labels.map((label) => label.state.accessibilityHint).filter(Boolean);
  if (hints.length) owner.element.setAttribute('aria-description', hints.join(' '));
  else owner.element.removeAttribute('aria-description');
}

function readByLines(labels) {
  for (const [lead, ...rest] of readingLines(labels, frameOf)) {
    show(lead.element);
    lead.element.setAttribute('role', 'paragraph');
    if (rest.length) lead.element.setAttribute('aria-owns', rest.map((label) => label.element.id).join(' '));
    else lead.element.removeAttribute('aria-owns');
    for (const label of rest) {
      show(label.element);
      label.element.removeAttribute('role');
      label.element.removeAttribute('aria-owns');
    }
  }
}

function hide(element) {
  element.setAttribute('aria-hidden', 'true');
  element.removeAttribute('role');
  element.removeAttribute('aria-owns');
}

function show(element) {
  element.removeAttribute('aria-hidden');
  element.classList.remove('over-selected');
}
