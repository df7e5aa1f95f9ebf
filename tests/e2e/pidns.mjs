// The real program as the only thing in a pid namespace of the test's own,
// beside sleeping children whose names the test chooses: the program sees
// and ends only them, and the others' processes do not crowd its list.

import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from './harness.mjs';

const launcherScript = path.join(import.meta.dirname, 'pidns.sh');

// The ids of the processes whose parent is `pid`, from /proc.
function childrenOf(pid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === pid) found.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

// `app` from copyApplication(); `names` the children's short names, those
// written "+name" started only by startNextChild().
export async function startInPidNamespace(app, names, args = [], env = {}) {
  // The scratch copy's own folder for the children's links.
  const folder = path.join(path.dirname(path.dirname(app.program)), 'bin');
  // A user who is not root makes the pid namespace inside a user namespace
  // of its own, where it is root.
  const asUser = process.getuid() === 0 ? [] : ['--user', '--map-root-user'];
  const launcher = ['unshare', ...asUser, '--pid', '--fork', '--mount-proc', launcherScript, folder, ...names, '--'];
  const program = await startProgram(app.program, args, env, launcher);
  // unshare ignores SIGTERM while its child runs: the namespace's first
  // process passes it on to the program.
  const [first] = childrenOf(program.pid);
  program.startNextChild = () => process.kill(first, 'SIGUSR1');
  const stopUnshare = program.stop;
  program.stop = async () => {
    if (first) process.kill(first, 'SIGTERM');
    return stopUnshare();
  };
  return program;
}

// Whether a process of short name `name` runs (not a zombie) anywhere.
export function runs(name) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const state = stat[stat.lastIndexOf(')') + 2];
      if (comm === name && state !== 'Z' && state !== 'X') return true;
    } catch {
      // ended meanwhile
    }
  }
  return false;
}
