// The segmented control: a group of segments of which at most one is chosen
// (-1 for none); choosing one is the model's value change.

import { cssColor } from '../common.js';

export function create(state, scene) {
  const element = document.createElement('div');
  element.setAttribute('role', 'radiogroup');
  element.addEventListener('click', (event) => {
    const segment = event.target.closest('[data-kind="segment"]');
    if (!segment) return;
    scene.input('selectSegment', { id: Number(element.dataset.id), index: Number(segment.dataset.index) });
  });
  return element;
}

export function update(element, state) {
  const items = state.segmentTitles ?? [];
  while (element.children.length > items.length) element.lastChild.remove();
  while (element.children.length < items.length) {
    const segment = document.createElement('button');
    segment.type = 'button';
    segment.setAttribute('role', 'radio');
    segment.dataset.kind = 'segment';
    segment.className = 'segment';
    element.append(segment);
  }
  items.forEach((item, index) => {
    const segment = element.children[index];
    segment.dataset.index = String(index);
    segment.dataset.id = `${state.id}.${index}`;
    segment.textContent = item;
    segment.setAttribute('aria-checked', index === state.selectedSegmentIndex ? 'true' : 'false');
    const width = state.segmentWidths?.[index];
    segment.style.flex = width ? `0 0 ${width}px` : '1 1 0';
  });
  element.dataset.style = ['plain', 'bordered', 'bar'][state.controlStyle ?? 0];
  if (state.tintColor) element.style.setProperty('--tint', cssColor(state.tintColor));
  element.setAttribute('aria-disabled', state.enabled === false ? 'true' : 'false');
}
