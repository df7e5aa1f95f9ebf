// An on/off switch: role switch, toggled by a click or the space key.

import { text } from '../texts.js';

export function create(state, scene) {
  const element = document.createElement('button');
  element.type = 'button';
  element.setAttribute('role', 'switch');
  const knob = document.createElement('span');
  knob.className = 'switch-knob';
  element.append(knob);
  element.addEventListener('click', () => {
    const on = element.getAttribute('aria-checked') !== 'true';
    scene.input('toggle', { id: Number(element.dataset.id), on });
  });
  return element;
}

export function update(element, state) {
  element.setAttribute('aria-checked', state.on ? 'true' : 'false');
  element.setAttribute('aria-label', state.accessibilityLabel || text('switch'));
  element.disabled = state.enabled === false;
}
