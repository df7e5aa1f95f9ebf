// The search field's edit bookkeeping on plain values, without a browser:
// which edits it sends and when it lets the program's text into the field.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { SearchEdits } from '../../Platform/web/searchedits.js';

// Steps: ['type', text, expected edit's base (null: nothing sent)] or
// ['echo', program text, appliedEdits, what the field must show (null: left alone)].
const scenarios = [
  {
    name: 'fast typing: echoes of older edits never replace newer keys',
    steps: [
      ['type', 'w', ''],
      ['type', 'we', 'w'],
      ['type', 'wes', 'we'],
      ['echo', 'w', ['me:1'], null],
      ['type', 'west', 'wes'],
      ['echo', 'wes', ['me:3'], null],
      ['echo', 'west', ['me:4'], 'west'],
    ],
  },
  {
    name: 'an echo that skips edits (one message for several) confirms them all',
    steps: [
      ['type', 'a', ''],
      ['type', 'ab', 'a'],
      ['type', 'a', 'ab'],
      ['echo', 'a', ['me:3'], 'a'],
    ],
  },
  {
    name: 'texts that come back (a typo and its correction) are told apart by number',
    steps: [
      ['type', 'l', ''],
      ['type', 'ls', 'l'],
      ['type', 'l', 'ls'],
      ['type', 'ls', 'l'],
      ['echo', 'ls', ['me:2'], null],
      ['echo', 'l', ['me:3'], null],
      ['echo', 'ls', ['me:4'], 'ls'],
    ],
  },
  {
    name: 'the program\'s own change is taken while nothing waits, and is the next base',
    steps: [
      ['echo', 'init', [], 'init'],
      ['type', 'ini', 'init'],
      ['echo', 'ini', ['me:1'], 'ini'],
      ['echo', '', ['me:1'], ''],
      ['type', 'x', ''],
    ],
  },
  {
    name: 'a program change racing a waiting edit waits for the program\'s answer to it',
    steps: [
      ['type', 'wes', ''],
      ['echo', 'wes', ['me:1'], 'wes'],
      ['type', 'west', 'wes'],
      ['echo', '', ['me:1'], null],
      ['echo', 't', ['me:2'], 't'],
    ],
  },
  {
    name: 'other fields\' edits, and names that merely start alike, are not this field\'s',
    steps: [
      ['type', 'a', ''],
      ['echo', 'ab', ['mee:5', 'other:9'], null],
      ['echo', 'ab', ['other:10', 'me:1'], 'ab'],
    ],
  },
  {
    name: 'an input that leaves the text as it was sends nothing',
    steps: [
      ['type', 'a', ''],
      ['type', 'a', null],
      ['echo', 'a', ['me:1'], 'a'],
    ],
  },
];

for (const { name, steps } of scenarios) {
  test(name, () => {
    const edits = new SearchEdits('me');
    let sent = 0;
    steps.forEach(([kind, text, third, expected], index) => {
      const where = `step ${index + 1}: ${kind} ${JSON.stringify(text)}`;
      if (kind === 'type') {
        const edit = edits.edit(text);
        if (third === null) {
          assert.equal(edit, null, where);
          return;
        }
        assert.deepEqual(edit, { base: third, text, source: 'me', edit: ++sent }, where);
      } else {
        assert.equal(edits.take(text, third), expected, where);
      }
    });
  });
}
