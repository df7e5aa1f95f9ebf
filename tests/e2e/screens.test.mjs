// Screenshots of every screen of the real program at desktop and phone
// size, in English and in Chinese, in Chromium and in Firefox, kept as test
// artifacts; with VELMARK_REFRESH_SCREENS=1 the English ones of Chromium
// also replace the pictures the README shows (docs/screens), for a change
// of the look. A page of each size watches the same screen; each picture
// is taken once the screen has stopped moving, and checked for text that
// overflows its label, and axe-core finds nothing serious or critical on
// the screen. Dialogs are left by Escape, their cancel button.

import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ENGINES, startScreen } from './browsers.mjs';
import { DESKTOP, NAMES, PHONE } from './realprogram.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const docs = path.join(import.meta.dirname, '../../docs/screens');
const refreshDocs = process.env.VELMARK_REFRESH_SCREENS === '1';

// Labels whose text is wider than the label (cut off or ellipsed).
const overflowing = (page) => page.evaluate(() => [...document.querySelectorAll('.label-text')]
  .filter((text) => text.checkVisibility() && text.scrollWidth > text.clientWidth + 1)
  .map((text) => text.textContent));

for (const engine of ENGINES) {
  for (const [language, names] of Object.entries(NAMES)) {
    describe(`screens in ${engine}, ${language}`, () => {
      const victim = `vmkscr${Math.random().toString(16).slice(2, 7)}`;
      let session;
      let desktop;
      let phone;
      before(async () => {
        mkdirSync(artifacts, { recursive: true });
        mkdirSync(docs, { recursive: true });
        session = await startScreen({ engine, language, victim });
        desktop = await session.open(DESKTOP);
        phone = await session.open(PHONE);
      });
      after(async () => {
        const status = await session?.stop();
        assert.deepEqual(desktop?.problems ?? [], []);
        assert.deepEqual(phone?.problems ?? [], []);
        assert.equal(status, 0, session?.program.stderr);
      });

      async function shoot(screen) {
        for (const [sizeName, page] of [['desktop', desktop], ['phone', phone]]) {
          await page.settled();
          const file = `screen-${screen}-${sizeName}-${language}-${engine}.png`;
          await page.screenshot(path.join(artifacts, file));
          if (refreshDocs && language === 'en' && engine === 'chromium') copyFileSync(path.join(artifacts, file), path.join(docs, `${screen}-${sizeName}.png`));
          assert.deepEqual(await overflowing(page), [], `${screen} at ${sizeName} size`);
        }
        assert.deepEqual(await desktop.seriousViolations(), [], `axe-core on ${screen}`);
      }
      const leaveDialog = async () => {
        await desktop.press('Escape');
        await desktop.waitForRole('alertdialog', undefined, { gone: true });
      };

      test('memory page and the clean confirmation', async () => {
        await desktop.waitForRole('paragraph');
        await phone.waitForRole('paragraph');
        await shoot('memory');
        await desktop.click('button', names.clean);
        await phone.waitForRole('alertdialog');
        await shoot('confirm-clean');
        await leaveDialog();
      });

      test('process page, a chosen row and the end confirmation', async () => {
        await desktop.click('tab', names.tabs[1]);
        await desktop.click('searchbox', names.search);
        await desktop.type(victim);
        await desktop.press('Enter');
        await desktop.click('option', new RegExp(`^${victim} `));
        await desktop.waitFor(() => document.querySelector('[role="option"][aria-selected="true"]'), null, 'the chosen row');
        await phone.waitFor(() => document.querySelector('[role="option"][aria-selected="true"]'), null, 'the chosen row');
        await shoot('processes');
        // A scroll bar of the list's own would take its rows' right edge.
        assert.deepEqual(await desktop.evaluate(() => {
          const scroller = document.querySelector('.table-scroller');
          const row = scroller.querySelector('[role="option"]');
          return { scrollBar: scroller.offsetWidth - scroller.clientWidth, rowReachesEdge: row.getBoundingClientRect().right === scroller.getBoundingClientRect().right };
        }), { scrollBar: 0, rowReachesEdge: true });
        await desktop.click('button', names.end);
        await phone.waitForRole('alertdialog');
        await shoot('confirm-end');
        await leaveDialog();
        assert.equal(session.children[0].exitCode, null, 'Escape ended nothing');
      });

      test('more screen and its help pages', async () => {
        await desktop.click('tab', names.tabs[2]);
        for (const page of [desktop, phone]) await page.helpPage(names.pages.about);
        await shoot('more');
        // The page's own scroll bar is as dark as the page.
        assert.deepEqual(await desktop.evaluate(() => {
          const page = document.querySelector('[data-kind="webview"] iframe').contentDocument;
          const style = getComputedStyle(page.documentElement);
          return { scheme: style.colorScheme, scrollBar: style.scrollbarColor !== 'auto' };
        }), { scheme: 'dark', scrollBar: true });
        for (const [link, title, screen] of [[names.links.help, names.pages.help, 'more-help'], [names.links.lists, names.pages.lists, 'more-lists']]) {
          await desktop.followLink(link);
          for (const page of [desktop, phone]) await page.helpPage(title);
          await desktop.waitForRole('button', names.back);
          await shoot(screen);
        }
        await desktop.click('button', names.done);
        await desktop.waitForRole('button', names.done, { gone: true });
      });
    });
  }
}
