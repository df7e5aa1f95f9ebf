// The tab bar: a tab list along the bottom; a tap on a tab is a selection.
// From the keyboard the list is one Tab stop: the arrow keys, Home and End
// move the focus between tabs, Enter or Space selects the focused one.

import { focusOnly, rovingTarget, showImage } from '../common.js';
import * as view from './view.js';

export function create(state, scene) {
  const element = document.createElement('div');
  const tabs = document.createElement('div');
  tabs.className = 'tabbar-items';
  tabs.setAttribute('role', 'tablist');
  element.append(tabs);
  tabs.addEventListener('click', (event) => {
    const tab = event.target.closest('[data-kind="tabitem"]');
    if (!tab) return;
    scene.input('selectTab', { id: Number(element.dataset.id), index: Number(tab.dataset.index) });
  });
  tabs.addEventListener('keydown', (event) => {
    const all = [...tabs.children].filter((tab) => !tab.hidden);
    const at = all.indexOf(event.target.closest('[data-kind="tabitem"]'));
    const to = rovingTarget(event.key, at, all.length, 'horizontal');
    if (to === null) return;
    event.preventDefault();
    focusOnly(all, to);
  });
  return element;
}


export function update(element, state, scene) {
  view.drawInto(element, state, scene);
  const tabs = element.querySelector(':scope > .tabbar-items');
  const titles = state.itemTitles ?? [];
  const images = state.itemImages ?? [];
  const items = titles.map((title, index) => ({ title, image: images[index] }));
  while (tabs.children.length > items.length) tabs.lastChild.remove();
  while (tabs.children.length < items.length) tabs.append(makeTab());
  items.forEach((item, index) => {
    const tab = tabs.children[index];
    tab.dataset.id = `${state.id}.${index}`;
    tab.dataset.index = String(index);
    const selected = index === state.selectedIndex;
    tab.setAttribute('aria-selected', selected ? 'true' : 'false');
    // While the focus is among the tabs it stays the one Tab stop.
    if (!tabs.contains(document.activeElement)) {
      tab.tabIndex = selected || (state.selectedIndex < 0 && index === 0) ? 0 : -1;
    }
    const [image, title] = tab.children;
    showImage(image, item.image);
    title.textContent = item.title ?? '';
  });
}

function makeTab() {
  const tab = document.createElement('button');
  tab.type = 'button';
  tab.setAttribute('role', 'tab');
  tab.dataset.kind = 'tabitem';
  tab.className = 'tabbar-item';
  const image = document.createElement('img');
  image.alt = '';
  image.className = 'tabbar-image';
  const title = document.createElement('span');
  title.className = 'tabbar-title';
  tab.append(image, title);
  return tab;
}
