// A table row: text, image, accessory, highlight; a tap selects it, a swipe
// to the left offers Delete when the row may be deleted. To assistive
// technology it is an option of its table's list box, named by its text and
// the labels laid over it (overlaid.js); the table moves the focus between
// rows (table.js).

import { cssColor, cssFont, showImage } from '../common.js';
import { labelElementId } from './overlaid.js';
import { text as toolkitText } from '../texts.js';

const SWIPE_DISTANCE = 40;

export function create(state, scene) {
  const element = document.createElement('div');
  element.setAttribute('role', 'option');
  element.tabIndex = -1;
  const body = document.createElement('div');
  body.className = 'cell-body';
  const image = document.createElement('img');
  image.className = 'cell-image';
  image.alt = '';
  const text = document.createElement('span');
  text.className = 'cell-text';
  text.id = `${labelElementId(state.id)}-text`;
  element.velmarkOwnTextId = text.id;
  const accessory = document.createElement('span');
  accessory.className = 'cell-accessory';
  body.append(image, text, accessory);
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'cell-delete';
  element.append(body, remove);

  const tableId = () => Number(element.closest('[data-kind="table"]')?.dataset.id);
  const row = () => Number(element.dataset.row);
  let start = null;
  element.addEventListener('pointerdown', (event) => {
    // The row's own views (labels laid over it) belong to the row; buttons
    // and switches on it take their own presses.
    if (event.target.closest('[data-kind="cell"]') !== element || event.target.closest('button')) return;
    start = { x: event.clientX, y: event.clientY };
  });
  element.addEventListener('pointerup', (event) => {
    if (!start) return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    start = null;
    if (dx < -SWIPE_DISTANCE && Math.abs(dy) < SWIPE_DISTANCE && element.dataset.deletable === 'true') {
      element.classList.add('offer-delete');
    } else if (Math.hypot(dx, dy) < 10) {
      if (element.classList.contains('offer-delete')) element.classList.remove('offer-delete');
      else if (element.dataset.selectable !== 'false') scene.input('selectRow', { id: tableId(), index: row() });
    }
  });
  remove.addEventListener('click', () => {
    element.classList.remove('offer-delete');
    scene.input('deleteRow', { id: tableId(), index: row() });
  });
  return element;
}

export function update(element, state) {
  const [body, remove] = element.children;
  const [image, text, accessory] = body.children;
  element.dataset.row = String(state.row ?? -1);
  // Selection style 0 is none; editing style 1 is delete.
  element.dataset.selectable = state.selectionStyle === 0 ? 'false' : 'true';
  element.dataset.deletable = state.editingStyle === 1 ? 'true' : 'false';
  if (state.editingStyle !== 1) element.classList.remove('offer-delete');
  element.classList.toggle('selected', Boolean(state.selected) && state.selectionStyle !== 0);
  element.classList.toggle('gray', state.selectionStyle === 2);
  element.setAttribute('aria-selected', state.selected ? 'true' : 'false');
  text.textContent = state.text ?? '';
  text.style.color = cssColor(state.textColor, 'black');
  text.style.font = cssFont(state.font ?? { size: 20, bold: true });
  showImage(image, state.image);
  const accessoryType = ['none', 'disclosureIndicator', 'detailDisclosureButton', 'checkmark'][state.accessoryType ?? 0];
  accessory.dataset.type = accessoryType;
  const accessoryKey = { checkmark: 'checked', disclosureIndicator: 'more', detailDisclosureButton: 'details' }[accessoryType];
  if (accessoryKey) accessory.setAttribute('aria-label', toolkitText(accessoryKey));
  else accessory.removeAttribute('aria-label');
  accessory.setAttribute('role', accessoryKey ? 'img' : 'none');
  remove.textContent = toolkitText('delete');
  remove.setAttribute('aria-label', state.text ? `${toolkitText('delete')} ${state.text}` : toolkitText('delete'));
  remove.tabIndex = element.classList.contains('offer-delete') ? 0 : -1;
}
