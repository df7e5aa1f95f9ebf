// The real program's application directory copied into a scratch folder,
// with lists that name only processes the test starts, and sleeping
// children with names of the test's choosing, so nothing else is ended.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { cpSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { buildDir } from './harness.mjs';

// A few random hex digits that keep this run's process names apart from
// any other's. The kernel keeps short names whole up to 15 bytes.
export const uniqueSuffix = () => Math.random().toString(16).slice(2, 7);

export function scratchBundle() {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-e2e-'));
  const bundle = path.join(scratch, 'Velmark.app');
  return {
    program: path.join(bundle, 'Velmark_1'),
    // Copies the built application directory with these lists.
    prepare({ black = [], white = [] }) {
      mkdirSync(path.join(scratch, 'bin'));
      cpSync(path.join(buildDir, 'Velmark.app'), bundle, { recursive: true });
      const names = (list) => list.map((name) => `<processName>${name}</processName>`).join('');
      writeFileSync(path.join(bundle, 'ProcList.xml'), `<?xml version="1.0" encoding="UTF-8"?>
<processList>
  <blackList>${names(black)}</blackList>
  <whiteList>${names(white)}</whiteList>
</processList>
`);
    },
    // A sleeping child whose short name is `name`: the kernel names a
    // process after the file it was started from.
    startChild(name) {
      const program = path.join(scratch, 'bin', name);
      symlinkSync('/bin/sleep', program);
      const child = spawn(program, ['600'], { stdio: 'ignore' });
      child.ended = once(child, 'exit');
      return child;
    },
    remove() {
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}
