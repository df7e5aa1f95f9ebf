// A text label: real DOM text, vertically centred as the toolkit's label is.
// A hint of its state, for assistive technology only, describes the label,
// or the row or button it names (overlaid.js).

import { cssColor, cssFont, setStyle } from '../common.js';
import { ABSENT } from '../defaults.js';
import { applyLook } from '../looks.js';
import { labelElementId } from './overlaid.js';
import * as view from './view.js';

const ALIGNMENTS = ['left', 'center', 'right'];
const JUSTIFICATIONS = { left: 'flex-start', center: 'center', right: 'flex-end' };

export function create(state, scene) {
  const element = view.create(state, scene);
  // Rows and buttons the label lies over are named by it (overlaid.js).
  element.id = labelElementId(state.id);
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
  const content = state.text ?? '';
  if (text.textContent !== content) text.textContent = content;
  const hint = state.accessibilityHint ?? ABSENT.accessibilityHint;
  if (hint) element.setAttribute('aria-description', hint);
  else if (element.hasAttribute('aria-description')) element.removeAttribute('aria-description');
  const align = ALIGNMENTS[state.textAlignment ?? ABSENT.textAlignment] ?? 'left';
  const lines = state.numberOfLines ?? ABSENT.numberOfLines;
  const font = cssFont(state.font);
  applyLook(text, `${font ? `font: ${font}; ` : ''}color: ${cssColor(state.textColor, 'black')}; ` +
    `text-align: ${align}; -webkit-line-clamp: ${lines > 0 ? lines : 'none'}`);
  setStyle(element.style, 'justifyContent', JUSTIFICATIONS[align]);
  text.classList.toggle('single-line', lines === 1);
}
