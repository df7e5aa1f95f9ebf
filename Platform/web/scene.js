// The mirrored view tree: one element per native view, kept in step with
// the display's tree and change messages.

import { applyCommon, playAnimations, snapshotIfTransition } from './common.js';
import { kindOf } from './kinds.js';
import { renamedState, resolveLikes, takeOvers } from './likes.js';
import { planPlacements } from './placement.js';
import { relabel } from './views/overlaid.js';
import { text, useTexts } from './texts.js';

// A view whose new subviews wait (see planPlacements) places this many a frame.
const PLACED_PER_FRAME = 1000;

export class Scene {
  constructor({ screen, overlays, send }) {
    this.screen = screen;
    this.overlays = overlays;
    this.send = send;
    this.nodes = new Map(); // id -> { element, state, renderer }
    this.rootId = null;
    this.clockOffset = 0; // display clock minus local clock, in seconds
  }

  // The display's clock now, so animations that began before this browser
  // joined play only their remaining part.
  displayNow() {
    return performance.now() / 1000 + this.clockOffset;
  }

  replaceAll(message) {
    // The whole screen comes with the program's language and its texts.
    useTexts(message.texts);
    document.documentElement.lang = message.language ?? 'en';
    this.screen.setAttribute('aria-label', text('screen'));
    for (const { element } of this.nodes.values()) element?.remove();
    this.nodes.clear();
    this.rootId = message.root;
    this.apply(message);
  }

  apply(message) {
    const takenOver = message.reused ? this.takeOver(takeOvers(message.reused)) : [];
    if (message.objects) {
      message = { ...message, objects: resolveLikes(message.objects, (id) => this.nodes.get(id)?.state) };
    }
    this.clockOffset = message.time - performance.now() / 1000;
    if (message.root) this.rootId = message.root;
    const objects = message.objects ?? [];
    // A refreshed list's thousands of rows: those in and near its view are
    // built and placed now, the others, in order, over the following frames,
    // so the user sees the new list at once and the page stays responsive.
    const placements = planPlacements(objects, (id) => this.nodes.get(id),
      (state) => kindOf(state.kind).renderer.viewport?.(state));
    const waiting = new Set();
    for (const placement of placements.values()) placement.waiting.forEach((id) => waiting.add(id));
    for (const state of objects) this.upsert(state, waiting.has(state.id));
    this.removeAll(message.removed ?? []);
    for (const state of objects) this.placeChildren(state, placements.get(state.id));
    // A view taken over that says nothing new may still have subviews that
    // waited to be placed under its old id.
    const sent = new Set(objects.map((state) => state.id));
    for (const state of takenOver) if (!sent.has(state.id) && state.subviews?.length) this.placeChildren(state);
    this.placeRoot();
    // Names given by labels (overlaid.js) refer to the labels' elements by id.
    relabel(this, new Set([...objects, ...takenOver].flatMap((state) => [state.id, state.superview])));
    for (const state of objects) {
      const node = this.nodes.get(state.id);
      if (!node?.element) continue;
      playAnimations(node.element, state.animations ?? [], this.displayNow(), node.snapshot);
      node.snapshot = null;
    }
  }

  // Views made in place of views the page shows take over their elements
  // and states under the new ids; the message then says what differs.
  // Returns the states taken over.
  takeOver(renamed) {
    const states = [];
    for (const [from, to] of renamed) {
      const node = this.nodes.get(from);
      if (!node) continue;
      this.nodes.delete(from);
      node.state = renamedState(node.state, renamed);
      this.nodes.set(to, node);
      if (node.element) renameElement(node.element, from, to);
      states.push(node.state);
    }
    return states;
  }

  // A view whose element waits (see planPlacements) keeps only its state
  // until it is placed.
  upsert(state, waits = false) {
    let node = this.nodes.get(state.id);
    if (node && node.state.kind !== state.kind) {
      node.element?.remove();
      node = null;
    }
    if (!node) {
      node = { element: null, state, renderer: kindOf(state.kind).renderer };
      this.nodes.set(state.id, node);
      if (!waits) this.createElement(node);
      return;
    }
    if (!node.element) {
      node.state = state;
      return;
    }
    node.snapshot = snapshotIfTransition(node.element, state);
    node.state = state;
    applyCommon(node.element, state);
    node.renderer.update(node.element, state, this);
  }

  createElement(node) {
    const { state, renderer } = node;
    const element = renderer.create(state, this);
    const { name } = kindOf(state.kind);
    element.dataset.kind = name;
    element.dataset.id = String(state.id);
    element.classList.add('native', `kind-${name}`);
    node.element = element;
    applyCommon(element, state);
    renderer.update(element, state, this);
  }

  // A view that waited gets its element when it is placed, with its own
  // subviews.
  elementOf(node) {
    if (!node.element) {
      this.createElement(node);
      this.placeChildren(node.state);
    }
    return node.element;
  }

  // An element leaves the page by itself only where its enclosing view
  // stays: a refresh that replaces a list removes its thousands of rows
  // with it, and taking each out of the live page one by one costs far more
  // than letting them go with the list.
  removeAll(ids) {
    const going = new Set(ids);
    for (const id of ids) {
      const node = this.nodes.get(id);
      if (!node) continue;
      if (node.element) {
        node.renderer.dispose?.(node.element, this);
        // Overlays live outside their superview's element.
        if (node.renderer.overlay || !going.has(node.state.superview)) node.element.remove();
      }
      this.nodes.delete(id);
    }
  }

  // Subviews go into their parent's element in order, after the parent's
  // own content; a renderer may offer an inner container instead (a table's
  // scrolling content). Alerts and sheets go to the overlay layer.
  placeChildren(state, placement = null) {
    const parent = this.nodes.get(state.id);
    if (!parent?.element || !state.subviews) return;
    const container = parent.renderer.childContainer?.(parent.element) ?? parent.element;
    container.velmarkPlacement = placement;
    if (!placement) {
      this.placeInOrder(container, state.subviews, () => true);
      return;
    }
    const admitted = (id, index) => index < placement.placedUpTo || !placement.waiting.has(id);
    const placeMore = () => {
      if (container.velmarkPlacement !== placement || this.nodes.get(state.id) !== parent) return;
      placement.placedUpTo += PLACED_PER_FRAME;
      this.placeInOrder(container, state.subviews, admitted);
      if (placement.placedUpTo < state.subviews.length) {
        requestAnimationFrame(placeMore);
      } else {
        container.velmarkPlacement = null;
        relabel(this, [state.id]);
        document.dispatchEvent(new CustomEvent('velmark-placed', { detail: { id: state.id } }));
      }
    };
    this.placeInOrder(container, state.subviews, admitted);
    // The frame that shows the rows in view goes out first, alone.
    requestAnimationFrame(() => requestAnimationFrame(placeMore));
  }

  placeInOrder(container, childIds, admitted) {
    let anchor = lastOwnElement(container);
    const wanted = new Set();
    childIds.forEach((childId, index) => {
      const child = this.nodes.get(childId);
      if (!child || !admitted(childId, index)) return;
      const element = this.elementOf(child);
      wanted.add(element);
      if (child.renderer.overlay) {
        if (element.parentNode !== this.overlays) this.overlays.appendChild(element);
        return;
      }
      if (element.parentNode !== container || element.previousSibling !== anchor) {
        container.insertBefore(element, anchor ? anchor.nextSibling : container.firstChild);
      }
      anchor = element;
    });
    for (const element of [...container.children]) {
      if (element.classList.contains('native') && !wanted.has(element)) element.remove();
    }
  }

  placeRoot() {
    const root = this.nodes.get(this.rootId);
    if (!root) return;
    const element = this.elementOf(root);
    if (element.parentNode !== this.screen) this.screen.replaceChildren(element);
  }

  input(type, fields) {
    this.send({ type, ...fields });
  }
}

// What of a view's element is named after its id follows it: its `data-id`,
// and the ids of its own parts and their references to one another (a
// label's element id, a cell's text, a tab's `ID.index`, a dialog's title).
// Its subviews' elements are theirs.
const REFERENCES = ['aria-labelledby', 'aria-describedby', 'aria-controls', 'aria-activedescendant', 'aria-owns'];

function renameElement(element, from, to) {
  const named = new RegExp(`(^|\\D)${from}(?=\\D|$)`, 'g');
  const rename = (text) => text.replace(named, `$1${to}`);
  element.dataset.id = String(to);
  if (element.velmarkOwnTextId) element.velmarkOwnTextId = rename(element.velmarkOwnTextId);
  const parts = document.createTreeWalker(element, NodeFilter.SHOW_ELEMENT, {
    acceptNode: (node) => (node.classList.contains('native') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
  });
  for (let part = element; part; part = parts.nextNode()) {
    if (part.id) part.id = rename(part.id);
    if (part !== element && part.dataset.id?.startsWith(`${from}.`)) part.dataset.id = `${to}${part.dataset.id.slice(String(from).length)}`;
    for (const name of REFERENCES) {
      const value = part.getAttribute(name);
      if (value) part.setAttribute(name, rename(value));
    }
  }
}

function lastOwnElement(container) {
  let own = null;
  for (let node = container.firstChild; node && !node.classList?.contains('native'); node = node.nextSibling) {
    own = node;
  }
  return own;
}
