// The web view: an iframe showing the page the model loads. Links inside
// the program's own pages are first asked of the program (its should-start
// answer decides); the end of each load is reported, finished or failed,
// naming the address shown so the display can tell it is still current.
// The frame is named by its page's title, for a page it can read.

import { escapeKey } from '../escape.js';
import { text } from '../texts.js';

export function create(state, scene) {
  const element = document.createElement('div');
  const frame = document.createElement('iframe');
  frame.className = 'webview-frame';
  element.append(frame);
  const id = () => Number(element.dataset.id);

  frame.addEventListener('load', () => {
    const src = element.velmarkSrc;
    if (src === undefined || !frame.getAttribute('src')) return;
    const page = readablePage(frame);
    element.velmarkPageTitle = page?.title ?? '';
    nameFrame(element);
    if (page) watchPage(page, element, scene, id);
    const size = page ? [page.documentElement.scrollWidth, page.documentElement.scrollHeight] : [0, 0];
    scene.input('loadFinished', { id: id(), src, width: size[0], height: size[1] });
  });
  return element;
}

export function update(element, state, scene) {
  const frame = element.querySelector(':scope > iframe');
  nameFrame(element);
  const src = state.src ?? '';
  // A load starts when the model begins loading, or loads another address;
  // a frame that never showed a page (a browser that joined after the
  // model's load) shows the model's page at once. Its end is reported like
  // any other, and the display takes it only for a load still under way.
  const starting = state.loading
    ? !element.velmarkLoading || src !== element.velmarkSrc
    : src !== '' && element.velmarkSrc === undefined;
  element.velmarkLoading = Boolean(state.loading);
  if (starting) {
    element.velmarkSrc = src;
    if (src) {
      frame.src = src;
    } else {
      // The display found no page it may serve for this address.
      frame.removeAttribute('src');
      scene.input('loadFailed', { id: Number(element.dataset.id), src });
    }
  }
}

function nameFrame(element) {
  const frame = element.querySelector(':scope > iframe');
  const name = element.velmarkPageTitle || text('webPage');
  if (frame.title !== name) frame.title = name;
}

export function childContainer(element) {
  let layer = element.querySelector(':scope > .webview-overlay');
  if (!layer) {
    layer = document.createElement('div');
    layer.className = 'webview-overlay';
    element.append(layer);
  }
  return layer;
}

// The program's own pages are same-origin and can be watched; remote pages
// cannot, and are only reported as loaded.
function readablePage(frame) {
  try {
    const page = frame.contentDocument;
    if (!page || page.URL === 'about:blank') return null;
    return page;
  } catch {
    return null;
  }
}

function watchPage(page, element, scene, id) {
  // The keys go to the page while it has the focus; Escape still leaves the screen.
  page.addEventListener('keydown', (event) => escapeKey(event, scene.screen));
  page.addEventListener('click', (event) => {
    if (event.defaultPrevented) return;
    const link = event.target.closest?.('a[href]');
    if (!link) {
      // A tap on the page itself is the web view's own touch (its owner may
      // page on taps); the frame fills the view, so the point is the view's.
      scene.input('tap', { id: id(), x: event.clientX, y: event.clientY });
      return;
    }
    event.preventDefault();
    const target = new URL(link.getAttribute('href'), page.baseURI);
    // Pages of the display go as paths: the display turns them back into files.
    const url = target.origin === location.origin ? target.pathname + target.search + target.hash : target.href;
    scene.input('navigate', { id: id(), url });
  });
  let pending = false;
  const view = page.defaultView;
  view.addEventListener('scroll', () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const scroller = scrollerOf(element);
      // The frame may have gone on to another page meanwhile.
      if (!scroller || page.defaultView !== view) return;
      scene.input('scroll', { id: scroller, x: view.scrollX, y: view.scrollY });
    });
  });
}

function scrollerOf(element) {
  const scroller = element.querySelector('[data-kind="scrollview"]');
  return scroller ? Number(scroller.dataset.id) : null;
}
