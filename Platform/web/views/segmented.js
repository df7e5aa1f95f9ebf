// The segmented control: a group of segments of which at most one is chosen
// (-1 for none); choosing one is the model's value change. To assistive
// technology it is a radio group with one Tab stop; the arrow keys choose
// the next or previous segment. A segment without a title is a spacer that
// only a finger meets: it is no radio button and the keys pass it by.

import { cssColor, focusOnly, rovingTarget } from '../common.js';

export function create(state, scene) {
  const element = document.createElement('div');
  element.setAttribute('role', 'radiogroup');
  const choose = (segment) => scene.input('selectSegment', { id: Number(element.dataset.id), index: Number(segment.dataset.index) });
  element.addEventListener('click', (event) => {
    const segment = event.target.closest('[data-kind="segment"]');
    if (segment) choose(segment);
  });
  element.addEventListener('keydown', (event) => {
    const radios = [...element.querySelectorAll(':scope > [role="radio"]')];
    const at = radios.indexOf(event.target);
    const to = rovingTarget(event.key, at, radios.length, 'horizontal')
      ?? rovingTarget(event.key, at, radios.length, 'vertical');
    if (to === null || event.key === 'Home' || event.key === 'End' || element.getAttribute('aria-disabled') === 'true') return;
    event.preventDefault();
    focusOnly(radios, to);
    if (radios[to].getAttribute('aria-checked') !== 'true') choose(radios[to]);
  });
  return element;
}

export function update(element, state) {
  const items = state.segmentTitles ?? [];
  while (element.children.length > items.length) element.lastChild.remove();
  while (element.children.length < items.length) {
    const segment = document.createElement('button');
    segment.type = 'button';
    segment.dataset.kind = 'segment';
    segment.className = 'segment';
    element.append(segment);
  }
  const focusInside = element.contains(document.activeElement);
  let tabStop = null;
  items.forEach((item, index) => {
    const segment = element.children[index];
    segment.dataset.index = String(index);
    segment.dataset.id = `${state.id}.${index}`;
    segment.textContent = item;
    const checked = index === state.selectedSegmentIndex;
    if (item) {
      segment.setAttribute('role', 'radio');
      segment.removeAttribute('aria-hidden');
      segment.setAttribute('aria-checked', checked ? 'true' : 'false');
      if (!tabStop || checked) tabStop = segment;
    } else {
      segment.removeAttribute('role');
      segment.removeAttribute('aria-checked');
      segment.setAttribute('aria-hidden', 'true');
    }
    if (!focusInside) segment.tabIndex = -1;
    const width = state.segmentWidths?.[index];
    segment.style.flex = width ? `0 0 ${width}px` : '1 1 0';
  });
  // The chosen radio button, or the first, is the group's Tab stop.
  if (!focusInside && tabStop) tabStop.tabIndex = 0;
  element.dataset.style = ['plain', 'bordered', 'bar'][state.controlStyle ?? 0];
  if (state.tintColor) element.style.setProperty('--tint', cssColor(state.tintColor));
  element.setAttribute('aria-disabled', state.enabled === false ? 'true' : 'false');
}
