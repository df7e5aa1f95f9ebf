// Starts the client: connects to the display, mirrors its screen, and sends
// the device's motion and orientation along with the user's input.

import { Connection } from './connection.js';
import { Scene } from './scene.js';
import { watchDevice } from './device.js';

const screen = document.getElementById('screen');
const overlays = document.getElementById('overlay-layer');
const stateLabel = document.getElementById('connection-state');

let connection;
const scene = new Scene({ screen, overlays, send: (message) => connection.send(message) });

connection = new Connection({
  onMessage(message) {
    if (message.type === 'tree') scene.replaceAll(message);
    else if (message.type === 'changes') scene.apply(message);
    if (message.statusBar) applyStatusBar(message.statusBar);
    document.body.dataset.seq = String(message.seq ?? '');
  },
  onState(state, reason) {
    document.body.dataset.connection = state;
    stateLabel.dataset.state = state;
    stateLabel.textContent = stateText(state, reason);
    stateLabel.hidden = state === 'open';
  },
});
connection.open();

function stateText(state, reason) {
  if (state === 'open') return '';
  if (state === 'connecting') return 'Connecting…';
  if (state === 'refused') {
    return reason === 'missing'
      ? 'This address has no secret. Open the address Velmark printed when it started (it ends in #token=…).'
      : 'This address is no longer valid: Velmark was restarted. Open the new address it printed.';
  }
  return `Disconnected${reason ? `: ${reason}` : ''}; reconnecting…`;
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

// A phone's screen may be smaller than the device; scale the whole device.
function fitDevice() {
  const device = document.getElementById('device');
  const scale = Math.min(1, window.innerWidth / 340, window.innerHeight / 500);
  device.style.transform = scale < 1 ? `scale(${scale})` : '';
}
