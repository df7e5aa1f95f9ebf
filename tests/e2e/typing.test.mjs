// Typing into the demo's search bar faster than the program can answer:
// every key reaches the field and the program in order, and no answer of
// the program about an older text ever replaces what the user typed since.

import assert from 'node:assert/strict';
import path from 'node:path';
import { beforeEach, describe, test } from 'node:test';
import { demoScreenForTests, openScreen } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const screen = demoScreenForTests();
const field = () => screen.page.getByRole('searchbox', { name: 'Search fruit' });

// The texts the program was given since line `from`, in order.
const textsSeen = (from) => screen.demo.lines.slice(from)
  .filter((line) => line.startsWith('search text '))
  .map((line) => line.slice('search text '.length));

const prefixes = (text) => Array.from({ length: text.length }, (_, i) => text.slice(0, i + 1));

// Until the program has applied every edit of the field, bounded.
async function settled() {
  await screen.page.locator('[data-kind="searchbar"][data-edits-waiting="0"]').waitFor({ timeout: 10000 });
}

// Cancel makes the program clear the field: a change of its own, which the
// field takes because no edit of the user's waits.
async function cancel() {
  const cancelled = screen.demo.nextLine(/^search cancelled$/);
  await screen.page.getByRole('button', { name: 'Cancel' }).click();
  await cancelled;
  await screen.page.waitForFunction(() => document.querySelector('input[type="search"]').value === '');
}

describe('typing with no pause between keys', () => {
  beforeEach(cancel);

  test('every key reaches the field and the program, in order', async () => {
    const typed = 'uirevsleepX'.repeat(4);
    const from = screen.demo.lines.length;
    await field().click();
    const last = screen.demo.nextLine(new RegExp(`^search text ${typed}$`));
    await screen.page.keyboard.type(typed, { delay: 0 });
    await last;
    await settled();
    assert.equal(await field().inputValue(), typed);
    assert.deepEqual(textsSeen(from), prefixes(typed));
  });

  test('bursts of inserted text and corrections arrive whole', async () => {
    const from = screen.demo.lines.length;
    await field().click();
    // Several edits within one task of the page, so no answer of the
    // program can come between them: the field's own input events, as a
    // paste or a keyboard's suggestions make them.
    const expected = await field().evaluate((input) => {
      const steps = ['kiw', 'kiwx', 'kiw', 'kiwi and ', 'kiwi and mango', 'kiwi and man', 'kiwi and lemon'];
      for (const text of steps) {
        input.value = text;
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
      return steps;
    });
    for (const chunk of [' or', ' fig', ' too']) await screen.page.keyboard.insertText(chunk);
    await screen.page.keyboard.press('Backspace');
    expected.push('kiwi and lemon or', 'kiwi and lemon or fig', 'kiwi and lemon or fig too', 'kiwi and lemon or fig to');
    await screen.demo.waitForLine(/^search text kiwi and lemon or fig to$/, 10000, from);
    await settled();
    assert.equal(await field().inputValue(), 'kiwi and lemon or fig to');
    assert.deepEqual(textsSeen(from), expected);
  });

  test('a search acts on the text shown, and typing on never brings back an older one', async () => {
    for (const [word, more] of [['west', 'ern'], ['ba', 'nana'], ['grapefr', 'uit'], ['m', 'elon']]) {
      await field().click();
      const searched = screen.demo.nextLine(new RegExp(`^search pressed ${word}$`));
      await screen.page.keyboard.type(word, { delay: 0 });
      await screen.page.keyboard.press('Enter');
      await searched;
      // The program gives up the keyboard on a search; the field follows.
      await screen.page.waitForFunction(() => document.activeElement?.type !== 'search');
      await settled();
      assert.equal(await field().inputValue(), word);

      await field().click();
      const typedOn = screen.demo.nextLine(new RegExp(`^search text ${word}${more}$`));
      await screen.page.keyboard.type(more, { delay: 0 });
      await typedOn;
      await settled();
      assert.equal(await field().inputValue(), word + more);
      await screen.page.screenshot({ path: path.join(artifacts, `typing-${word}${more}.png`) });
      await cancel();
    }
  });

  test('a program change racing the keys ends with the field and the program agreeing', async () => {
    const other = await openScreen(screen.browser, screen.demo);
    const typed = 'abcdefghijklmnopqrstuvwxyz';
    await field().click();
    const cancelled = screen.demo.nextLine(/^search cancelled$/);
    // The other browser's Cancel makes the program clear the field while
    // this one's keys are on their way.
    await Promise.all([
      screen.page.keyboard.type(typed, { delay: 0 }),
      other.getByRole('button', { name: 'Cancel' }).click(),
    ]);
    await cancelled;
    await settled();
    const shown = await field().inputValue();
    await other.waitForFunction((text) => document.querySelector('input[type="search"]').value === text, shown);
    const programText = textsSeen(screen.demo.lines.lastIndexOf('search cancelled')).at(-1) ?? '';
    assert.equal(shown, programText);
    // What the program's clear left standing is keys typed after it, in order.
    assert.ok(typed.includes(shown), shown);
    assert.deepEqual(other.problems, []);
    await other.context().close();
  });
});
