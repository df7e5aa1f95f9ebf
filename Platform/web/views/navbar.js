// The navigation bar: the top item's title as a heading, and a back button
// naming the item below when there is one. The program may refuse the pop.

import * as view from './view.js';

export function create(state, scene) {
  const element = document.createElement('nav');
  const back = document.createElement('button');
  back.type = 'button';
  back.className = 'navbar-back';
  back.dataset.kind = 'navitem';
  const title = document.createElement('h1');
  title.className = 'navbar-title';
  title.dataset.kind = 'navitem';
  element.append(back, title);
  back.addEventListener('click', () => scene.input('back', { id: Number(element.dataset.id) }));
  return element;
}

export function update(element, state, scene) {
  view.drawInto(element, state, scene);
  element.removeAttribute('role');
  const [back, title] = element.querySelectorAll(':scope > .navbar-back, :scope > .navbar-title');
  const items = state.items ?? [];
  const top = items[items.length - 1];
  const below = items[items.length - 2];
  title.textContent = top?.title ?? '';
  title.dataset.id = String(top?.id ?? `${state.id}.${items.length - 1}`);
  back.hidden = !below;
  back.textContent = below ? (below.title || 'Back') : '';
  back.dataset.id = String(below?.id ?? `${state.id}.${items.length - 2}`);
  back.classList.toggle('custom', Boolean(state.customBackButton));
  element.classList.toggle('style-black', state.barStyle === 'black');
  element.setAttribute('aria-label', top?.title || 'navigation');
}
