// The real program in a real browser when a file it reads is broken: a lists
// file that cannot be used turns ending processes off (the screen says so,
// and no kill or clean ends anything), and a refused message catalogue does
// not stop a browser from connecting.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const unique = uniqueSuffix();
const blackName = `vmkfcblk${unique}`;
const otherName = `vmkfcoth${unique}`;

let browser;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// The lists as the sound file would hold them: the first child is on the
// black list, the second on none.
const soundLists = `<processList><blackList><processName>${blackName}</processName></blackList>`
  + '<whiteList><processName>systemd</processName></whiteList></processList>\n';
const brokenLists = {
  typo: (file) => writeFileSync(file, soundLists.replace(/<\/processName>(?!.*<\/processName>)/s, '</processname>')),
  truncated: (file) => writeFileSync(file, soundLists.slice(0, soundLists.length - 30)),
  fifo: (file) => {
    rmSync(file);
    assert.equal(spawnSync('mkfifo', [file]).status, 0);
  },
};

for (const [kind, spoil] of Object.entries(brokenLists)) {
  describe(`a lists file that is ${kind === 'fifo' ? 'a FIFO' : kind}`, () => {
    const app = copyApplication({ black: [blackName] });
    const lists = path.join(app.bundle, 'ProcList.xml');
    const children = [];
    let program;
    let page;
    before(async () => {
      spoil(lists);
      children.push(app.startChild(blackName), app.startChild(otherName));
      program = await startProgram(app.program, [], { LANGUAGE: 'en' });
      page = await openScreen(browser, program);
    });
    after(async () => {
      for (const child of children) child.kill('SIGKILL');
      await page?.context().close();
      const status = await program?.stop();
      app.remove();
      assert.deepEqual(page?.problems ?? [], []);
      assert.equal(status, 0, program?.stderr);
    });

    const notice = () => page.getByRole('alertdialog').filter({ hasText: 'Ending processes is off' });
    async function closeNotice() {
      const shown = notice();
      await shown.waitFor({ timeout: 5000 });
      assert.match(await shown.locator('.dialog-message').textContent(), new RegExp(`${lists}: `));
      await shown.getByRole('button', { name: 'Close' }).click();
      await page.getByRole('alertdialog').waitFor({ state: 'detached', timeout: 5000 });
    }

    test('standard error and the screen say that ending processes is off', async () => {
      assert.match(program.stderr, new RegExp(`^Velmark lists: ${lists}: .+; ending processes is off`, 'm'));
      assert.match(program.stderr, /^document Info.plist not parsed successfully. $/m);
      if (kind === 'typo') {
        await notice().evaluate((element) => Promise.all(element.getAnimations({ subtree: true }).map((a) => a.finished)));
        await page.screenshot({ path: path.join(artifacts, 'failclosed-notice.png') });
      }
      await closeNotice();
    });

    test('a clean and a kill are refused with the notice and every process lives', async () => {
      await page.getByRole('button', { name: 'One-tap clean' }).click();
      await closeNotice();

      await page.getByRole('tab', { name: 'Processes', exact: true }).click();
      const search = page.getByRole('searchbox');
      await search.fill(otherName);
      await search.press('Enter');
      const row = page.locator('[data-kind="cell"][data-row="0"]');
      await page.locator('[data-kind="table"] [data-kind="label"]', { hasText: otherName }).waitFor({ timeout: 10000 });
      await row.click();
      await page.getByRole('button', { name: 'End process' }).click();
      await closeNotice();

      // A refused kill has nothing to wait for; one refresh later every
      // child still runs.
      await page.getByRole('button', { name: 'Refresh' }).click();
      for (const child of children) assert.equal(child.exitCode ?? child.signalCode, null, `${child.pid} was ended`);
    });
  });
}

// 76 bytes whose header entry claims strings far past its end, as the
// unit tests build it: the program refuses it, and must never let the C
// library load it when a browser asks for the screen's language.
function lyingCatalogue() {
  const bytes = Buffer.alloc(76);
  const words = [[0, 0x950412de], [8, 1], [12, 28], [16, 36], [28, 0], [32, 0x7fff0000], [36, 20], [40, 53]];
  for (const [at, value] of words) bytes.writeUInt32LE(value, at);
  return bytes;
}

describe('a refused message catalogue', () => {
  const app = copyApplication({});
  let program;
  before(async () => {
    writeFileSync(path.join(app.bundle, 'locale/zh_CN/LC_MESSAGES/Localizable.mo'), lyingCatalogue());
    program = await startProgram(app.program, [], { LANGUAGE: 'zh_CN' });
  });
  after(async () => {
    const status = await program?.stop();
    app.remove();
    assert.equal(status, 0, program?.stderr);
  });

  test('a browser connects and sees the screen, and the program goes on', async () => {
    const page = await openScreen(browser, program);
    await page.getByRole('tab').first().waitFor();
    assert.match(program.stderr, /Localizable\.mo refused: not a sound message catalogue/);
    await page.context().close();
    // A second browser after the first: the program still answers.
    const again = await openScreen(browser, program);
    await again.context().close();
  });
});
