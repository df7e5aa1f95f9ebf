// Escape leaves a screen laid over the pages, as it cancels a dialog: it
// presses the button that closes the topmost such view, the one its
// navigation bar holds on its right half (Done), as a finger would press
// it. Back sits on the left of the bar and is never pressed by Escape.

import { canTakeFocus } from './focus.js';

// The closing button of the topmost covering view that has one, or null.
function closingButton(screen) {
  const covers = [...screen.querySelectorAll('[data-covers]')].filter((cover) => !cover.closest('[inert]')).reverse();
  for (const cover of covers) {
    const bar = cover.querySelector('[data-kind="navbar"]');
    const buttons = bar ? [...bar.querySelectorAll('button')].filter((button) => canTakeFocus(button) && button.textContent.trim()) : [];
    if (buttons.length === 0) continue;
    const left = (button) => button.getBoundingClientRect().left;
    const rightmost = buttons.reduce((right, button) => (left(button) > left(right) ? button : right));
    const box = rightmost.getBoundingClientRect();
    const barBox = bar.getBoundingClientRect();
    if (box.left + box.width / 2 > barBox.left + barBox.width / 2) return rightmost;
  }
  return null;
}

// Handles a key press of `event` on the screen; true when it pressed a button.
export function escapeKey(event, screen) {
  if (event.key !== 'Escape' || event.defaultPrevented || screen.inert) return false;
  const button = closingButton(screen);
  if (!button) return false;
  event.preventDefault();
  button.click();
  return true;
}
