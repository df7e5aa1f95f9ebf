// The mirrored view tree: one element per native view, kept in step with
// the display's tree and change messages.

import { applyCommon, playAnimations, snapshotIfTransition } from './common.js';
import { rendererFor } from './kinds.js';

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
    for (const { element } of this.nodes.values()) element.remove();
    this.nodes.clear();
    this.rootId = message.root;
    this.apply(message);
  }

  apply(message) {
    if (message.objects) message = { ...message, objects: resolveLikes(message.objects) };
    this.clockOffset = message.time - performance.now() / 1000;
    if (message.root) this.rootId = message.root;
    for (const state of message.objects ?? []) this.upsert(state);
    for (const id of message.removed ?? []) this.remove(id);
    for (const state of message.objects ?? []) this.placeChildren(state);
    this.placeRoot();
    for (const state of message.objects ?? []) {
      const node = this.nodes.get(state.id);
      if (!node) continue;
      playAnimations(node.element, state.animations ?? [], this.displayNow(), node.snapshot);
      node.snapshot = null;
    }
  }

  upsert(state) {
    let node = this.nodes.get(state.id);
    if (!node || node.state.kind !== state.kind) {
      if (node) node.element.remove();
      const renderer = rendererFor(state.kind);
      const element = renderer.create(state, this);
      element.dataset.kind = state.kind;
      element.dataset.id = String(state.id);
      element.classList.add('native', `kind-${state.kind}`);
      node = { element, state, renderer };
      this.nodes.set(state.id, node);
    }
    node.snapshot = snapshotIfTransition(node.element, state);
    node.state = state;
    applyCommon(node.element, state);
    node.renderer.update(node.element, state, this);
  }

  remove(id) {
    const node = this.nodes.get(id);
    if (!node) return;
    node.renderer.dispose?.(node.element);
    node.element.remove();
    this.nodes.delete(id);
  }

  // Subviews go into their parent's element in order, after the parent's
  // own content; a renderer may offer an inner container instead (a table's
  // scrolling content). Alerts and sheets go to the overlay layer.
  placeChildren(state) {
    const parent = this.nodes.get(state.id);
    if (!parent || !state.subviews) return;
    const container = parent.renderer.childContainer?.(parent.element) ?? parent.element;
    let anchor = lastOwnElement(container);
    const wanted = new Set();
    for (const childId of state.subviews) {
      const child = this.nodes.get(childId);
      if (!child) continue;
      wanted.add(child.element);
      if (child.renderer.overlay) {
        if (child.element.parentNode !== this.overlays) this.overlays.appendChild(child.element);
        continue;
      }
      if (child.element.parentNode !== container || child.element.previousSibling !== anchor) {
        container.insertBefore(child.element, anchor ? anchor.nextSibling : container.firstChild);
      }
      anchor = child.element;
    }
    for (const element of [...container.children]) {
      if (element.classList.contains('native') && !wanted.has(element)) element.remove();
    }
  }

  placeRoot() {
    const root = this.nodes.get(this.rootId);
    if (!root || root.element.parentNode === this.screen) return;
    this.screen.replaceChildren(root.element);
  }

  input(type, fields) {
    this.send({ type, ...fields });
  }
}

// An object with `like` carries only what differs from an earlier object of
// the same message, and null for what that one has and it lacks; this gives
// every object its full state, so the rest of the client never sees `like`.
function resolveLikes(objects) {
  const resolved = new Map();
  return objects.map((object) => {
    let state = object;
    if (object.like !== undefined) {
      state = { ...resolved.get(object.like), ...object };
      delete state.like;
      for (const key of Object.keys(state)) if (state[key] === null) delete state[key];
    }
    resolved.set(state.id, state);
    return state;
  });
}

function lastOwnElement(container) {
  let own = null;
  for (let node = container.firstChild; node && !node.classList?.contains('native'); node = node.nextSibling) {
    own = node;
  }
  return own;
}
