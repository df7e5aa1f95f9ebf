// The encoder and the client agree: messages the real encoder wrote for a
// few screens (velmark-protocol-fixture), applied by the client's own
// likes.js as the page applies them, leave every browser, whenever it
// joined, holding exactly what a fresh tree of the same screen holds.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { buildDir } from './harness.mjs';
import { renamedState, resolveLikes, takeOvers } from '../../Platform/web/likes.js';

const scenarios = execFileSync(path.join(buildDir, 'tests', 'e2e', 'velmark-protocol-fixture'), { encoding: 'utf8' })
  .trim().split('\n').map((line) => JSON.parse(line));

// What a page holds, kept as scene.js keeps it: a tree replaces everything;
// changes first hand views over to the views that take them over, then put
// each object's resolved state in place, then forget the removed ones.
class Browser {
  constructor(tree) {
    this.states = new Map();
    this.receive(tree);
  }

  receive(message) {
    if (message.type === 'tree') this.states.clear();
    if (message.root) this.root = message.root;
    const renamed = takeOvers(message.reused);
    const moved = [...renamed].filter(([from]) => this.states.has(from)).map(([from, to]) => [to, renamedState(this.states.get(from), renamed)]);
    assert.equal(moved.length, renamed.size, 'every view taken over is one the browser holds');
    for (const [from] of renamed) this.states.delete(from);
    for (const [id, state] of moved) this.states.set(id, state);
    for (const state of resolveLikes(message.objects, (id) => this.states.get(id))) this.states.set(state.id, state);
    for (const id of message.removed ?? []) this.states.delete(id);
  }

  // The states the page draws: the root and what its subviews reach.
  shown() {
    const shown = new Map();
    const add = (id) => {
      const state = this.states.get(id);
      if (!state) return;
      shown.set(id, state);
      for (const subview of state.subviews ?? []) add(subview);
    };
    add(this.root);
    return shown;
  }
}

for (const scenario of scenarios) {
  test(scenario.name, () => {
    const browsers = [new Browser(scenario.first)];
    scenario.steps.forEach(({ changes, tree, full }, step) => {
      for (const browser of browsers) browser.receive(changes);
      browsers.push(new Browser(tree));
      const fresh = new Browser(tree).shown();
      // A tree's `like` objects resolve to each view as encoded alone.
      assert.deepEqual(new Map(full.map((state) => [state.id, state])), fresh, `step ${step}: the tree resolves to the views in full`);
      browsers.forEach((browser, joined) => {
        assert.deepEqual(browser.shown(), fresh, `step ${step}, browser that joined before step ${joined}`);
      });
    });
  });
}

test('a refresh that changes a few texts takes every view over and sends little more than those texts', () => {
  const [, , third] = scenarios.find(({ name }) => name === 'a refresh that changes a few texts').steps;
  const { changes, tree } = third;
  const reused = [...takeOvers(changes.reused).keys()];
  // The table, its 48 labels and the cells in view.
  assert.ok(reused.length >= 49, `${reused.length} views taken over`);
  assert.deepEqual(changes.removed, [], 'nothing is removed that was taken over');
  const differences = changes.objects.filter((object) => object.kind === undefined);
  const texts = differences.filter((object) => 'text' in object);
  assert.ok(texts.length >= 8, `${texts.length} texts`);
  const size = JSON.stringify(changes).length;
  const whole = JSON.stringify(tree).length;
  assert.ok(size < whole / 5, `the refresh took ${size} bytes against the tree's ${whole}`);
});
