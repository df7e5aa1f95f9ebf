// The real program run from a scratch copy of its application directory,
// whose lists name only processes the test starts, and sleeping children
// with names of the test's choosing, so that nothing else is ever ended.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { cpSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { buildDir } from './harness.mjs';

// A few random hex digits that keep this run's process names apart from
// any other's. The kernel keeps short names whole up to 15 bytes.
export const uniqueSuffix = () => Math.random().toString(16).slice(2, 7);

// A scratch folder with a copy of the built application directory; its
// lists file black-lists the names in `black` and white-lists those in `white`.
export function copyApplication({ black = [], white = [] }) {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-e2e-'));
  mkdirSync(path.join(scratch, 'bin'));
  const bundle = path.join(scratch, 'Velmark.app');
  cpSync(path.join(buildDir, 'Velmark.app'), bundle, { recursive: true });
  const names = (list) => list.map((name) => `<processName>${name}</processName>`).join('');
  writeFileSync(path.join(bundle, 'ProcList.xml'), `<?xml version="1.0" encoding="UTF-8"?>
<processList>
  <blackList>${names(black)}</blackList>
  <whiteList>${names(white)}</whiteList>
</processList>
`);
  return {
    bundle,
    program: path.join(bundle, 'Velmark_1'),
    // A sleeping child whose short name is `name`: the kernel names a
    // process after the file it was started from. `ended` settles on exit.
    startChild(name) {
      const file = path.join(scratch, 'bin', name);
      try {
        symlinkSync('/bin/sleep', file);
      } catch (error) {
        if (error.code !== 'EEXIST') throw error;  // a second child of that name
      }
      const child = spawn(file, ['600'], { stdio: 'ignore' });
      child.ended = once(child, 'exit');
      return child;
    },
    remove() {
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}
