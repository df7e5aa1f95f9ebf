// The one WebSocket to the display. It reconnects after a drop, and the
// display then sends the whole screen again, so nothing stale survives.
//
// The socket opens only with the run's secret. It comes in the address's
// fragment (#token=…), which browsers send to no server, and is never sent
// at all: the socket's first messages prove it both ways (handshake.js).
// The page keeps it in memory only, never in a cookie (cookies go to every
// port of a host) nor in the tab's storage: while the program is down,
// another user's server can hold its port and serve a page of the same
// origin, which could read that storage. So a reload needs the address again.

import { ScreenHandshake } from './handshake.js';

const RETRY_FIRST_MS = 250;
const RETRY_MAX_MS = 5000;
const PROTOCOL = 'velmark';
// Where pages of earlier versions kept the secret; cleared when found.
const OLD_TOKEN_KEY = 'velmark-token';

// The display's close code for a secret that is not this run's.
const SECRET_REFUSED = 4401;
// Reconnects that find no program on the port before the tab says the
// program has stopped (or was restarted elsewhere): about 8 s of retries.
const STOPPED_AFTER_FAILURES = 5;
// Whether the tab's secret was refused: not a secret, only which message a
// reload shows.
const REFUSED_KEY = 'velmark-refused';

// The secret from the address, taken out of the address bar; or null.
function takeToken() {
  const fromAddress = new URLSearchParams(location.hash.slice(1)).get('token');
  try {
    sessionStorage.removeItem(OLD_TOKEN_KEY);
  } catch {
    // no storage, so nothing kept there
  }
  if (fromAddress) history.replaceState(null, '', location.pathname + location.search);
  return fromAddress;
}

// Whether this tab's secret was refused, so that after a reload, with the
// secret gone, the tab still says the program was restarted rather than
// that the address lacks a secret. A new address clears it.
function rememberRefusal(refused) {
  try {
    if (refused) sessionStorage.setItem(REFUSED_KEY, '1');
    else sessionStorage.removeItem(REFUSED_KEY);
  } catch {
    // a reload will then say the address lacks its secret
  }
}

function wasRefused() {
  try {
    return sessionStorage.getItem(REFUSED_KEY) === '1';
  } catch {
    return false;
  }
}

function parsed(data) {
  try {
    return JSON.parse(data);
  } catch (error) {
    console.error('display sent a message that is not JSON', error);
    return null;
  }
}

export class Connection {
  // onState(state, reason): 'connecting', 'open', 'closed' (and retrying),
  // 'stopped' (still retrying, but no program has answered for a while),
  // or 'refused' (no retry: 'missing' when the page has no secret, 'stale'
  // when the display refused it, as after the program restarted).
  constructor({ onMessage, onState }) {
    this.onMessage = onMessage;
    this.onState = onState;
    this.retryMs = RETRY_FIRST_MS;
    this.failedReconnects = 0;
    this.socket = null;
    // A new address brings a new secret: what was refused before is past.
    if (new URLSearchParams(location.hash.slice(1)).has('token')) rememberRefusal(false);
    this.token = takeToken();
    // The printed address pasted into this tab changes only its fragment.
    window.addEventListener('hashchange', () => this.tokenArrived());
  }

  tokenArrived() {
    const token = takeToken();
    if (!token) return;
    rememberRefusal(false);
    this.token = token;
    this.retryMs = RETRY_FIRST_MS;
    this.open();
  }

  open() {
    if (this.socket) return;
    if (!this.token) {
      this.onState('refused', wasRefused() ? 'stale' : 'missing');
      return;
    }
    const url = new URL('socket', location.href);
    url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    url.hash = '';
    let socket;
    try {
      socket = new WebSocket(url, [PROTOCOL]);
    } catch (error) {
      console.warn('the screen\'s socket cannot be opened', error);
      this.refused();
      return;
    }
    this.socket = socket;
    this.onState(this.failedReconnects >= STOPPED_AFTER_FAILURES ? 'stopped' : 'connecting');
    const handshake = new ScreenHandshake(this.token);
    let opened = false;
    let proven = false;
    let welcomed = false;
    socket.addEventListener('open', () => {
      opened = true;
      socket.send(handshake.hello());
    });
    socket.addEventListener('message', async (event) => {
      const message = parsed(event.data);
      if (proven) {
        if (message) this.onMessage(message);
        return;
      }
      // Until the server has proved the secret, the one message it may send
      // is its welcome; the page shows nothing and sends nothing else.
      const first = !welcomed;
      welcomed = true;
      const proof = first ? await handshake.answer(message) : null;
      if (this.socket !== socket) return;
      if (!proof) {
        this.refuseServer(socket);
        return;
      }
      socket.send(proof);
      proven = true;
      this.retryMs = RETRY_FIRST_MS;
      this.failedReconnects = 0;
      this.onState('open');
    });
    socket.addEventListener('close', (event) => {
      if (this.socket !== socket) return;
      this.socket = null;
      if (event.code === SECRET_REFUSED) {
        this.refused();
        return;
      }
      this.dropped(event, opened);
      setTimeout(() => this.open(), this.retryMs);
      this.retryMs = Math.min(this.retryMs * 2, RETRY_MAX_MS);
    });
  }

  // The socket closed or never opened: a drop, or, after a few reconnects
  // that found nothing on the port, a program that is gone.
  dropped(event, opened) {
    if (!opened) this.failedReconnects += 1;
    this.onState(this.failedReconnects >= STOPPED_AFTER_FAILURES ? 'stopped' : 'closed', event.reason);
  }

  // A server that cannot prove this page's secret: the program restarted
  // with a new one, or another program holds the port. Either way the
  // secret opens nothing there.
  refuseServer(socket) {
    console.warn('the server could not prove that it holds this address\'s secret');
    this.socket = null;
    socket.close();
    this.refused();
  }

  refused() {
    rememberRefusal(true);
    this.token = null;
    this.onState('refused', 'stale');
  }

  send(message) {
    if (this.socket && this.socket.readyState === WebSocket.OPEN) {
      this.socket.send(JSON.stringify(message));
    }
  }
}
