// The activity indicator: a spinner shown while it animates.

import { text } from '../texts.js';

export function create() {
  const element = document.createElement('div');
  element.setAttribute('role', 'progressbar');
  element.setAttribute('aria-label', text('loading'));
  const spinner = document.createElement('span');
  spinner.className = 'indicator-spinner';
  element.append(spinner);
  return element;
}

export function update(element, state) {
  element.classList.toggle('animating', Boolean(state.animating));
  element.setAttribute('aria-busy', state.animating ? 'true' : 'false');
  if (!state.animating && state.hidesWhenStopped !== false) element.style.visibility = 'hidden';
  element.dataset.style = ['whiteLarge', 'white', 'gray'][state.style ?? 1];
}
