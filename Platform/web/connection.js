// The one WebSocket to the display. It reconnects after a drop, and the
// display then sends the whole screen again, so nothing stale survives.

const RETRY_FIRST_MS = 250;
const RETRY_MAX_MS = 5000;

export class Connection {
  constructor({ onMessage, onState }) {
    this.onMessage = onMessage;
    this.onState = onState;
    this.retryMs = RETRY_FIRST_MS;
    this.socket = null;
  }

  open() {
    const url = new URL('socket', location.href);
    url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const socket = new WebSocket(url);
    this.socket = socket;
    this.onState('connecting');
    socket.addEventListener('open', () => {
      this.retryMs = RETRY_FIRST_MS;
      this.onState('open');
    });
    socket.addEventListener('message', (event) => {
      let message;
      try {
        message = JSON.parse(event.data);
      } catch (error) {
        console.error('display sent a message that is not JSON', error);
        return;
      }
      this.onMessage(message);
    });
    socket.addEventListener('close', (event) => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.onState('closed', event.reason);
      setTimeout(() => this.open(), this.retryMs);
      this.retryMs = Math.min(this.retryMs * 2, RETRY_MAX_MS);
    });
  }

  send(message) {
    if (this.socket && this.socket.readyState === WebSocket.OPEN) {
      this.socket.send(JSON.stringify(message));
    }
  }
}
