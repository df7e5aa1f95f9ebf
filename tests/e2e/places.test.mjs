// Sockets that proved the token have places of their own: 256 of them open
// at once, however they race each other through the handshake, while the
// connections open to anyone stay capped at 64; and when the program ends,
// each of them is told so with close code 1001.

import assert from 'node:assert/strict';
import net from 'node:net';
import { test } from 'node:test';
import { startDemo, until } from './harness.mjs';
import { RawSocket } from './rawsocket.mjs';

const SCREENS = 256;
const HTTP_PLACES = 64;
const LIMIT_MS = 60000;

test('256 sockets with the token open at once while plain HTTP stays capped, and all hear 1001 when the program ends', async () => {
  const demo = await startDemo();
  try {
    await screensAndPlaces(demo);
  } finally {
    assert.equal(await demo.stop(), 0, demo.stderr);
  }
});

async function screensAndPlaces(demo) {
  const { port, token, origin } = demo;
  const screens = await Promise.all(Array.from({ length: SCREENS }, () => RawSocket.open({ port, token, origin })));
  await Promise.all(screens.map((screen) => screen.waitFor((message) => message.type === 'tree', LIMIT_MS)));

  // Idle connections beyond the cap: the longest waiting give way, the
  // screens keep theirs.
  const idle = Array.from({ length: HTTP_PLACES + 16 }, () => {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('error', () => {});
    socket.closedByServer = false;
    socket.on('close', () => { socket.closedByServer = true; });
    return socket;
  });
  await until(() => idle.filter((socket) => socket.closedByServer).length >= 16, '16 idle connections given way', LIMIT_MS);
  assert.ok(idle.filter((socket) => !socket.closedByServer).length <= HTTP_PLACES);
  assert.ok(idle.slice(-HTTP_PLACES / 2).every((socket) => !socket.closedByServer), 'the newest idle connections stay');

  // Every place for a screen is taken: one more proven socket is told so.
  const extra = await RawSocket.open({ port, token, origin });
  await extra.ended;
  assert.equal(extra.closeFrame?.code, 1013);
  assert.ok(screens.every((screen) => screen.closeFrame === null), 'a screen socket was closed');
  for (const socket of idle) socket.destroy();

  assert.equal(await demo.stop(), 0, demo.stderr);
  await Promise.all(screens.map((screen) => screen.ended));
  const codes = new Set(screens.map((screen) => screen.closeFrame?.code));
  assert.deepEqual([...codes], [1001]);
}
