// The navigation bar: the top item's title as a heading, and a back button
// naming the item below when there is one. The bar's drawing (the toolkit's
// look or the program's own pictures) paints background and back button;
// the button element on top takes the press, which the program may refuse.

import { text } from '../texts.js';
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
  const back = element.querySelector(':scope > .navbar-back');
  const title = element.querySelector(':scope > .navbar-title');
  const titles = state.itemTitles ?? [];
  title.textContent = titles[titles.length - 1] ?? '';
  title.dataset.id = `${state.id}.${titles.length - 1}`;
  const hasBack = titles.length > 1;
  back.hidden = !hasBack;
  back.textContent = hasBack ? (state.backButtonTitle || text('back')) : '';
  back.dataset.id = `${state.id}.${titles.length - 2}`;
  const [x, y, width, height] = state.backButtonRect ?? [5, 7, 60, 30];
  Object.assign(back.style, { left: `${x}px`, top: `${y}px`, width: `${width}px`, height: `${height}px` });
  // The drawing already shows the button; the element only adds its title.
  back.classList.toggle('drawn', Boolean(state.displayList?.length));
  element.classList.toggle('style-black', (state.barStyle ?? 0) !== 0);
  const heading = titles[titles.length - 1];
  title.hidden = !heading;
  if (heading) element.setAttribute('aria-label', heading);
  else element.removeAttribute('aria-label');
}
