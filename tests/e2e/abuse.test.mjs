// The display under abuse: 50 clients watching at once, each of which must
// receive every change, beside clients that stop reading, hang up halfway
// through a frame, send garbage or 10 MB, or flood the screen with input.
// The program must go on serving the others, with its memory bounded.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, startProgram } from './harness.mjs';
import { RawSocket, frameHeader } from './rawsocket.mjs';

const WATCHERS = 50;
const STEPS = 20;
const FLOOD = 3000;
// Memory the program may gain over the whole test; a server that kept the
// 10 MB message, or every unread batch of the stalled clients, would pass it.
const GROWTH_LIMIT_MB = 96;

let demo;
before(async () => {
  // A small allocator quarantine, so that the resident size shows what the
  // program holds rather than what the address sanitizer keeps back.
  demo = await startProgram(path.join(buildDir, 'tests/e2e/velmark-display-demo'), [],
    { ASAN_OPTIONS: 'detect_leaks=1:quarantine_size_mb=8' });
});
after(async () => { assert.equal(await demo.stop(), 0, demo.stderr); });

function residentMB() {
  const line = readFileSync(`/proc/${demo.pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.split(/\s+/)[1]) / 1024;
}

function open(options = {}) {
  return RawSocket.open({ port: demo.port, token: demo.token, origin: demo.origin, ...options });
}

// Ids of the tap button and of the label that counts its taps.
async function screenIds(client) {
  const tree = await client.waitFor((message) => message.type === 'tree');
  const button = tree.objects.find((object) => object.title === 'Tap me');
  const label = tree.objects.find((object) => typeof object.text === 'string' && object.text.startsWith('Taps: '));
  assert.ok(button && label, 'the demo screen has its tap button and counter');
  return { button: button.id, label: label.id };
}

function showsTaps(label, count) {
  return (message) => message.type === 'changes' && message.objects.some((object) => object.id === label && object.text === `Taps: ${count}`);
}

test('fifty watchers get every change while others stall, hang up, send garbage, 10 MB or a flood', async () => {
  const watchers = await Promise.all(Array.from({ length: WATCHERS }, () => open()));
  const ids = await screenIds(watchers[0]);
  const stalled = await Promise.all([1, 2, 3].map(() => open({ read: false })));
  const baseline = residentMB();

  // One change at a time: every watcher must see each before the next.
  const tapped = demo.nextLine(new RegExp(`^button tapped ${STEPS}$`));
  for (let step = 1; step <= STEPS; step++) {
    watchers[step % WATCHERS].send(JSON.stringify({ type: 'press', id: ids.button }));
    await Promise.all(watchers.map((watcher) => watcher.waitFor(showsTaps(ids.label, step))));
  }
  await tapped;

  // Each misbehaving client is closed alone.
  const garbage = await open();
  garbage.socket.write(Buffer.from([0xff, 0x00, 0x13, 0x37, 0xde, 0xad, 0xbe, 0xef, 0x0d, 0x0a]));
  const halfway = await open();
  halfway.socket.write(Buffer.concat([frameHeader(1000).head, Buffer.from('{"type":"pre')]));
  halfway.socket.destroy();
  const huge = await open();
  const tenMB = 10 * 1024 * 1024;
  huge.socket.write(frameHeader(tenMB).head);
  huge.socket.write(Buffer.alloc(tenMB, 0x61));
  await Promise.all([garbage.ended, huge.ended]);
  assert.notEqual(garbage.closeFrame?.code, undefined, 'garbage gets a close frame');
  assert.equal(huge.closeFrame?.code, 1009, 'an oversized message is refused as too big');

  // A flood of valid input from one client: every watcher ends on the last count.
  const flooder = await open();
  const last = STEPS + FLOOD;
  const flooded = demo.nextLine(new RegExp(`^button tapped ${last}$`), 60000);
  for (let i = 0; i < FLOOD; i++) flooder.send(JSON.stringify({ type: 'press', id: ids.button }));
  await flooded;
  await Promise.all(watchers.map((watcher) => watcher.waitFor(showsTaps(ids.label, last), 60000)));

  // A newcomer still gets the whole screen, as it stands now.
  const newcomer = await open();
  const tree = await newcomer.waitFor((message) => message.type === 'tree');
  assert.equal(tree.objects.find((object) => object.id === ids.label).text, `Taps: ${last}`);

  const growth = residentMB() - baseline;
  console.log(`# ${WATCHERS} watchers, ${STEPS + FLOOD} changes, resident growth ${growth.toFixed(1)} MB`);
  assert.ok(growth < GROWTH_LIMIT_MB, `resident size grew by ${growth.toFixed(1)} MB`);

  for (const client of [...watchers, ...stalled, flooder, newcomer]) client.socket.destroy();
});
