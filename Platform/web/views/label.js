// A text label: real DOM text, vertically centred as the toolkit's label is.

import { cssColor, cssFont } from '../common.js';
import * as view from './view.js';

const ALIGNMENTS = ['left', 'center', 'right'];

export function create(state, scene) {
  const element = view.create(state, scene);
  const text = document.createElement('span');
  text.className = 'label-text';
  element.append(text);
  // A refresh updates thousands of labels; keep the text at hand rather
  // than search for it each time.
  element.labelText = text;
  return element;
}

export function update(element, state) {
  const text = element.labelText;
  text.textContent = state.text ?? '';
  text.style.font = cssFont(state.font);
  text.style.color = cssColor(state.textColor, 'black');
  const align = ALIGNMENTS[state.textAlignment ?? 0] ?? 'left';
  text.style.textAlign = align;
  element.style.justifyContent = { left: 'flex-start', center: 'center', right: 'flex-end' }[align];
  const lines = state.numberOfLines ?? 1;
  text.style.webkitLineClamp = lines > 0 ? String(lines) : 'none';
  text.classList.toggle('single-line', lines === 1);
}
