// The program's /metrics against the real engine: Debian's Prometheus
// scrapes a Velmark started here, with the bearer token from a file, and
// what it stored agrees with the kernel's own figures. promtool accepts the
// text the program serves.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication, uniqueSuffix } from './appcopy.mjs';
import { startProgram } from './harness.mjs';
import { ensurePrometheus, kernelBytes, startPrometheus, waitFor } from './scrapers.mjs';

const SCRAPES_LIMIT_MS = 60000;
const PAGE = 4096;

const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-prometheus-'));
const tokenFile = path.join(scratch, 'metrics-token');
const token = randomBytes(24).toString('hex');
writeFileSync(tokenFile, `${token}\n`, { mode: 0o600 });
const app = copyApplication({});
const childName = `vmprom${uniqueSuffix()}`;

let program;
let child;
let prometheus;

before(async () => {
  ensurePrometheus();
  child = app.startChild(childName);
  program = await startProgram(app.program, ['--metrics-token-file', tokenFile]);
  prometheus = await startPrometheus(`global:
  scrape_interval: 1s
  scrape_timeout: 1s
scrape_configs:
  - job_name: velmark
    authorization:
      type: Bearer
      credentials_file: ${tokenFile}
    static_configs:
      - targets: ['127.0.0.1:${program.port}']
`, scratch);
});

after(async () => {
  child?.kill('SIGKILL');
  await prometheus?.stop();
  const status = await program?.stop();
  app.remove();
  rmSync(scratch, { recursive: true, force: true });
  assert.equal(status, 0, program?.stderr);
});

// The value of an instant query's one series, or nothing yet.
async function queryOne(expression) {
  const result = await prometheus.query(expression);
  return result.length === 1 ? Number(result[0].value[1]) : undefined;
}

describe('Prometheus scraping the program', () => {
  test('scrapes with the bearer token and stores the kernel\'s figures', async () => {
    await waitFor('two successful scrapes', async () => {
      if (!prometheus.running) throw new Error(`prometheus exited: ${prometheus.log}`);
      try {
        return (await queryOne('sum_over_time(up{job="velmark"}[1m])')) >= 2;
      } catch {
        return false;  // its HTTP API is not up yet
      }
    }, SCRAPES_LIMIT_MS);
    const target = await prometheus.target('velmark');
    assert.equal(target.health, 'up', target.lastError);

    // Free memory moves between the scrape and the read of /proc/meminfo:
    // a few tries, each within 5% or 32 MB, find a quiet moment. Both sides
    // read MemFree, not MemAvailable.
    const tries = [];
    for (let attempt = 0; attempt < 10; attempt++) {
      const before = kernelBytes('/proc/meminfo', 'MemFree');
      const scraped = await queryOne('velmark_memory_free_bytes');
      const after = kernelBytes('/proc/meminfo', 'MemFree');
      const off = Math.min(Math.abs(scraped - before), Math.abs(scraped - after));
      tries.push({ scraped, before, after });
      if (off <= Math.max(0.05 * before, 32 << 20)) break;
      assert.ok(attempt < 9, `velmark_memory_free_bytes never near MemFree: ${JSON.stringify(tries)}`);
      // The next try reads the next scrape.
      const scrapedAt = await queryOne('timestamp(velmark_memory_free_bytes)');
      await waitFor('the next scrape', async () => (await queryOne('timestamp(velmark_memory_free_bytes)')) > scrapedAt,
        SCRAPES_LIMIT_MS);
    }
    assert.equal(await queryOne('velmark_memory_total_bytes') % PAGE, 0);

    const series = `{job="velmark",name="${childName}"}`;
    assert.equal(await queryOne(`velmark_process_group_processes${series}`), 1);
    const resident = await queryOne(`velmark_process_group_resident_bytes${series}`);
    const rss = kernelBytes(`/proc/${child.pid}/status`, 'VmRSS');
    assert.ok(Math.abs(resident - rss) <= 4 * PAGE, `resident ${resident} bytes, VmRSS ${rss} bytes`);
    assert.ok(await queryOne(`velmark_process_group_cpu_seconds_total${series}`) >= 0);
    assert.ok(await queryOne('velmark_processes{job="velmark"}') >= 3);
  });

  test('promtool accepts what /metrics serves', async () => {
    const answer = await fetch(`${program.origin}/metrics`, { headers: { Authorization: `Bearer ${token}` } });
    assert.equal(answer.status, 200);
    assert.equal(answer.headers.get('content-type'), 'text/plain; version=0.0.4; charset=utf-8');
    const check = spawnSync('promtool', ['check', 'metrics'], { input: await answer.text(), encoding: 'utf8' });
    assert.equal(check.status, 0, check.stdout + check.stderr);
  });
});

describe('the scraper\'s secret', () => {
  test('is needed, and the screen\'s does not stand in for it', async () => {
    for (const headers of [{}, { Authorization: `Bearer ${program.token}` }, { Authorization: `Basic ${token}` }]) {
      const answer = await fetch(`${program.origin}/metrics?token=${program.token}`, { headers });
      assert.equal(answer.status, 401);
      assert.equal(answer.headers.get('www-authenticate'), 'Bearer');
      assert.doesNotMatch(await answer.text(), /velmark_/);
    }
  });

  test('a token file others may read stops the program before it serves anything', async () => {
    const open = path.join(scratch, 'open-token');
    writeFileSync(open, `${token}\n`);
    chmodSync(open, 0o644);
    const run = spawnSync(app.program, ['--port', '0', '--metrics-token-file', open], { encoding: 'utf8', timeout: 30000 });
    assert.equal(run.status, 1);
    assert.equal(run.stdout, '');
    assert.match(run.stderr, /mode 0644.*chmod 600/);
    assert.doesNotMatch(run.stderr, new RegExp(token));
  });
});
