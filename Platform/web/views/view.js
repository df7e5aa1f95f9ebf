// A plain view: its own drawing on a canvas, and taps reported at the
// point in its own coordinates.

import { replay } from '../drawing.js';

const TAP_SLOP = 10; // points a finger may wander and still tap

export function create(state, scene) {
  const element = document.createElement('div');
  tappable.add(element);
  watchTaps(scene);
  return element;
}

export function update(element, state, scene) {
  drawInto(element, state, scene);
}

export function drawInto(element, state, scene) {
  let canvas = element.querySelector(':scope > canvas.drawing');
  if (!state.displayList || state.displayList.length === 0) {
    canvas?.remove();
    if (element.dataset.drawn) {
      element.removeAttribute('aria-label');
      delete element.dataset.drawn;
    }
    return;
  }
  if (!canvas) {
    canvas = document.createElement('canvas');
    canvas.className = 'drawing';
    canvas.setAttribute('aria-hidden', 'true');
    element.prepend(canvas);
  }
  const [, , width, height] = state.frame;
  const redraw = () => scene.nodes.get(state.id)?.state === state && drawInto(element, state, scene);
  const text = replay(canvas, state.displayList, width, height, redraw);
  element.dataset.drawn = 'true';
  if (text) {
    element.setAttribute('role', 'img');
    element.setAttribute('aria-label', text);
  }
}

// Views that report taps: plain views and those built on them.
const tappable = new WeakSet();
const watchedScenes = new WeakSet();

// Reports a press and release that stayed in place as a tap of the innermost
// view under it; drags are left to scrolling. One pair of listeners serves
// the whole page, so a list of thousands of labels costs none of its own.
function watchTaps(scene) {
  if (watchedScenes.has(scene)) return;
  watchedScenes.add(scene);
  const viewAt = (event) => {
    const view = closestView(event.target);
    return view && tappable.has(view) && scene.nodes.get(Number(view.dataset.id))?.element === view ? view : null;
  };
  let start = null;
  document.addEventListener('pointerdown', (event) => {
    const view = viewAt(event);
    start = view ? { view, x: event.clientX, y: event.clientY } : null;
  });
  document.addEventListener('pointerup', (event) => {
    const view = viewAt(event);
    if (!start || view !== start.view) return;
    // A press on a table row selects the row; the row handles it.
    if (view.closest('[data-kind="cell"]')) return;
    const moved = Math.hypot(event.clientX - start.x, event.clientY - start.y);
    start = null;
    if (moved > TAP_SLOP) return;
    const point = pointIn(view, event);
    scene.input('tap', { id: Number(view.dataset.id), x: point.x, y: point.y });
  });
}

function closestView(target) {
  return target.closest?.('.native');
}

// The event's location in the element's own coordinates, through any
// transforms of it and its ancestors (the device may be scaled to fit).
export function pointIn(element, event) {
  const matrix = cumulativeMatrix(element);
  const local = matrix.inverse().transformPoint(new DOMPoint(event.clientX, event.clientY));
  return { x: Math.round(local.x * 100) / 100, y: Math.round(local.y * 100) / 100 };
}

function cumulativeMatrix(element) {
  const chain = [];
  for (let node = element; node && node instanceof HTMLElement; node = node.offsetParent) chain.unshift(node);
  let matrix = new DOMMatrix().translate(-window.scrollX, -window.scrollY);
  for (const node of chain) {
    const left = node.offsetLeft - (node.offsetParent?.scrollLeft ?? 0);
    const top = node.offsetTop - (node.offsetParent?.scrollTop ?? 0);
    matrix = matrix.translate(left, top);
    const style = getComputedStyle(node);
    if (style.transform && style.transform !== 'none') {
      const [originX, originY] = style.transformOrigin.split(' ').map(parseFloat);
      matrix = matrix.translate(originX, originY).multiply(new DOMMatrix(style.transform)).translate(-originX, -originY);
    }
  }
  return matrix;
}
