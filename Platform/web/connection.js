// The one WebSocket to the display. It reconnects after a drop, and the
// display then sends the whole screen again, so nothing stale survives.
//
// The socket opens only with the run's secret. It comes in the address's
// fragment (#token=…), which browsers send to no server, and is presented as
// a WebSocket subprotocol, so that no cookie ever holds it: cookies go to
// every port of a host, and any other server on the machine would get them.
// The tab keeps it in its session storage, which pages of other ports and
// sites cannot read, so that a reload still connects.

const RETRY_FIRST_MS = 250;
const RETRY_MAX_MS = 5000;
const PROTOCOL = 'velmark';
const TOKEN_KEY = 'velmark-token';
// The display's close code for a secret that is not this run's.
const SECRET_REFUSED = 4401;
// Reconnects that find no program on the port before the tab says the
// program has stopped (or was restarted elsewhere): about 8 s of retries.
const STOPPED_AFTER_FAILURES = 5;
const REFUSED_KEY = 'velmark-refused';

// The secret from the address, kept for the tab and taken out of the address
// bar; or the one kept earlier; or null.
function takeToken() {
  const fromAddress = new URLSearchParams(location.hash.slice(1)).get('token');
  try {
    if (fromAddress) sessionStorage.setItem(TOKEN_KEY, fromAddress);
    else return sessionStorage.getItem(TOKEN_KEY);
  } catch (error) {
    console.warn('session storage is not available; a reload will need the address again', error);
  }
  if (fromAddress) history.replaceState(null, '', location.pathname + location.search);
  return fromAddress;
}

function forgetToken() {
  try {
    sessionStorage.removeItem(TOKEN_KEY);
  } catch {
    // nothing was kept
  }
}

// Whether this tab's secret was refused, so that after a reload, with the
// secret forgotten, the tab still says the program was restarted rather
// than that the address lacks a secret. A new address clears it.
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
  }

  open() {
    if (!this.token) {
      this.onState('refused', wasRefused() ? 'stale' : 'missing');
      return;
    }
    const url = new URL('socket', location.href);
    url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    url.hash = '';
    let socket;
    try {
      socket = new WebSocket(url, [PROTOCOL, `token.${this.token}`]);
    } catch (error) {
      // A secret that cannot even be sent (an address edited by hand).
      console.warn('the secret in the address is malformed', error);
      this.refused();
      return;
    }
    this.socket = socket;
    this.onState(this.failedReconnects >= STOPPED_AFTER_FAILURES ? 'stopped' : 'connecting');
    let opened = false;
    socket.addEventListener('open', () => {
      opened = true;
      this.retryMs = RETRY_FIRST_MS;
      this.failedReconnects = 0;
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

  refused() {
    forgetToken();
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
