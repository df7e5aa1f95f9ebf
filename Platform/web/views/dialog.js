// Alerts and action sheets: modal dialogs over the whole screen, an alert
// centred, a sheet sliding up from the bottom. A button press is reported
// by its index; the model closes the dialog.
//
// While one shows, the screen behind it takes no focus or input. The focus
// starts on the safe button (the cancel button, else the last one, never
// the one that acts), Escape presses that button, Tab cycles through the
// dialog's buttons, and once the dialog has gone the focus goes back to the
// control that opened it.

import { focusNear } from '../focus.js';
import { text } from '../texts.js';

export const overlay = true;

export function create(state, scene) {
  const element = document.createElement('div');
  const panel = document.createElement('div');
  panel.className = 'dialog-panel';
  panel.setAttribute('role', 'alertdialog');
  panel.setAttribute('aria-modal', 'true');
  const title = document.createElement('h2');
  title.className = 'dialog-title';
  title.id = `dialog-title-${state.id}`;
  const message = document.createElement('p');
  message.className = 'dialog-message';
  message.id = `dialog-message-${state.id}`;
  const buttons = document.createElement('div');
  buttons.className = 'dialog-buttons';
  panel.append(title, message, buttons);
  panel.setAttribute('aria-labelledby', title.id);
  panel.setAttribute('aria-describedby', message.id);
  element.append(panel);
  panel.addEventListener('keydown', (event) => {
    const all = [...buttons.children];
    if (event.key === 'Escape') {
      event.preventDefault();
      all[safeButton(element.velmarkState)]?.click();
    } else if (event.key === 'Tab' && all.length) {
      event.preventDefault();
      const at = all.indexOf(document.activeElement);
      const step = event.shiftKey ? -1 : 1;
      all[(at + step + all.length) % all.length].focus();
    }
  });
  buttons.addEventListener('click', (event) => {
    const button = event.target.closest('[data-kind="dialogbutton"]');
    if (!button) return;
    scene.input('dialogButton', { id: Number(element.dataset.id), index: Number(button.dataset.index) });
  });
  return element;
}

// The button Escape presses and the focus starts on.
function safeButton(state) {
  const count = state.buttonTitles?.length ?? 0;
  const cancel = state.cancelButtonIndex ?? -1;
  return cancel >= 0 && cancel < count ? cancel : count - 1;
}

export function update(element, state, scene) {
  element.velmarkState = state;
  const panel = element.firstChild;
  const [title, message, buttons] = panel.children;
  // Dialogs cover the screen whatever frame the model gives them.
  element.style.left = element.style.top = '0px';
  element.style.width = element.style.height = '';
  element.style.backgroundColor = '';
  element.hidden = !state.visible;
  element.classList.toggle('showing', Boolean(state.visible));
  title.textContent = state.title ?? '';
  title.hidden = !state.title;
  message.textContent = state.message ?? '';
  message.hidden = !state.message;
  if (!state.title) panel.setAttribute('aria-label', state.message || text('dialog'));
  const labels = state.buttonTitles ?? [];
  while (buttons.children.length > labels.length) buttons.lastChild.remove();
  while (buttons.children.length < labels.length) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.kind = 'dialogbutton';
    buttons.append(button);
  }
  labels.forEach((label, index) => {
    const button = buttons.children[index];
    button.dataset.index = String(index);
    button.dataset.id = `${state.id}.${index}`;
    button.textContent = label;
    button.classList.toggle('cancel', index === state.cancelButtonIndex);
    button.classList.toggle('destructive', index === state.destructiveButtonIndex);
  });
  buttons.classList.toggle('side-by-side', state.kind === 'AlertView' && labels.length === 2);
  if (state.visible) open(element, scene);
  else close(element, scene);
  if (state.visible && !element.contains(document.activeElement)) {
    queueMicrotask(() => buttons.children[safeButton(state)]?.focus({ preventScroll: true }));
  }
}

export function dispose(element, scene) {
  close(element, scene);
}

function open(element, scene) {
  if (element.velmarkOpen) return;
  element.velmarkOpen = true;
  element.velmarkOpener = document.activeElement;
  scene.screen.inert = true;
}

function close(element, scene) {
  if (!element.velmarkOpen) return;
  element.velmarkOpen = false;
  scene.screen.inert = false;
  const opener = element.velmarkOpener;
  element.velmarkOpener = null;
  if (!element.contains(document.activeElement) && document.activeElement !== document.body) return;
  // The change that closed the dialog may have disabled or replaced the
  // opener: the focus then goes to the nearest control around it.
  queueMicrotask(() => focusNear(opener, scene.screen));
}
