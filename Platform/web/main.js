// Starts the client: connects to the display, mirrors its screen, and sends
// the device's motion and orientation along with the user's input.

import { Connection } from './connection.js';
import { Scene } from './scene.js';
import { watchDevice } from './device.js';
import { BusyIndicator } from './busy.js';
import { escapeKey } from './escape.js';
import { firstControlIn } from './focus.js';
import { restoreTexts, text } from './texts.js';

const screen = document.getElementById('screen');
const overlays = document.getElementById('overlay-layer');
const stateLabel = document.getElementById('connection-state');
const busy = new BusyIndicator(document.getElementById('busy'));

// Until the program sends its texts, those of the screen this tab showed
// last (a reload must speak the screen's language even when it cannot connect).
restoreTexts();
stateLabel.textContent = text('connecting');
screen.setAttribute('aria-label', text('screen'));

let connection;
const scene = new Scene({
  screen,
  overlays,
  send: (message) => { busy.sent(message); connection.send(message); },
  announcements: document.getElementById('announcements'),
});

connection = new Connection({
  onMessage(message) {
    busy.answered();
    if (message.type === 'tree') {
      scene.replaceAll(message);
      showClock();
      regainFocus();
    } else if (message.type === 'changes') {
      scene.apply(message);
    }
    if (message.statusBar) applyStatusBar(message.statusBar);
    document.body.dataset.seq = String(message.seq ?? '');
  },
  onState(state, reason) {
    document.body.dataset.connection = state;
    if (state !== 'open') busy.answered();
    showConnectionState(state, reason);
  },
});
connection.open();
document.addEventListener('keydown', (event) => escapeKey(event, screen));

function stateText(state, reason) {
  if (state === 'open') return '';
  if (state === 'connecting') return text('connecting');
  if (state === 'stopped') return text('stopped');
  if (state === 'refused') return text(reason === 'missing' ? 'noSecret' : 'restarted');
  return `${text('disconnected')}${reason ? ` (${reason})` : ''}`;
}

// Without the program the screen shows what it had, dimmed, and can be
// neither focused nor used: the message says why, and takes the focus
// from a control that had it, so that a screen reader reads it.
let focusTakenAway = false;
function showConnectionState(state, reason) {
  const away = state !== 'open';
  stateLabel.dataset.state = state;
  stateLabel.textContent = stateText(state, reason);
  stateLabel.hidden = !away;
  const hadFocus = screen.contains(document.activeElement) || overlays.contains(document.activeElement);
  screen.toggleAttribute('data-away', away);
  overlays.inert = away;
  if (away) screen.inert = true;
  if (away && hadFocus) {
    stateLabel.focus();
    focusTakenAway = true;
  }
}

// Back from away: the screen comes anew, and the focus the message took
// goes to the screen's first control. A dialog in the new screen makes the
// screen inert itself and takes the focus.
function regainFocus() {
  if (!screen.hasAttribute('data-away') && screen.inert && !overlays.querySelector('.showing')) screen.inert = false;
  // The message, hidden again, may have left the focus on the body by now.
  const lost = document.activeElement === stateLabel || document.activeElement === document.body;
  if (focusTakenAway && lost) firstControlIn(screen)?.focus({ preventScroll: true });
  focusTakenAway = false;
}

function applyStatusBar(statusBar) {
  const bar = document.getElementById('status-bar');
  bar.dataset.style = statusBar.style ?? 'default';
  bar.hidden = statusBar.hidden === true;
}

// The status bar's clock, in the screen's language, to the minute.
let clockTimer = null;
function showClock() {
  clearTimeout(clockTimer);
  const now = new Date();
  document.getElementById('status-clock').textContent = clockText(now, document.documentElement.lang);
  clockTimer = setTimeout(showClock, (60 - now.getSeconds()) * 1000);
}

function clockText(now, language) {
  const style = { hour: 'numeric', minute: '2-digit' };
  try {
    return now.toLocaleTimeString(language || 'en', style);
  } catch {
    // A language the browser cannot name a locale by: its own settings.
    return now.toLocaleTimeString([], style);
  }
}
showClock();
fitDevice();
window.addEventListener('resize', fitDevice);
watchDevice((type, fields) => scene.input(type, fields));

// A phone (a narrow screen worked by touch) shows the screen alone across
// its whole width; elsewhere the device is shown, scaled down to fit.
function fitDevice() {
  const device = document.getElementById('device');
  const phone = window.innerWidth < 500 && window.matchMedia('(pointer: coarse)').matches;
  document.body.classList.toggle('phone', phone);
  const scale = phone ? window.innerWidth / 320 : Math.min(1, window.innerWidth / 340, window.innerHeight / 500);
  device.style.transform = scale !== 1 ? `scale(${scale})` : '';
}
