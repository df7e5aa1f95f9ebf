// The encoder and the client agree: messages the real encoder wrote for a
// few screens (velmark-protocol-fixture), applied by the client's own
// scene.js in a real page, leave every browser, whenever it joined, holding
// exactly what a fresh tree of the same screen holds.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, launchBrowser } from './harness.mjs';
import { takeOvers } from '../../Platform/web/likes.js';

const scenarios = execFileSync(path.join(buildDir, 'tests', 'e2e', 'velmark-protocol-fixture'), { encoding: 'utf8' })
  .trim().split('\n').map((line) => JSON.parse(line));

// The client's files, served to the page by the test itself under a name
// that never reaches the network; the page holds a scene per browser.
const CLIENT = path.resolve(import.meta.dirname, '../../Platform/web');
const ORIGIN = 'http://protocol.velmark.test';
const PAGE = `<!doctype html><html><head><link rel="stylesheet" href="style.css"></head><body>
<script type="module">
import { Scene } from './scene.js';
// One scene for each browser, each on a screen of its own, as the page's
// main.js makes it: a tree replaces everything, changes are applied.
window.browsers = [];
window.join = (tree) => {
  const device = document.createElement('div');
  device.className = 'device';
  device.innerHTML = '<div class="screen"></div><div class="overlay-layer"></div>';
  document.body.append(device);
  const scene = new Scene({ screen: device.firstChild, overlays: device.lastChild, send() {} });
  scene.replaceAll(tree);
  window.browsers.push(scene);
};
// Every view a change hands over must be one the browser holds, or the
// view taking it over would lack what the message leaves out.
window.receive = (changes, renamed) => window.browsers.map((scene) => {
  const missing = renamed.filter((id) => !scene.nodes.has(id));
  scene.apply(changes);
  return missing;
});
// The states each page draws: the root and what its subviews reach.
window.shown = () => window.browsers.map((scene) => {
  const shown = [];
  const add = (id) => {
    const state = scene.nodes.get(id)?.state;
    if (!state) return;
    shown.push(state);
    for (const subview of state.subviews ?? []) add(subview);
  };
  add(scene.rootId);
  return shown.sort((a, b) => a.id - b.id);
});
window.ready = true;
</script></body></html>`;
const TYPES = { '.js': 'text/javascript', '.css': 'text/css' };

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function clientPage() {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await page.route(`${ORIGIN}/**`, async (route) => {
    const { pathname } = new URL(route.request().url());
    if (pathname === '/') return route.fulfill({ contentType: 'text/html', body: PAGE });
    const file = path.join(CLIENT, pathname);
    if (!file.startsWith(`${CLIENT}${path.sep}`)) return route.fulfill({ status: 404 });
    try {
      return route.fulfill({ contentType: TYPES[path.extname(file)] ?? 'application/octet-stream', body: await readFile(file) });
    } catch {
      return route.fulfill({ status: 404 });
    }
  });
  await page.goto(`${ORIGIN}/`);
  await page.waitForFunction(() => window.ready === true, null, { timeout: 20000 });
  page.problems = problems;
  return page;
}

const byId = (states) => [...states].sort((a, b) => a.id - b.id);

for (const scenario of scenarios) {
  test(scenario.name, async () => {
    const page = await clientPage();
    await page.evaluate((tree) => window.join(tree), scenario.first);
    for (const [step, { changes, tree, full }] of scenario.steps.entries()) {
      const missing = await page.evaluate(([message, renamed]) => window.receive(message, renamed),
        [changes, [...takeOvers(changes.reused).keys()]]);
      missing.forEach((ids, joined) => assert.deepEqual(ids, [], `step ${step}: browser ${joined} holds every view taken over`));
      // The last two join now: one to be checked here against the views in
      // full, the other to go on receiving.
      await page.evaluate((message) => { window.join(message); window.join(message); }, tree);
      const pages = await page.evaluate(() => window.shown());
      const fresh = pages.pop();
      // A tree's `like` objects resolve to each view as encoded alone.
      assert.deepEqual(fresh, byId(full), `step ${step}: the tree resolves to the views in full`);
      pages.forEach((shown, joined) => {
        assert.deepEqual(shown, fresh, `step ${step}, browser that joined before step ${joined}`);
      });
      await page.evaluate(() => { window.browsers.pop().screen.parentNode.remove(); });
    }
    assert.deepEqual(page.problems, []);
    await page.close();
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
  // Five rows list another process than before (rows 0, 2 and 11 a new
  // one, 1 and 7 the one of two refreshes ago): each says its name and id.
  const texts = differences.filter((object) => 'text' in object).map((object) => object.text);
  assert.deepEqual(texts.filter((text) => text.startsWith('process-')), ['process-0*', 'process-1', 'process-2*', 'process-7', 'process-11*']);
  assert.equal(texts.length, 10, texts.join(', '));
  const size = JSON.stringify(changes).length;
  const whole = JSON.stringify(tree).length;
  assert.ok(size < whole / 5, `the refresh took ${size} bytes against the tree's ${whole}`);
});
