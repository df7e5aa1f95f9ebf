// Shows that the program is working: when an input that always changes the
// screen has had no answer for a moment, a spinner in the toolkit's
// activity-indicator style covers the screen and a status line tells
// assistive technology; the next message from the program takes it away.

import { text } from './texts.js';

const PATIENCE_MS = 200;

// Whether the program answers this input with a change of the screen: a
// choice of what is already chosen changes nothing, so it is not waited for.
function expectsAnswer(message) {
  const already = (selector) => document.querySelector(selector) !== null;
  switch (message.type) {
    case 'press':
    case 'dialogButton':
    case 'searchButton':
    case 'back':
      return true;
    case 'selectTab':
      return !already(`[data-id="${message.id}.${message.index}"][aria-selected="true"]`);
    case 'selectSegment':
      return !already(`[data-id="${message.id}.${message.index}"][aria-checked="true"]`);
    case 'selectRow':
      return !already(`[data-id="${message.id}"] [data-kind="cell"][data-row="${message.index}"][aria-selected="true"]`);
    default:
      return false;
  }
}

export class BusyIndicator {
  constructor(element) {
    this.element = element;
    this.timer = null;
  }

  sent(message) {
    if (this.timer !== null || !expectsAnswer(message)) return;
    this.timer = setTimeout(() => this.show(true), PATIENCE_MS);
  }

  answered() {
    clearTimeout(this.timer);
    this.timer = null;
    this.show(false);
  }

  // The status line stays in the page, empty while idle, so that a screen
  // reader announces the text when it appears.
  show(busy) {
    this.element.querySelector('.busy-text').textContent = busy ? text('busy') : '';
    this.element.classList.toggle('shown', busy);
    document.body.dataset.busy = busy ? 'true' : 'false';
  }
}
