// A bare WebSocket client over a TCP socket, for tests that must misbehave
// in ways a browser will not: stop reading, send half a frame, send garbage
// or an oversized message. It speaks just enough of the protocol: the
// upgrade, the screen's handshake, masked frames out, whole unfragmented
// frames in.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import net from 'node:net';

// A frame header (and mask) for a client frame of `length` payload bytes.
export function frameHeader(length, opcode = 1) {
  const mask = Buffer.from([1, 2, 3, 4]);
  let head;
  if (length < 126) {
    head = Buffer.from([0x80 | opcode, 0x80 | length]);
  } else if (length < 65536) {
    head = Buffer.from([0x80 | opcode, 0x80 | 126, length >> 8, length & 255]);
  } else {
    head = Buffer.alloc(10);
    head[0] = 0x80 | opcode;
    head[1] = 0x80 | 127;
    head.writeBigUInt64BE(BigInt(length), 2);
  }
  return { head: Buffer.concat([head, mask]), mask };
}

function masked(payload, mask) {
  const out = Buffer.from(payload);
  for (let i = 0; i < out.length; i++) out[i] ^= mask[i & 3];
  return out;
}

// The screen's proofs, as the page computes them (handshake.js).
export function proof(token, label, first, second) {
  return crypto.createHmac('sha256', token).update(`velmark-${label}\n${first}\n${second}`).digest('hex');
}

export class RawSocket {
  constructor(socket) {
    this.socket = socket;
    this.messages = [];
    this.closeFrame = null;
    this.buffer = Buffer.alloc(0);
    this.waiters = [];
    this.ended = new Promise((resolve) => socket.once('close', resolve));
    socket.on('data', (chunk) => this.#take(chunk));
    socket.on('error', () => {});
  }

  // Connects, upgrades and goes through the handshake with `token` as the
  // page does (none when null: the socket stays at its gate). The proof is
  // sent whether or not the server proved the token (`serverProven` says),
  // so that tests can see what the server makes of a wrong one. `read:
  // false` leaves the socket unread from the first byte after the
  // handshake on. `protocols` replaces the offered subprotocols.
  static async open({ port, token, origin, read = true, protocols = 'velmark' }) {
    const client = await RawSocket.upgrade({ port, origin, protocols });
    if (token == null) return client;
    const nonce = crypto.randomBytes(16).toString('hex');
    client.send(JSON.stringify({ type: 'hello', nonce }));
    const welcome = await Promise.race([
      client.waitFor((message) => message.type === 'welcome', 10000),
      client.ended.then(() => { throw new Error(`closed at the handshake: ${JSON.stringify(client.closeFrame)}`); }),
    ]);
    client.serverProven = welcome.proof === proof(token, 'server', nonce, welcome.nonce);
    if (!read) client.socket.pause();
    client.send(JSON.stringify({ type: 'proof', proof: proof(token, 'client', welcome.nonce, nonce) }));
    return client;
  }

  // Connects and upgrades only.
  static upgrade({ port, origin, protocols = 'velmark' }) {
    return new Promise((resolve, reject) => {
      const socket = net.connect(port, '127.0.0.1');
      const key = crypto.randomBytes(16).toString('base64');
      socket.once('error', reject);
      socket.once('connect', () => {
        const offer = protocols ? `Sec-WebSocket-Protocol: ${protocols}\r\n` : '';
        socket.write(`GET /socket HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nOrigin: ${origin}\r\n${offer}` +
          `Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
      });
      let answer = Buffer.alloc(0);
      const onData = (chunk) => {
        answer = Buffer.concat([answer, chunk]);
        const end = answer.indexOf('\r\n\r\n');
        if (end < 0) return;
        socket.off('data', onData);
        if (!answer.subarray(0, end).toString().startsWith('HTTP/1.1 101')) {
          socket.destroy();
          reject(new Error(answer.subarray(0, end).toString()));
          return;
        }
        const client = new RawSocket(socket);
        client.#take(answer.subarray(end + 4));
        resolve(client);
      };
      socket.on('data', onData);
    });
  }

  send(text) {
    const payload = Buffer.from(text);
    const { head, mask } = frameHeader(payload.length);
    return this.socket.write(Buffer.concat([head, masked(payload, mask)]));
  }

  // Resolves with the first message, from the start, that satisfies `test`.
  waitFor(test, timeoutMs = 20000) {
    const found = this.messages.find(test);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const waiter = { test, resolve };
      waiter.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        reject(new Error(`no such message among ${this.messages.length}`));
      }, timeoutMs);
      this.waiters.push(waiter);
    });
  }

  #take(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    for (;;) {
      if (this.buffer.length < 2) return;
      const opcode = this.buffer[0] & 15;
      let length = this.buffer[1] & 127;
      let at = 2;
      if (length === 126) {
        if (this.buffer.length < 4) return;
        length = this.buffer.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (this.buffer.length < 10) return;
        length = Number(this.buffer.readBigUInt64BE(2));
        at = 10;
      }
      if (this.buffer.length < at + length) return;
      const payload = this.buffer.subarray(at, at + length);
      this.buffer = this.buffer.subarray(at + length);
      if (opcode === 8) {
        this.closeFrame = { code: payload.length >= 2 ? payload.readUInt16BE(0) : 0, reason: payload.subarray(2).toString() };
      } else if (opcode === 1) {
        const message = JSON.parse(payload.toString());
        this.messages.push(message);
        for (const waiter of [...this.waiters]) {
          if (waiter.test(message)) {
            clearTimeout(waiter.timer);
            this.waiters.splice(this.waiters.indexOf(waiter), 1);
            waiter.resolve(message);
          }
        }
      }
    }
  }
}

// What a socket of `program` gets without its token: one that skips the
// handshake is closed (1008) at its first message; one that proves another
// token gets the welcome, whose proof it cannot check, and then 4401; a page
// of an earlier version, which offers the token itself, 4401 at once.
// None gets anything of the screen.
export async function assertSocketsWithoutTheTokenGetNothing(program) {
  const { port, origin } = program;
  const skipping = await RawSocket.open({ port, token: null, origin });
  skipping.send(JSON.stringify({ type: 'tap', id: 1, x: 0, y: 0 }));
  await skipping.ended;
  assert.equal(skipping.closeFrame?.code, 1008);
  assert.deepEqual(skipping.messages, []);
  for (const token of ['', '0'.repeat(32), program.token.toUpperCase(), `${program.token}0`]) {
    const refused = await RawSocket.open({ port, token, origin });
    await refused.ended;
    assert.equal(refused.closeFrame?.code, 4401, token);
    assert.equal(refused.serverProven, false, token);
    assert.deepEqual(refused.messages.map((message) => message.type), ['welcome'], token);
  }
  const older = await RawSocket.upgrade({ port, origin, protocols: `velmark, token.${program.token}` });
  await older.ended;
  assert.equal(older.closeFrame?.code, 4401);
  assert.deepEqual(older.messages, []);
}
