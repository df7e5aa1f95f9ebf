// The keyboard follows the screen, in Chromium and in Firefox: Tab goes
// through each page in its reading order (top to bottom, then left to
// right, the tab bar last); an action that removes or replaces the focused
// control leaves the focus where a person expects it, never on the page's
// body; Escape leaves More. And what the screen says: the names and
// descriptions assistive technology reads, the status bar's clock and the
// memory line in the screen's language, and a tab whose program stopped
// or restarted, which says so and can no longer be used.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { ENGINES, startScreen } from './browsers.mjs';
import { DESKTOP, NAMES } from './realprogram.mjs';

const STOPPED_WITHIN_MS = 30000;

// Each stop of the Tab key on the screen as a short text, walked from the
// page's start until the focus comes round to the first again.
async function tabWalk(page) {
  // Tab goes on from where the focus was last; from the body it starts at the page's start.
  await page.evaluate(() => {
    document.body.tabIndex = -1;
    document.body.focus();
    document.body.removeAttribute('tabindex');
  });
  const stops = [];
  for (let i = 0; i < 40; i++) {
    await page.press('Tab');
    const stop = await page.evaluate(() => {
      const element = document.activeElement;
      if (!document.getElementById('screen').contains(element)) return null;
      return `${window.velmarkRole(element)} ${window.velmarkName(element)}`;
    });
    if (stop === null) continue;
    if (stop === stops[0]) return stops;
    // The keys walk through a help page inside its frame, one stop here.
    if (stop !== stops[stops.length - 1]) stops.push(stop);
  }
  return assert.fail(`Tab never came round: ${stops.join(', ')}`);
}

// The screen's Tab stops as its geometry orders them: line by line from
// the top (two boxes share a line when each one's middle lies within the
// other), left to right within a line.
function readingOrder(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const stops = [...screen.querySelectorAll('button, input, iframe, [tabindex]')].filter((element) => element.tabIndex >= 0
      && !element.disabled && !element.closest('[inert], [aria-hidden="true"]') && element.checkVisibility({ visibilityProperty: true }));
    const boxes = new Map(stops.map((element) => [element, element.getBoundingClientRect()]));
    const within = (box, y) => y >= box.top && y < box.bottom;
    const sameLine = (a, b) => within(a, (b.top + b.bottom) / 2) && within(b, (a.top + a.bottom) / 2);
    const lines = [];
    for (const element of [...stops].sort((a, b) => boxes.get(a).top - boxes.get(b).top)) {
      const line = lines[lines.length - 1];
      if (line && sameLine(boxes.get(line[0]), boxes.get(element))) line.push(element);
      else lines.push([element]);
    }
    return lines.flatMap((line) => line.sort((a, b) => boxes.get(a).left - boxes.get(b).left))
      .map((element) => `${window.velmarkRole(element)} ${window.velmarkName(element)}`);
  });
}

// Waits for the focus to be on a control of `wanted.role` named `wanted.name` (any name without).
async function focusIs(page, wanted, what) {
  await page.evaluate(() => {});
  try {
    await page.waitFor((expected) => {
      const element = document.activeElement;
      return window.velmarkRole(element) === expected.role && (expected.name === undefined || window.velmarkName(element) === expected.name);
    }, wanted, what);
  } catch (error) {
    throw new Error(`${error.message}; the focus is on ${JSON.stringify(await page.focused())}`);
  }
}

for (const engine of ENGINES) {
  describe(`the keyboard in ${engine}`, () => {
    const names = NAMES.en;
    const victim = `vmkfoc${Math.random().toString(16).slice(2, 7)}`;
    let session;
    let page;
    before(async () => {
      session = await startScreen({ engine, victim });
      page = await session.open(DESKTOP);
      await page.waitForRole('paragraph');
    });
    after(async () => {
      const status = await session?.stop();
      assert.deepEqual(page?.problems ?? [], []);
      assert.equal(status, 0, session?.program.stderr);
    });

    async function assertTabsInReadingOrder(what, expected) {
      await page.settled();
      const walked = await tabWalk(page);
      assert.deepEqual(walked, await readingOrder(page), `${what}: Tab against the reading order`);
      assert.deepEqual(walked.map((stop) => stop.replace(/^\S+ /, '')), expected, `${what}: the Tab stops`);
    }

    test('Tab follows the reading order of the memory page; Most memory hands the focus to the process page', async () => {
      await assertTabsInReadingOrder('memory page', ['Refresh', names.mostMemory, names.clean, names.tabs[0]]);
      assert.equal(await page.evaluate(() => document.querySelector('[role="application"]')), null, 'no role=application');
      await page.focus('button', names.mostMemory);
      await page.press('Enter');
      await focusIs(page, { role: 'radio', name: names.sort[0] }, 'the process page\'s first control after Most memory');
    });

    test('a search hands the focus to the list, and the process page tabs in reading order', async () => {
      await page.focus('searchbox', names.search);
      await page.type(victim);
      await page.press('Enter');
      await focusIs(page, { role: 'listbox', name: names.tabs[1] }, 'the list after the search');
      await page.press('Home');
      await page.press('Enter');
      await page.waitFor(() => document.querySelector('[role="option"][aria-selected="true"]'), null, 'the chosen row');
      await page.waitFor((end) => [...document.querySelectorAll('button')].some((b) => b.textContent === end && !b.disabled), names.end, 'End process enabled');
      await assertTabsInReadingOrder('process page', ['Refresh', names.sort[0], names.search, names.cancel, names.tabs[1], names.end, names.tabs[1]]);
    });

    test('More takes the focus when it opens and gives it back to its tab when it closes, by Done or Escape', async () => {
      await page.focus('tab', names.tabs[1]);
      await page.press('End');
      await page.press('Enter');
      await focusIs(page, { role: 'button', name: names.done }, 'More\'s first control when it opens');
      await page.helpPage(names.pages.about);
      await assertTabsInReadingOrder('More', [names.done, names.pages.about]);
      await page.focus('button', names.done);
      await page.press('Enter');
      await page.waitForRole('button', names.done, { gone: true });
      await focusIs(page, { role: 'tab', name: names.tabs[2] }, 'the More tab after Done');

      await page.press('Enter');
      await page.helpPage(names.pages.about);
      await page.press('Escape');
      await page.waitForRole('button', names.done, { gone: true });
      await focusIs(page, { role: 'tab', name: names.tabs[2] }, 'the More tab after Escape');
    });

    test('the help pages tab in reading order, and Back hands the focus to the page', async () => {
      await page.press('Enter');
      await page.helpPage(names.pages.about);
      await page.followLink(names.links.help);
      await page.helpPage(names.pages.help);
      await assertTabsInReadingOrder('a help page', [names.back, names.done, names.pages.help]);
      await page.focus('button', names.back);
      await page.press('Enter');
      await page.helpPage(names.pages.about);
      await page.waitForRole('button', names.back, { gone: true });
      await focusIs(page, { role: 'iframe' }, 'the help page after Back');
      // Escape reaches More from inside the page as well.
      await page.press('Tab');
      await page.press('Escape');
      await page.waitForRole('button', names.done, { gone: true });
      assert.equal((await page.focused()).body, false, 'the focus is on the screen');
    });
  });

  for (const [language, names] of Object.entries(NAMES)) {
    describe(`what the screen says in ${engine}, ${language}`, () => {
      const white = `vmkwhite${Math.random().toString(16).slice(2, 6)}`;
      let session;
      let page;
      let again = null;
      before(async () => {
        session = await startScreen({ engine, language, white: [white] });
        page = await session.open(DESKTOP);
        await page.waitForRole('paragraph');
      });
      after(async () => {
        const againStatus = await again?.stop();
        await session?.stop();
        // The browser reports each reconnect that found no program.
        assert.deepEqual((page?.problems ?? []).filter((problem) => !/WebSocket|ws:\/\//.test(String(problem))), []);
        if (again) assert.equal(againStatus, 0, again.stderr);
      });

      test('the clock and the memory line are in the screen\'s language', async () => {
        const clock = await page.evaluate(() => document.getElementById('status-clock').textContent);
        assert.match(clock, language === 'en' ? /^\d{1,2}:\d{2}\s(AM|PM)$/ : /^(上午|下午)?\d{1,2}:\d{2}$/);
        const line = await page.evaluate(() => document.querySelector('[role="paragraph"]').textContent);
        assert.match(line, language === 'en' ? /^Free: \d+\.\d\dMB of \d+MB$/ : /^可用 \d+\.\d\dMB，共 \d+MB$/);
      });

      test('the list is named by what it lists, a white-listed row says it cannot be ended, the tab bar reads last', async () => {
        await page.click('tab', names.tabs[1]);
        await page.click('searchbox', names.search);
        await page.type(white);
        await page.press('Enter');
        await page.waitForRole('option', new RegExp(`^${white} `));
        const read = await page.evaluate((name) => {
          const list = document.querySelector('[role="listbox"]');
          const row = [...list.querySelectorAll('[role="option"]')].find((option) => option.getAttribute('aria-labelledby')
            .split(' ').some((id) => document.getElementById(id)?.textContent === name));
          const tablist = document.querySelector('[role="tablist"]');
          return {
            list: list.getAttribute('aria-label'),
            description: row.getAttribute('aria-description'),
            tabBarLast: Boolean(list.compareDocumentPosition(tablist) & Node.DOCUMENT_POSITION_FOLLOWING),
          };
        }, white);
        assert.deepEqual(read, { list: names.tabs[1], description: names.whiteListed, tabBarLast: true });
        if (engine === 'chromium') {
          // As the browser's accessibility tree gives it to a screen reader.
          const session = await page.page.context().newCDPSession(page.page);
          const { nodes } = await session.send('Accessibility.getFullAXTree');
          await session.detach();
          const row = nodes.find((node) => node.role?.value === 'option' && node.name?.value.startsWith(`${white} `));
          assert.equal(row?.description?.value, names.whiteListed);
        }
      });

      test('a program gone from its port: the tab says so, in the screen\'s language, and is inert; a reload says the same', async () => {
        const { port } = session.program;
        assert.equal(await session.program.stop(), 0, session.program.stderr);
        await page.waitFor((wanted) => document.getElementById('connection-state').textContent === wanted, names.stopped,
          'the stopped message', STOPPED_WITHIN_MS);
        const reachable = () => page.evaluate(() => {
          const inert = document.getElementById('screen').inert && document.getElementById('overlay-layer').inert;
          return { inert, status: document.getElementById('connection-state').getAttribute('role') };
        });
        assert.deepEqual(await reachable(), { inert: true, status: 'status' });
        for (let i = 0; i < 3; i++) {
          await page.press('Tab');
          assert.equal(await page.evaluate(() => document.getElementById('screen').contains(document.activeElement)), false, 'Tab reaches nothing');
        }
        // Restarted on the same port, with a new secret: the tab's is refused.
        again = await session.startAgain(['--port', String(port)]);
        await page.waitFor((wanted) => document.getElementById('connection-state').textContent === wanted, names.restarted,
          'the restarted message', STOPPED_WITHIN_MS);
        await page.reload();
        await page.waitFor((wanted) => document.getElementById('connection-state').textContent === wanted
          && document.documentElement.lang !== '', names.restarted, 'the restarted message after a reload');
        assert.equal(await page.evaluate(() => document.documentElement.lang), names.lang);
      });
    });
  }
}
