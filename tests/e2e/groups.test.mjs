// Process names are anyone's to choose: 10,000 processes under names of
// their own, in a pid namespace of this test's own, make at most N+1 series
// of each group metric, and nothing is lost in the sum of the rest.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { copyApplication } from './appcopy.mjs';
import { buildDir, startProgram } from './harness.mjs';

const NAMES = 10000;
const KEPT = 20;
const LIMIT_MS = 90000;

const inNamespace = ['unshare', '--pid', '--fork', '--mount-proc', '--kill-child=SIGTERM'];
const skip = spawnSync(inNamespace[0], [...inNamespace.slice(1), 'true']).status === 0
  ? false : 'no pid namespace of its own for the test here (unshare --pid needs root or user namespaces)';

const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-groups-'));
const tokenFile = path.join(scratch, 'metrics-token');
const token = randomBytes(24).toString('hex');
writeFileSync(tokenFile, `${token}\n`, { mode: 0o600 });
const app = copyApplication({});
after(() => {
  app.remove();
  rmSync(scratch, { recursive: true, force: true });
});

const samples = (text, metric) => [...text.matchAll(new RegExp(`^${metric}(?:\\{[^}]*\\})? (\\S+)$`, 'gm'))].map((m) => Number(m[1]));

describe(`${NAMES} process names`, { skip }, () => {
  test(`give at most ${KEPT}+1 series of each group metric, the rest summed and counted`, async () => {
    // The namespace's first process becomes the program, so that ending it
    // ends every child with it.
    const helper = path.join(buildDir, 'tests/e2e/velmark-many-names');
    const program = await startProgram(app.program, ['--metrics-token-file', tokenFile, '--metrics-groups', String(KEPT)], {},
      [...inNamespace, 'sh', '-c', `"${helper}" ${NAMES} vmg & exec "$@"`, 'sh']);
    try {
      await program.waitForLine(/^ready$/, LIMIT_MS);
      let text;
      for (const deadline = Date.now() + LIMIT_MS; ;) {
        const answer = await fetch(`${program.origin}/metrics`, { headers: { Authorization: `Bearer ${token}` } });
        assert.equal(answer.status, 200);
        text = await answer.text();
        if (samples(text, 'velmark_processes')[0] >= NAMES + 2) break;
        assert.ok(Date.now() < deadline, `never saw all the processes:\n${text.slice(0, 2000)}`);
      }
      const processes = samples(text, 'velmark_processes')[0];
      for (const metric of ['velmark_process_group_processes', 'velmark_process_group_resident_bytes', 'velmark_process_group_cpu_seconds_total'])
        assert.equal(samples(text, metric).length, KEPT + 1, metric);
      assert.match(text, /^velmark_process_group_processes\{name="\(all other names\)"\} \d+$/m);
      // Every process counts once, kept or summed; the helper and the
      // program carry names of their own too.
      assert.equal(samples(text, 'velmark_process_group_processes').reduce((a, b) => a + b, 0), processes);
      assert.ok(samples(text, 'velmark_process_group_folded_names')[0] >= NAMES + 2 - KEPT, text.slice(-600));
      const check = spawnSync('promtool', ['check', 'metrics'], { input: text, encoding: 'utf8' });
      assert.equal(check.status, 0, check.stdout + check.stderr);
    } finally {
      // unshare waits out signals; the program, first in the namespace,
      // ends on SIGTERM, and every child with it.
      let inner = 0;
      try {
        inner = Number(readFileSync(`/proc/${program.pid}/task/${program.pid}/children`, 'utf8').trim().split(' ')[0]);
      } catch { /* unshare has ended already */ }
      if (inner > 0) process.kill(inner, 'SIGTERM');
      assert.equal(await program.stop(), 0, program.stderr);
    }
  });
});
