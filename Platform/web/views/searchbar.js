// The search bar: a real text field. Every change of the field goes to the
// model as an edit (see searchedits.js), and the field takes the model's
// text only once the model has applied all of them; Enter is the search
// button.

import { cssColor } from '../common.js';
import { focusBeside } from '../focus.js';
import { SearchEdits, newSource } from '../searchedits.js';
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
  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.className = 'searchbar-cancel';
  row.append(field, bookmark, cancel);
  element.append(prompt, row);

  const id = () => Number(element.dataset.id);
  // Editing begins with the first keystroke: the toolkit has no way in for a
  // field that only took the focus.
  field.addEventListener('blur', () => scene.input('searchEnd', { id: id() }));
  const edits = new SearchEdits(newSource());
  element.velmarkEdits = edits;
  field.addEventListener('input', () => {
    const edit = edits.edit(field.value);
    if (!edit) return;
    element.dataset.editsWaiting = String(edits.waiting);
    scene.input('searchText', { id: id(), ...edit });
  });
  field.addEventListener('keydown', (event) => {
    // Enter that ends a composition commits its text, and that text's input
    // comes after this key: searching now would search without it.
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      scene.input('searchButton', { id: id() });
    }
  });
  cancel.addEventListener('click', () => scene.input('searchCancel', { id: id() }));
  bookmark.addEventListener('click', () => scene.input('searchBookmark', { id: id() }));
  return element;
}

export function update(element, state, scene) {
  const [prompt, row] = element.children;
  const [field, bookmark, cancel] = row.children;
  prompt.textContent = state.prompt ?? '';
  prompt.hidden = !state.prompt;
  const edits = element.velmarkEdits;
  const text = edits.take(state.text ?? '', state.appliedEdits);
  if (text !== null && field.value !== text) field.value = text;
  element.dataset.editsWaiting = String(edits.waiting);
  field.placeholder = state.placeholder ?? '';
  field.setAttribute('aria-label', state.placeholder || state.prompt || toolkitText('search'));
  bookmark.setAttribute('aria-label', toolkitText('bookmarks'));
  // Default, ASCII, numbers and punctuation, URL, number pad, phone pad, name phone pad, e-mail.
  field.inputMode = ['search', 'text', 'decimal', 'url', 'numeric', 'tel', 'tel', 'email'][state.keyboardType ?? 0] ?? 'search';
  cancel.textContent = toolkitText('cancel');
  cancel.hidden = !state.showsCancelButton;
  bookmark.hidden = !state.showsBookmarkButton;
  element.classList.toggle('style-black', (state.barStyle ?? 0) !== 0);
  if (state.tintColor) element.style.setProperty('--tint', cssColor(state.tintColor));
  // The program gave up the keyboard (the search ran); with edits of the
  // user's still on their way, it is editing again by the time it has them.
  // The focus goes on to what the search changed, the list after the bar.
  if (state.firstResponder === false && document.activeElement === field && edits.waiting === 0) focusBeside(element, scene.screen);
}
