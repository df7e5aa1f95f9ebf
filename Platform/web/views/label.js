// A text label: real DOM text, vertically centred as the toolkit's label is.
// A hint of its state, for assistive technology only, is kept beside the
// text and describes the label, or the row or button it names (overlaid.js).

import { cssColor, cssFont, setStyle } from '../common.js';
import { ABSENT } from '../defaults.js';
import { applyLook } from '../looks.js';
import { labelElementId, labelHintId, labelTextId } from './overlaid.js';
import * as view from './view.js';

const ALIGNMENTS = ['left', 'center', 'right'];
const JUSTIFICATIONS = { left: 'flex-start', center: 'center', right: 'flex-end' };

export function create(state, scene) {
  const element = view.create(state, scene);
  // Rows and buttons the label lies over are named by it (overlaid.js).
  element.id = labelElementId(state.id);
  const text = document.createElement('span');
  text.className = 'label-text';
  text.id = labelTextId(element.id);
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
  showHint(element, state.accessibilityHint ?? '');
  const align = ALIGNMENTS[state.textAlignment ?? ABSENT.textAlignment] ?? 'left';
  const lines = state.numberOfLines ?? ABSENT.numberOfLines;
  const font = cssFont(state.font);
  applyLook(text, `${font ? `font: ${font}; ` : ''}color: ${cssColor(state.textColor, 'black')}; ` +
    `text-align: ${align}; -webkit-line-clamp: ${lines > 0 ? lines : 'none'}`);
  setStyle(element.style, 'justifyContent', JUSTIFICATIONS[align]);
  text.classList.toggle('single-line', lines === 1);
}

// The hint's element, present only while the label has a hint; the
// label's own description until a row or button takes it over.
function showHint(element, hint) {
  let span = element.labelHint;
  if (!hint) {
    if (!span) return;
    span.remove();
    element.labelHint = null;
    element.removeAttribute('aria-describedby');
    return;
  }
  if (!span) {
    span = document.createElement('span');
    span.className = 'label-hint';
    span.hidden = true;
    element.append(span);
    element.labelHint = span;
  }
  span.id = labelHintId(element.id);
  if (span.textContent !== hint) span.textContent = hint;
  element.setAttribute('aria-describedby', span.id);
}
