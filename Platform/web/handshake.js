// The screen socket's opening exchange, in which page and program each prove
// that they hold the run's secret without sending it:
//
//   page:    {"type":"hello","nonce":PAGE}
//   program: {"type":"welcome","nonce":PROGRAM,"proof":HMAC(secret, "velmark-server\n" PAGE "\n" PROGRAM)}
//   page:    {"type":"proof","proof":HMAC(secret, "velmark-client\n" PROGRAM "\n" PAGE)}
//
// The program proves itself first, over the page's fresh nonce: a server
// that is not the program (another user's, holding the port while the
// program is down) gets nothing derived from the secret, and the page shows
// nothing of it. The page's proof covers the program's fresh nonce, so it
// opens that one socket only. HMAC-SHA-256 comes from Web Crypto, or where
// the page is not a secure context (plain HTTP beyond loopback) from
// sha256.js.

import { hmacSha256 } from './sha256.js';

const NONCE_BYTES = 16;
const encoder = new TextEncoder();

function hex(bytes) {
  return [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function hmacHex(secret, message) {
  const key = encoder.encode(secret);
  const data = encoder.encode(message);
  if (!globalThis.crypto?.subtle) return hex(hmacSha256(key, data));
  const imported = await crypto.subtle.importKey('raw', key, { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
  return hex(new Uint8Array(await crypto.subtle.sign('HMAC', imported, data)));
}

// Equal texts, in a time that does not depend on where they differ.
function sameText(one, other) {
  if (one.length !== other.length) return false;
  let difference = 0;
  for (let i = 0; i < one.length; i++) difference |= one.charCodeAt(i) ^ other.charCodeAt(i);
  return difference === 0;
}

export class ScreenHandshake {
  constructor(secret) {
    this.secret = secret;
    this.nonce = hex(crypto.getRandomValues(new Uint8Array(NONCE_BYTES)));
  }

  hello() {
    return JSON.stringify({ type: 'hello', nonce: this.nonce });
  }

  // The page's proof, to send when `welcome` (the server's first message,
  // parsed) proves the secret; null when it does not.
  async answer(welcome) {
    if (welcome?.type !== 'welcome' || !/^[0-9a-f]{32}$/.test(welcome.nonce) || typeof welcome.proof !== 'string') return null;
    const expected = await hmacHex(this.secret, `velmark-server\n${this.nonce}\n${welcome.nonce}`);
    if (!sameText(expected, welcome.proof)) return null;
    const proof = await hmacHex(this.secret, `velmark-client\n${welcome.nonce}\n${this.nonce}`);
    return JSON.stringify({ type: 'proof', proof });
  }
}
