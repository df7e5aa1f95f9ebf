// A bare WebSocket client over a TCP socket, for tests that must misbehave
// in ways a browser will not: stop reading, send half a frame, send garbage
// or an oversized message. It speaks just enough of the protocol: the
// upgrade, masked frames out, whole unfragmented frames in.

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

  // Connects and upgrades, offering `token` as the page does (none when
  // null); `read: false` leaves the socket unread from the first byte after
  // the upgrade answer on.
  static open({ port, token, origin, read = true }) {
    return new Promise((resolve, reject) => {
      const socket = net.connect(port, '127.0.0.1');
      const key = crypto.randomBytes(16).toString('base64');
      socket.once('error', reject);
      socket.once('connect', () => {
        const protocols = token == null ? '' : `Sec-WebSocket-Protocol: velmark, token.${token}\r\n`;
        socket.write(`GET /socket HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nOrigin: ${origin}\r\n${protocols}` +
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
        if (!read) socket.pause();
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
