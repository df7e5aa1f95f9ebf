// The real program with a long process list: sleeping processes of our own
// beside it, and a browser page on its screen.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { after, before } from 'node:test';
import { buildDir, launchBrowser, openScreen, startProgram } from './harness.mjs';

// For one test file: `extra` sleeping processes and the program started
// before its tests, and after them the sleepers gone, the page checked to
// have reported no problem and the program to have ended cleanly.
// `screen.program` and `screen.page` are there once the tests run.
export function longListForTests(extra) {
  const screen = {};
  const sleepers = [];
  let browser;
  before(async () => {
    for (let i = 0; i < extra; i++) sleepers.push(spawn('/bin/sleep', ['600'], { stdio: 'ignore' }));
    screen.program = await startProgram(path.join(buildDir, 'Velmark.app', 'Velmark_1'), [], { LANGUAGE: 'en' });
    browser = await launchBrowser();
    screen.page = await openScreen(browser, screen.program);
  });
  after(async () => {
    for (const sleeper of sleepers) sleeper.kill('SIGKILL');
    await browser?.close();
    const status = await screen.program?.stop();
    assert.deepEqual(screen.page?.problems ?? [], []);
    assert.equal(status, 0, screen.program?.stderr);
  });
  return screen;
}
