// The accessibility check of every screen and dialog of the real program,
// in English and in Chinese: axe-core finds nothing serious or critical,
// and the page speaks the program's language. Dialogs are left by Escape,
// which is their cancel button, so nothing is ended.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { DESKTOP, NAMES, seriousViolations, settled, spokenNames, startRealProgram } from './realprogram.mjs';


for (const [language, names] of Object.entries(NAMES)) {
  describe(`every screen in ${language}`, () => {
    const victim = `vmka11y${Math.random().toString(16).slice(2, 7)}`;
    let session;
    let page;
    before(async () => {
      session = await startRealProgram({ language, victim });
      page = await session.open(DESKTOP);
    });
    after(async () => {
      assert.deepEqual(page?.problems ?? [], []);
      assert.equal(await session?.stop(), 0, session?.program.stderr);
    });

    const check = async (what) => {
      await settled(page);
      assert.deepEqual(await seriousViolations(page), [], what);
    };
    const leaveDialog = async () => {
      await page.keyboard.press('Escape');
      await page.getByRole('alertdialog').waitFor({ state: 'detached', timeout: 10000 });
    };

    test('the page is in the program\'s language', async () => {
      assert.equal(await page.evaluate(() => document.documentElement.lang), names.lang);
    });

    test('memory page and the clean confirmation', async () => {
      await check('memory page');
      await page.getByRole('button', { name: names.clean }).click();
      await page.getByRole('alertdialog').waitFor();
      await check('clean confirmation');
      await leaveDialog();
    });

    test('process page, a chosen row and the end confirmation', async () => {
      await page.getByRole('tab', { name: names.tabs[1] }).click();
      await page.getByRole('searchbox', { name: names.search }).fill(victim);
      await page.keyboard.press('Enter');
      const row = page.getByRole('option', { name: new RegExp(`^${victim} `) });
      await row.waitFor();
      await check('process page');
      // The memory page is left under the process page the first time: a
      // screen reader must not read it, nor Tab reach its button.
      assert.ok(!(await spokenNames(page)).includes(names.clean), 'the covered memory page is not read');
      await row.click();
      await page.locator('[role="option"][aria-selected="true"]').waitFor();
      await page.getByRole('button', { name: names.end }).click();
      await page.getByRole('alertdialog').waitFor();
      await check('end confirmation');
      await leaveDialog();
      assert.equal(session.children[0].exitCode, null, 'Escape ended nothing');
    });

    test('more screen', async () => {
      await page.getByRole('tab', { name: names.tabs[2] }).click();
      await page.getByRole('button', { name: names.done }).waitFor();
      await check('more screen');
      await page.getByRole('button', { name: names.done }).click();
    });
  });
}
