// The mirrored view tree: the state of every native view and an element for
// each one in the page (a scrolling view's far subviews have none), kept in
// step with the display's tree and change messages.

import { applyCommon, playAnimations, setStyle, snapshotIfTransition } from './common.js';
import { kindOf } from './kinds.js';
import { renamedState, resolveLikes, takeOvers } from './likes.js';
import { movedFar, shownSubviews, unseenSubviews } from './placement.js';
import { inReadingOrder } from './readingorder.js';
import { FocusKeeper } from './focus.js';
import { Announcer } from './announcer.js';
import { relabel } from './views/overlaid.js';
import { text, useTexts } from './texts.js';

export class Scene {
  // `announcements`: the status line that reads out announced views, if any.
  constructor({ screen, overlays, send, announcements = null }) {
    this.screen = screen;
    this.overlays = overlays;
    this.send = send;
    this.nodes = new Map(); // id -> { element, state, renderer }
    this.rootId = null;
    this.clockOffset = 0; // display clock minus local clock, in seconds
    this.focusKeeper = new FocusKeeper(screen);
    this.announcer = new Announcer(announcements);
  }

  // The display's clock now, so animations that began before this browser
  // joined play only their remaining part.
  displayNow() {
    return performance.now() / 1000 + this.clockOffset;
  }

  replaceAll(message) {
    this.focusKeeper.before();
    // The whole screen comes with the program's language and its texts.
    useTexts(message.texts, message.language);
    document.documentElement.lang = message.language ?? 'en';
    this.screen.setAttribute('aria-label', text('screen'));
    for (const { element } of this.nodes.values()) element?.remove();
    this.nodes.clear();
    this.announcer.clear();
    this.rootId = message.root;
    this.applyChanges(message);
    this.focusKeeper.after();
  }

  apply(message) {
    this.focusKeeper.before();
    this.applyChanges(message);
    this.focusKeeper.after();
  }

  applyChanges(message) {
    const takenOver = message.reused ? this.takeOver(takeOvers(message.reused)) : [];
    if (message.objects) {
      message = { ...message, objects: resolveLikes(message.objects, (id) => this.nodes.get(id)?.state) };
    }
    this.clockOffset = message.time - performance.now() / 1000;
    if (message.root) this.rootId = message.root;
    const objects = message.objects ?? [];
    // A list's thousands of rows are kept as states; only those in and near
    // its view get elements (see placeChildren).
    const unseen = unseenSubviews(objects, (id) => this.nodes.get(id), (state) => this.viewportOf(state));
    for (const state of objects) this.upsert(state, unseen.has(state.id));
    this.removeAll(message.removed ?? []);
    for (const state of objects) {
      this.followOffset(state);
      this.placeChildren(state);
    }
    // A view taken over that says nothing new may still have subviews that
    // waited to be placed under its old id.
    const sent = new Set(objects.map((state) => state.id));
    for (const state of takenOver) if (!sent.has(state.id) && state.subviews?.length) this.placeChildren(state);
    this.placeRoot();
    for (const state of objects) this.followOffset(state);
    // Names given by labels (overlaid.js) refer to the labels' elements by id.
    relabel(this, new Set([...objects, ...takenOver].flatMap((state) => [state.id, state.superview])));
    for (const state of objects) {
      const node = this.nodes.get(state.id);
      if (!node?.element) continue;
      playAnimations(node.element, state.animations ?? [], this.displayNow(), node.snapshot);
      node.snapshot = null;
    }
    this.announcer.changed(objects, message.removed ?? [], (id) => this.nodes.get(id));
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
      this.announcer.renamed(from, to);
      if (node.element) renameElement(node.element, from, to);
      states.push(node.state);
    }
    return states;
  }

  // A view out of sight in a scrolling view keeps only its state until it
  // scrolls into view.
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

  // A view without an element gets one when it is placed, with its own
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
  // scrolling content). Alerts and sheets go to the overlay layer. A
  // scrolling view places only the subviews in and near its view.
  placeChildren(state) {
    const parent = this.nodes.get(state.id);
    if (!parent?.element || !state.subviews) return;
    const container = parent.renderer.childContainer?.(parent.element) ?? parent.element;
    const viewport = parent.renderer.viewport?.(parent.element, state);
    if (!viewport) {
      this.placeInOrder(container, state.subviews, () => true);
      return;
    }
    const shown = shownSubviews(state.subviews, viewport, (id) => this.nodes.get(id),
      (element) => element.parentNode === container);
    for (const id of state.subviews) {
      const child = this.nodes.get(id);
      if (child?.element && !shown.has(id) && child.state.superview === state.id) this.release(child);
    }
    this.placeInOrder(container, state.subviews, (id) => shown.has(id));
    container.velmarkPlaced = viewport;
    placed(state.id, viewport);
  }

  // What a view shows of its content, [x, y, width, height], for a view
  // that scrolls: where the page shows it once its element is in the page,
  // else where the program has it.
  viewportOf(state) {
    const renderer = kindOf(state.kind).renderer;
    const node = this.nodes.get(state.id);
    return renderer.viewport?.(node?.state.kind === state.kind ? node.element : null, state);
  }

  // A scrolling view moved (the user scrolled, or the keys moved its active
  // row): the subviews coming into view are built before the page paints
  // again, and those left far behind leave the page.
  scrolled(id) {
    const node = this.nodes.get(id);
    if (!node?.element) return;
    const container = node.renderer.childContainer?.(node.element) ?? node.element;
    const viewport = node.renderer.viewport(node.element, node.state);
    if (!movedFar(container.velmarkPlaced, viewport)) {
      placed(id, viewport);
      return;
    }
    this.placeChildren(node.state);
    relabel(this, [id]);
  }

  // A scrolling element made while out of the page could not take the
  // program's offset; it takes it once it is in, before its subviews are
  // placed for what it shows.
  followOffset(state) {
    const node = this.nodes.get(state.id);
    if (node?.renderer.followOffset && node.element?.isConnected) node.renderer.followOffset(node.element, node.state);
  }

  // An element leaves the page and its view keeps only its state.
  release(node) {
    node.renderer.dispose?.(node.element, this);
    node.element.remove();
    node.element = null;
  }

  // The subviews' elements follow the screen's reading order, so that Tab
  // and a screen reader go from top to bottom and left to right; each is
  // stacked by its place among the subviews, so the view the program put
  // on top still paints on top.
  placeInOrder(container, childIds, admitted) {
    const placed = [];
    const wanted = new Set();
    childIds.forEach((childId, index) => {
      const child = this.nodes.get(childId);
      if (!child || !admitted(childId)) return;
      const element = this.elementOf(child);
      wanted.add(element);
      if (child.renderer.overlay) {
        if (element.parentNode !== this.overlays) this.overlays.appendChild(element);
        return;
      }
      setStyle(element.style, 'zIndex', String(index + 1));
      placed.push(child);
    });
    let anchor = lastOwnElement(container);
    for (const { element } of inReadingOrder(placed, (child) => child.state.frame)) {
      if (element.parentNode !== container || element.previousSibling !== anchor) {
        container.insertBefore(element, anchor ? anchor.nextSibling : container.firstChild);
      }
      anchor = element;
    }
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

// Tells tests and measurements that a scrolling view has the subviews in
// and near `viewport` in the page.
function placed(id, viewport) {
  document.dispatchEvent(new CustomEvent('velmark-placed', { detail: { id, viewport } }));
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
