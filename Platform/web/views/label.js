// A text label: real DOM text, vertically centred as the toolkit's label is.

import { cssColor, cssFont } from '../common.js';
import * as view from './view.js';

export function create(state, scene) {
  const element = view.create(state, scene);
  const text = document.createElement('span');
  text.className = 'label-text';
  element.append(text);
  return element;
}

export function update(element, state) {
  const text = element.querySelector(':scope > .label-text');
  text.textContent = state.text ?? '';
  text.style.font = cssFont(state.font);
  text.style.color = cssColor(state.textColor, 'black');
  text.style.textAlign = state.align ?? 'left';
  element.style.justifyContent = { left: 'flex-start', center: 'center', right: 'flex-end' }[state.align ?? 'left'];
  const lines = state.lines ?? 1;
  text.style.webkitLineClamp = lines > 0 ? String(lines) : 'none';
  text.classList.toggle('single-line', lines === 1);
}
