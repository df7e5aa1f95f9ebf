// How the client resolves `like` objects, on plain values without a
// browser: every object comes out as its full state, in message order.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { resolveLikes } from '../../Platform/web/likes.js';

const first = { id: 1, kind: 'Label', superview: 9, subviews: [], frame: [0, 0, 70, 20], text: 'bash', tag: 7 };

const cases = [
  {
    name: 'an object without like is its own state, as it came',
    objects: [first],
    states: [first],
  },
  {
    name: 'like takes the earlier state with its own fields over it',
    objects: [first, { id: 2, kind: 'Label', like: 1, frame: [0, 30, 70, 20], text: 'sshd' }],
    states: [first, { ...first, id: 2, frame: [0, 30, 70, 20], text: 'sshd' }],
  },
  {
    name: 'null drops what the earlier one has and this one lacks',
    objects: [first, { id: 2, kind: 'Label', like: 1, tag: null }],
    states: [first, { id: 2, kind: 'Label', superview: 9, subviews: [], frame: [0, 0, 70, 20], text: 'bash' }],
  },
  {
    name: 'a like of a like inherits the resolved state, not the short form',
    objects: [first, { id: 2, kind: 'Label', like: 1, text: 'b', tag: null }, { id: 3, kind: 'Label', like: 2, text: 'c' }],
    states: [
      first,
      { id: 2, kind: 'Label', superview: 9, subviews: [], frame: [0, 0, 70, 20], text: 'b' },
      { id: 3, kind: 'Label', superview: 9, subviews: [], frame: [0, 0, 70, 20], text: 'c' },
    ],
  },
  {
    name: 'subviews and superview are inherited like any other property',
    objects: [{ id: 1, kind: 'View', superview: 4, subviews: [5, 6] }, { id: 2, kind: 'View', like: 1 }],
    states: [{ id: 1, kind: 'View', superview: 4, subviews: [5, 6] }, { id: 2, kind: 'View', superview: 4, subviews: [5, 6] }],
  },
  {
    name: 'an empty list, false and zero are values, not absences',
    objects: [first, { id: 2, kind: 'Label', like: 1, subviews: [], tag: 0, text: '' }],
    states: [first, { ...first, id: 2, tag: 0, text: '' }],
  },
];

for (const { name, objects, states } of cases) {
  test(name, () => {
    const copies = structuredClone(objects);
    const resolved = resolveLikes(objects);
    assert.deepEqual(resolved, states);
    for (const state of resolved) assert.equal('like' in state, false, `${state.id} still has like`);
    assert.deepEqual(objects, copies, 'the message is left as it came');
  });
}

test('resolving one object does not change the earlier one it is like', () => {
  const [earlier, later] = resolveLikes([{ ...first }, { id: 2, kind: 'Label', like: 1, text: 'x', tag: null }]);
  assert.equal(earlier.text, 'bash');
  assert.equal(earlier.tag, 7);
  assert.notEqual(earlier, later);
});
