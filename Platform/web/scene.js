// The mirrored view tree: one element per native view, kept in step with
// the display's tree and change messages.

import { applyCommon, playAnimations, snapshotIfTransition } from './common.js';
import { kindOf } from './kinds.js';

// A scrolling view given more new subviews than this out of its view at
// once builds those over the following frames, this many a frame.
const DEFERRED_ABOVE = 400;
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
    for (const { element } of this.nodes.values()) element?.remove();
    this.nodes.clear();
    this.rootId = message.root;
    this.apply(message);
  }

  apply(message) {
    if (message.objects) message = { ...message, objects: resolveLikes(message.objects) };
    this.clockOffset = message.time - performance.now() / 1000;
    if (message.root) this.rootId = message.root;
    const objects = message.objects ?? [];
    const placements = this.planPlacements(objects);
    const waiting = new Set();
    for (const placement of placements.values()) placement.waiting.forEach((id) => waiting.add(id));
    for (const state of objects) this.upsert(state, waiting.has(state.id));
    this.removeAll(message.removed ?? []);
    for (const state of objects) this.placeChildren(state, placements.get(state.id));
    this.placeRoot();
    for (const state of objects) {
      const node = this.nodes.get(state.id);
      if (!node?.element) continue;
      playAnimations(node.element, state.animations ?? [], this.displayNow(), node.snapshot);
      node.snapshot = null;
    }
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
        node.renderer.dispose?.(node.element);
        // Overlays live outside their superview's element.
        if (node.renderer.overlay || !going.has(node.state.superview)) node.element.remove();
      }
      this.nodes.delete(id);
    }
  }

  // A scrolling view handed thousands of new subviews at once (a refreshed
  // list) builds and places those in and near its view now, and the others,
  // in order, over the following frames: the user sees the new list at once
  // and the page stays responsive while the browser builds the rest.
  // Returns, per such view, the ids of the subviews that wait.
  planPlacements(objects) {
    const placements = new Map();
    let states = null;
    for (const state of objects) {
      const { renderer } = kindOf(state.kind);
      if (!renderer.viewport || (state.subviews?.length ?? 0) <= DEFERRED_ABOVE) continue;
      states ??= new Map(objects.map((object) => [object.id, object]));
      const [x, y, width, height] = renderer.viewport(state);
      const near = [x - width, y - height, x + 2 * width, y + 2 * height];
      const waiting = new Set();
      for (const id of state.subviews) {
        const known = this.nodes.get(id);
        const child = states.get(id) ?? known?.state;
        if (child && !known?.element && !overlaps(child.frame, near)) waiting.add(id);
      }
      if (waiting.size > DEFERRED_ABOVE) placements.set(state.id, { state, waiting, placedUpTo: 0 });
    }
    return placements;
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

// [x, y, width, height] against [left, top, right, bottom].
function overlaps(frame, [left, top, right, bottom]) {
  const [x, y, width, height] = frame ?? [0, 0, 0, 0];
  return x < right && x + width > left && y < bottom && y + height > top;
}

// An object with `like` carries only what differs from an earlier object of
// the same message, and null for what that one has and it lacks; this gives
// every object its full state, so the rest of the client never sees `like`.
function resolveLikes(objects) {
  const resolved = new Map();
  return objects.map((object) => {
    const state = object.like === undefined ? object : inherit(resolved.get(object.like), object);
    resolved.set(state.id, state);
    return state;
  });
}

// A new object rather than deletions from a copy: an object that lost
// properties by `delete` becomes slow for the engine to read, and a
// refresh reads thousands of these many times.
function inherit(earlier, object) {
  const state = {};
  for (const key in earlier) if (!(key in object)) state[key] = earlier[key];
  for (const key in object) if (key !== 'like' && object[key] !== null) state[key] = object[key];
  return state;
}

function lastOwnElement(container) {
  let own = null;
  for (let node = container.firstChild; node && !node.classList?.contains('native'); node = node.nextSibling) {
    own = node;
  }
  return own;
}
