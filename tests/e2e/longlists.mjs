// The real program with a long process list: a pid namespace of its own,
// where it sees only itself and sleeping processes beside it, and a browser
// page on its screen. The list is as long on an idle machine as on one
// running thousands of processes, and other programs' tests never see the
// crowd.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { buildDir, launchBrowser, openScreen, startProgram } from './harness.mjs';

// Runs the program as the first process of a new pid namespace, with
// `sleepers` sleeping processes started there before it. Outside root, a
// user namespace of its own gives it the right to make one. unshare waits
// for the program and exits as it did; when the program ends, the kernel
// ends the sleepers.
function crowdLauncher(sleepers) {
  const user = process.getuid() === 0 ? [] : ['--user', '--map-root-user'];
  const crowd = `i=0; while [ $i -lt ${sleepers} ]; do sleep 100000 & i=$((i+1)); done; exec "$@"`;
  return ['unshare', ...user, '--pid', '--fork', '--mount-proc', '/bin/sh', '-c', crowd, 'sh'];
}

// The program in a namespace of its own with `sleepers` beside it, which
// its list shows (it leaves itself out).
export async function startCrowdedProgram(sleepers, env = {}) {
  const program = await startProgram(path.join(buildDir, 'Velmark.app', 'Velmark_1'), [], env, crowdLauncher(sleepers));
  const stopLauncher = program.stop;
  // unshare ignores SIGTERM while it waits; the program, the namespace's
  // first process, takes it from outside since it handles it.
  program.stop = () => {
    let children = '';
    try {
      children = readFileSync(`/proc/${program.pid}/task/${program.pid}/children`, 'utf8');
    } catch (error) {
      if (error.code !== 'ENOENT') throw error;  // unshare has ended already
    }
    const [inner] = children.split(' ');
    if (inner) process.kill(Number(inner), 'SIGTERM');
    return stopLauncher();
  };
  return program;
}

// For one test file: the program with `sleepers` beside it started before
// its tests, and after them the page checked to have reported no problem
// and the program to have ended cleanly. `screen.program` and `screen.page`
// are there once the tests run.
export function longListForTests(sleepers) {
  const screen = {};
  let browser;
  before(async () => {
    screen.program = await startCrowdedProgram(sleepers, { LANGUAGE: 'en' });
    browser = await launchBrowser();
    screen.page = await openScreen(browser, screen.program);
  });
  after(async () => {
    await browser?.close();
    const status = await screen.program?.stop();
    assert.deepEqual(screen.page?.problems ?? [], []);
    assert.equal(status, 0, screen.program?.stderr);
  });
  return screen;
}
