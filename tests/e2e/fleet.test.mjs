// docs/fleet.md as a recipe: its marked blocks are run as written, with
// this test's folders, host name and ports in place of the ones shown. The
// program starts the way velmark.service starts it (the configuration, the
// unit's XDG_CONFIG_HOME, the token as the credential systemd hands over),
// and Debian's Prometheus with the document's configuration must have the
// target up by host name over HTTPS, with every query answered.

import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import dns from 'node:dns/promises';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { copyApplication } from './appcopy.mjs';
import { ensurePrometheus, kernelBytes, startPrometheus, waitFor } from './scrapers.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const LIMIT_MS = 30000;
const SCRAPES_LIMIT_MS = 60000;

const doc = readFileSync(path.join(root, 'docs/fleet.md'), 'utf8');
const unit = readFileSync(path.join(root, 'packaging/velmark.service.in'), 'utf8');

// The block marked `<!-- recipe: NAME -->` in the document.
function recipe(name) {
  const match = doc.match(new RegExp(`<!-- recipe: ${name} -->\\n\`\`\`[a-z]*\\n([\\s\\S]*?)\\n\`\`\``));
  assert.ok(match, `docs/fleet.md has no recipe block "${name}"`);
  return match[1];
}

function unitSetting(pattern) {
  const match = unit.match(pattern);
  assert.ok(match, `velmark.service.in has no line ${pattern}`);
  return match.slice(1);
}

const kernelFigure = (field) => kernelBytes('/proc/meminfo', field);

// The test names the machine by its host name, as Prometheus would; that
// must lead to this machine (Debian's /etc/hosts maps it to 127.0.1.1), or
// the scrapes would leave it.
const host = os.hostname().toLowerCase();
const ownAddresses = new Set(Object.values(os.networkInterfaces()).flat().map((entry) => entry.address));
const hostAddresses = await dns.lookup(host, { all: true }).catch(() => []);
const hostIsHere = hostAddresses.length > 0 &&
  hostAddresses.every(({ address }) => address.startsWith('127.') || address === '::1' || ownAddresses.has(address));
const skip = hostIsHere ? false : `the host name ${host} does not resolve to this machine here`;

const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-fleet-'));
const app = copyApplication({});
after(() => {
  app.remove();
  rmSync(scratch, { recursive: true, force: true });
});

// The document's paths, names and ports, moved into this test's folder.
function localized(text, metricsPort = 0) {
  let result = text
    .replaceAll('/etc/velmark', path.join(scratch, 'etc/velmark'))
    .replaceAll('/var/lib/velmark', path.join(scratch, 'var/lib/velmark'))
    .replaceAll('/etc/prometheus', path.join(scratch, 'etc/prometheus'))
    .replaceAll('web-1.example.net', host)
    .replaceAll(':9184', `:${metricsPort}`);
  // Only root may give a file to the prometheus group; Prometheus runs as
  // this test's user here anyway.
  if (process.getuid() !== 0) result = result.replaceAll('-g prometheus ', '');
  return result;
}

function runBlock(name, metricsPort) {
  const script = localized(recipe(name), metricsPort);
  const run = spawnSync('bash', ['-e', '-o', 'pipefail', '-c', script], { cwd: scratch, encoding: 'utf8', timeout: LIMIT_MS });
  assert.equal(run.status, 0, `recipe "${name}" failed:\n${script}\n${run.stdout}${run.stderr}`);
  return run;
}

// The program started as the unit starts it: its configuration file, the
// unit's environment, and the credential copied the way systemd hands it
// over (a read-only folder, a file only the service's user may read).
function startService() {
  const conf = path.join(scratch, 'etc/velmark/velmark.conf');
  writeFileSync(conf, localized(recipe('velmark.conf')), { mode: 0o644 });
  mkdirSync(path.join(scratch, 'var/lib/velmark'), { recursive: true, mode: 0o700 });
  const credentials = path.join(scratch, 'credentials');
  mkdirSync(credentials, { mode: 0o700 });
  const [name, source] = unitSetting(/^LoadCredential=([^:\n]+):(\S+)$/m);
  assert.equal(name, 'metrics-token');
  const credential = path.join(credentials, name);
  copyFileSync(localized(source), credential);
  chmodSync(credential, 0o400);
  chmodSync(credentials, 0o500);
  const env = {
    ...process.env,
    ASAN_OPTIONS: 'detect_leaks=1',
    XDG_CONFIG_HOME: localized(unitSetting(/^Environment=XDG_CONFIG_HOME=(\S+)$/m)[0]),
    CREDENTIALS_DIRECTORY: credentials,
  };
  const child = spawn(app.program, ['--config', conf], { stdio: ['ignore', 'pipe', 'pipe'], env });
  let stdout = '';
  let stderr = '';
  child.stdout.setEncoding('utf8').on('data', (chunk) => { stdout += chunk; });
  child.stderr.setEncoding('utf8').on('data', (chunk) => { stderr += chunk; });
  const exited = once(child, 'exit');
  return {
    get stdout() { return stdout; },
    get stderr() { return stderr; },
    async started() {
      await waitFor('the start-up lines', () => {
        if (child.exitCode !== null) throw new Error(`velmark exited with ${child.exitCode}: ${stderr}`);
        return /^Velmark screen: /m.test(stdout) && /^Velmark metrics: /m.test(stderr);
      }, LIMIT_MS);
    },
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      child.kill('SIGTERM');
      const [code] = await exited;
      return code;
    },
  };
}

// A GET that trusts only `ca` (so it also checks that the certificate
// names the host it asks for).
function get(url, { ca, headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const request = https.get(url, { ca, headers, timeout: LIMIT_MS }, (response) => {
      let body = '';
      response.setEncoding('utf8').on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
    });
    request.on('timeout', () => request.destroy(new Error(`no answer from ${url}`)));
    request.on('error', reject);
  });
}

describe('docs/fleet.md, run as written', { skip }, () => {
  let service;
  let metricsPort;
  let ca;
  let token;
  let prometheus;

  before(async () => {
    ensurePrometheus();
    runBlock('token');
    service = startService();
    await service.started();
    metricsPort = Number(service.stderr.match(/^Velmark metrics: https:\/\/0\.0\.0\.0:(\d+)\/metrics$/m)[1]);
    runBlock('certificate');
    // The folder Debian's prometheus package makes.
    mkdirSync(path.join(scratch, 'etc/prometheus'), { recursive: true });
    runBlock('prometheus files');
    ca = readFileSync(path.join(scratch, 'etc/prometheus/velmark-ca.pem'), 'utf8');
    token = readFileSync(path.join(scratch, 'etc/prometheus/velmark-token'), 'utf8').trim();

    // The document's configuration with this test's paths, a scrape every
    // second and the first target only: the others name machines that are
    // not here.
    const config = localized(recipe('prometheus.yml'), metricsPort)
      .replace('scrape_interval: 15s', 'scrape_interval: 1s\n  scrape_timeout: 1s')
      .split('\n').filter((line) => !/\.example\.net:/.test(line)).join('\n');
    assert.match(config, new RegExp(`- ${host.replaceAll('.', '\\.')}:${metricsPort}$`, 'm'));
    prometheus = await startPrometheus(config, scratch);
  });

  after(async () => {
    await prometheus?.stop();
    assert.equal(await service?.stop(), 0, service?.stderr);
  });

  const query = (expression) => prometheus.query(expression);

  test('Prometheus has the target up by host name over HTTPS, and every query of the page answers', async () => {
    await waitFor('three successful scrapes', async () => {
      if (!prometheus.running) throw new Error(`prometheus exited: ${prometheus.log}`);
      try {
        const [up] = await query('sum_over_time(up{job="velmark"}[1m])');
        return up && Number(up.value[1]) >= 3;
      } catch {
        return false;  // its HTTP API is not up yet
      }
    }, SCRAPES_LIMIT_MS);
    const target = await prometheus.target('velmark');
    assert.equal(target.health, 'up', target.lastError);
    assert.equal(target.scrapeUrl, `https://${host}:${metricsPort}/metrics`);

    for (const expression of recipe('queries').split('\n')) {
      const result = await query(expression);
      // A comparison may rightly select nothing (no machine down, no swap).
      if (!/==|>/.test(expression)) assert.ok(result.length > 0, `${expression} gave no series`);
    }
    const [build] = await query('velmark_build_info');
    const version = execFileSync(app.program, ['--version'], { encoding: 'utf8' }).trim().split(' ')[1];
    assert.equal(build.metric.version, version);
  });

  // The block is one pipeline, run with pipefail: curl must verify the
  // certificate by host name and promtool must accept the text.
  test('the page\'s check passes: curl trusting the kept certificate, and promtool', () => {
    runBlock('check', metricsPort);
  });

  test('the new memory figures are the kernel\'s', async () => {
    const figures = async () => {
      const { status, body } = await get(`https://${host}:${metricsPort}/metrics`, { ca, headers: { Authorization: `Bearer ${token}` } });
      assert.equal(status, 200);
      return Object.fromEntries([...body.matchAll(/^(velmark_(?:memory_available|swap_total|swap_free)_bytes) (\d+)$/gm)]
        .map(([, name, value]) => [name, Number(value)]));
    };
    // Memory moves between the scrape and the read: a few tries, each
    // within 5% or 32 MB, find a quiet moment.
    const tries = [];
    for (let attempt = 0; ; attempt++) {
      const kernelBefore = kernelFigure('MemAvailable');
      const scraped = await figures();
      const kernelAfter = kernelFigure('MemAvailable');
      const available = scraped.velmark_memory_available_bytes;
      tries.push({ available, kernelBefore, kernelAfter });
      const off = Math.min(Math.abs(available - kernelBefore), Math.abs(available - kernelAfter));
      if (off <= Math.max(0.05 * kernelBefore, 32 << 20)) {
        assert.equal(scraped.velmark_swap_total_bytes, kernelFigure('SwapTotal'));
        assert.ok(Math.abs(scraped.velmark_swap_free_bytes - kernelFigure('SwapFree')) <= Math.max(0.05 * kernelFigure('SwapTotal'), 32 << 20));
        break;
      }
      assert.ok(attempt < 9, `velmark_memory_available_bytes never near MemAvailable: ${JSON.stringify(tries)}`);
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
  });

  test('the metrics listener serves /metrics only, and the screen\'s port has none', async () => {
    const base = `https://${host}:${metricsPort}`;
    for (const target of ['/', '/index.html', '/socket', `/?token=${'0'.repeat(32)}`])
      assert.equal((await get(base + target, { ca })).status, 404, target);
    const refused = await get(`${base}/metrics`, { ca });
    assert.equal(refused.status, 401);
    assert.doesNotMatch(refused.body, /velmark_/);
    const screen = service.stdout.match(/^Velmark screen: (http:\/\/127\.0\.0\.1:\d+)\//m)[1];
    const onScreen = await fetch(`${screen}/metrics`, { headers: { Authorization: `Bearer ${token}` } });
    assert.equal(onScreen.status, 404);
    // The journal shows neither secret.
    assert.doesNotMatch(service.stdout + service.stderr, new RegExp(token));
    assert.doesNotMatch(service.stdout, /#token=/);
  });
});

describe('where the scraper\'s token comes from', () => {
  const run = (args, env) => spawnSync(app.program, ['--port', '0', ...args],
    { encoding: 'utf8', timeout: LIMIT_MS, env: { ...process.env, ...env } });

  test('the README, the man page and the example configuration name the unit\'s credential as the page does', () => {
    const [line, name, source] = unit.match(/^LoadCredential=([^:\n]+):(\S+)$/m);
    assert.ok(doc.includes(line), 'docs/fleet.md shows the unit\'s LoadCredential= line');
    const read = (file) => readFileSync(path.join(root, file), 'utf8').replaceAll('\\-', '-');
    assert.ok(read('README.md').includes(line), 'README.md');
    assert.ok(read('docs/man/velmark.1').includes(`LoadCredential=${name}:${source}`), 'velmark.1');
    assert.ok(read('docs/man/velmark.1').includes(`$CREDENTIALS_DIRECTORY/${name}`), 'velmark.1');
    assert.ok(read('packaging/velmark.conf').includes(source), 'velmark.conf');
  });

  test('--metrics-listen without a token file or credential stops the start and says where one can come from', () => {
    const otherCredentials = mkdtempSync(path.join(scratch, 'other-credentials-'));
    writeFileSync(path.join(otherCredentials, 'something-else'), 'x', { mode: 0o400 });
    for (const credentials of ['', otherCredentials]) {
      const refused = run(['--metrics-listen', '127.0.0.1:0'], { CREDENTIALS_DIRECTORY: credentials });
      assert.equal(refused.status, 2, refused.stderr);
      assert.match(refused.stderr, /--metrics-listen needs the scraper's token: --metrics-token-file FILE, or the credential metrics-token/);
      assert.equal(refused.stdout, '');
    }
  });

  test('a credential others may read is refused like a token file, without its contents', () => {
    const folder = mkdtempSync(path.join(scratch, 'open-credentials-'));
    const secret = 'a'.repeat(32);
    writeFileSync(path.join(folder, 'metrics-token'), `${secret}\n`, { mode: 0o644 });
    const refused = run([], { CREDENTIALS_DIRECTORY: folder });
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /metrics-token: may be read or changed by others \(mode 0644\)/);
    assert.doesNotMatch(refused.stderr + refused.stdout, new RegExp(secret));
  });
});
