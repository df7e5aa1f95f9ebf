// Starts the client: connects to the display, mirrors its screen, and sends
// the device's motion and orientation along with the user's input.

import { Connection } from './connection.js';
import { Scene } from './scene.js';
import { watchDevice } from './device.js';
import { BusyIndicator } from './busy.js';
import { text } from './texts.js';

const screen = document.getElementById('screen');
const overlays = document.getElementById('overlay-layer');
const stateLabel = document.getElementById('connection-state');
const busy = new BusyIndicator(document.getElementById('busy'));

let connection;
const scene = new Scene({ screen, overlays, send: (message) => { busy.sent(message); connection.send(message); } });

connection = new Connection({
  onMessage(message) {
    busy.answered();
    if (message.type === 'tree') scene.replaceAll(message);
    else if (message.type === 'changes') scene.apply(message);
    if (message.statusBar) applyStatusBar(message.statusBar);
    document.body.dataset.seq = String(message.seq ?? '');
  },
  onState(state, reason) {
    document.body.dataset.connection = state;
    if (state !== 'open') busy.answered();
    stateLabel.dataset.state = state;
    stateLabel.textContent = stateText(state, reason);
    stateLabel.hidden = state === 'open';
  },
});
connection.open();

function stateText(state, reason) {
  if (state === 'open') return '';
  if (state === 'connecting') return text('connecting');
  if (state === 'refused') return text(reason === 'missing' ? 'noSecret' : 'restarted');
  return `${text('disconnected')}${reason ? ` (${reason})` : ''}`;
}

function applyStatusBar(statusBar) {
  const bar = document.getElementById('status-bar');
  bar.dataset.style = statusBar.style ?? 'default';
  bar.hidden = statusBar.hidden === true;
}

function showClock() {
  const now = new Date();
  document.getElementById('status-clock').textContent =
    now.toLocaleTimeString([], { hour: 'numeric', minute: '2-digit' });
  setTimeout(showClock, (60 - now.getSeconds()) * 1000);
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
