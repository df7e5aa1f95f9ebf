// A push button: a real <button>, with title, image and background image.
// A release inside it is the press the toolkit acts on; Enter and Space
// press it as well, being the button's own click.

import { cssColor, cssFont, showImage } from '../common.js';

export function create(state, scene) {
  const element = document.createElement('button');
  element.type = 'button';
  const background = document.createElement('img');
  background.className = 'button-background';
  background.alt = '';
  const image = document.createElement('img');
  image.className = 'button-image';
  image.alt = '';
  const title = document.createElement('span');
  title.className = 'button-title';
  element.append(background, image, title);
  element.addEventListener('click', () => scene.input('press', { id: Number(element.dataset.id) }));
  return element;
}

export function update(element, state, scene) {
  const [background, image, title] = element.children;
  showImage(background, state.backgroundImage);
  showImage(image, state.image);
  title.textContent = state.title ?? '';
  title.style.font = cssFont(state.font);
  title.style.color = cssColor(state.titleColor, state.backgroundImage || state.image ? 'white' : '#324f85');
  // A keyboard user keeps a place on the screen when the button turns off (focus.js).
  element.disabled = state.enabled === false;
  // Button type 1 is the toolkit's rounded rectangle; the others draw only
  // what the program gives them.
  element.classList.toggle('rounded', state.buttonType === 1);
  element.classList.toggle('highlighted', Boolean(state.highlighted));
  // An untitled button is named by the labels laid over it (overlaid.js).
}
