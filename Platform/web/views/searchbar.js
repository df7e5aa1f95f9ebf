// The search bar: a real text field. Every keystroke goes to the model as
// the new text; Enter is the search button. The model's text wins, but a
// field being typed in is only overwritten when the program changed it.

import { cssColor } from '../common.js';
import { text as toolkitText } from '../texts.js';

export function create(state, scene) {
  const element = document.createElement('div');
  element.setAttribute('role', 'search');
  const prompt = document.createElement('div');
  prompt.className = 'searchbar-prompt';
  const row = document.createElement('div');
  row.className = 'searchbar-row';
  const field = document.createElement('input');
  field.type = 'search';
  field.className = 'searchbar-field';
  field.setAttribute('role', 'searchbox');
  field.autocomplete = 'off';
  const bookmark = document.createElement('button');
  bookmark.type = 'button';
  bookmark.className = 'searchbar-bookmark';
  bookmark.setAttribute('aria-label', 'Bookmarks');
  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.className = 'searchbar-cancel';
  row.append(field, bookmark, cancel);
  element.append(prompt, row);

  const id = () => Number(element.dataset.id);
  // Editing begins with the first keystroke: the toolkit has no way in for a
  // field that only took the focus.
  field.addEventListener('blur', () => scene.input('searchEnd', { id: id() }));
  field.addEventListener('input', () => {
    element.velmarkSent = field.value;
    scene.input('searchText', { id: id(), text: field.value });
  });
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      scene.input('searchButton', { id: id() });
    }
  });
  cancel.addEventListener('click', () => scene.input('searchCancel', { id: id() }));
  bookmark.addEventListener('click', () => scene.input('searchBookmark', { id: id() }));
  return element;
}

export function update(element, state) {
  const [prompt, row] = element.children;
  const [field, bookmark, cancel] = row.children;
  prompt.textContent = state.prompt ?? '';
  prompt.hidden = !state.prompt;
  const text = state.text ?? '';
  const typing = document.activeElement === field && element.velmarkSent === text;
  if (field.value !== text && !typing) field.value = text;
  if (document.activeElement !== field || element.velmarkSent === undefined) element.velmarkSent = text;
  field.placeholder = state.placeholder ?? '';
  field.setAttribute('aria-label', state.placeholder || state.prompt || 'Search');
  // Default, ASCII, numbers and punctuation, URL, number pad, phone pad, name phone pad, e-mail.
  field.inputMode = ['search', 'text', 'decimal', 'url', 'numeric', 'tel', 'tel', 'email'][state.keyboardType ?? 0] ?? 'search';
  cancel.textContent = toolkitText('cancel');
  cancel.hidden = !state.showsCancelButton;
  bookmark.hidden = !state.showsBookmarkButton;
  element.classList.toggle('style-black', (state.barStyle ?? 0) !== 0);
  if (state.tintColor) element.style.setProperty('--tint', cssColor(state.tintColor));
  if (state.firstResponder === false && document.activeElement === field) field.blur();
}
