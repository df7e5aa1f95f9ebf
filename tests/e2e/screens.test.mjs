// Screenshots of every screen of the real program at desktop and phone
// size, in English and in Chinese, kept as test artifacts; with
// VELMARK_REFRESH_SCREENS=1 the English ones also replace the pictures the
// README shows (docs/screens), for a change of the look. Each is taken
// once the screen has stopped moving, and checked for text that overflows
// its label.

import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { DESKTOP, NAMES, PHONE, resize, settled, startRealProgram } from './realprogram.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const docs = path.join(import.meta.dirname, '../../docs/screens');
const refreshDocs = process.env.VELMARK_REFRESH_SCREENS === '1';

// Labels whose text is wider than the label (cut off or ellipsed).
const overflowing = (page) => page.evaluate(() => [...document.querySelectorAll('.label-text')]
  .filter((text) => text.checkVisibility() && text.scrollWidth > text.clientWidth + 1)
  .map((text) => text.textContent));

for (const [language, names] of Object.entries(NAMES)) {
  describe(`screens in ${language}`, () => {
    let session;
    let page;
    before(async () => {
      mkdirSync(artifacts, { recursive: true });
      mkdirSync(docs, { recursive: true });
      session = await startRealProgram({ language });
      page = await session.open(DESKTOP);
    });
    after(async () => {
      assert.deepEqual(page?.problems ?? [], []);
      assert.equal(await session?.stop(), 0, session?.program.stderr);
    });

    async function shoot(screen) {
      for (const [sizeName, size] of [['desktop', DESKTOP], ['phone', PHONE]]) {
        await resize(page, size);
        await settled(page);
        const file = `screen-${screen}-${sizeName}-${language}.png`;
        await page.screenshot({ path: path.join(artifacts, file) });
        if (refreshDocs && language === 'en') copyFileSync(path.join(artifacts, file), path.join(docs, `${screen}-${sizeName}.png`));
        assert.deepEqual(await overflowing(page), [], `${screen} at ${sizeName} size`);
      }
      await resize(page, DESKTOP);
    }

    test('memory page', async () => {
      await page.getByRole('paragraph').first().waitFor();
      await shoot('memory');
    });

    test('clean confirmation', async () => {
      await page.getByRole('button', { name: names.clean }).click();
      await page.getByRole('alertdialog').waitFor();
      await shoot('confirm-clean');
      await page.keyboard.press('Escape');
      await page.getByRole('alertdialog').waitFor({ state: 'detached' });
    });

    test('process page', async () => {
      await page.getByRole('tab', { name: names.tabs[1] }).click();
      await page.getByRole('option').first().click();
      await page.locator('[role="option"][aria-selected="true"]').waitFor();
      await shoot('processes');
    });

    test('more screen', async () => {
      await page.getByRole('tab', { name: names.tabs[2] }).click();
      await page.getByRole('button', { name: names.done }).waitFor();
      await page.frameLocator('[data-kind="webview"] iframe').locator('h1').waitFor();
      await shoot('more');
      await page.getByRole('button', { name: names.done }).click();
    });
  });
}
