// The screen beyond loopback: HTTPS only, with the user's certificate or
// one the program makes for itself and keeps private. Runs on one of the
// machine's own non-loopback addresses, or, without one, a dummy interface
// made for the test (root only; otherwise the tests are skipped).

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { X509Certificate, createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import https from 'node:https';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { buildDir, launchBrowser, openScreen, startProgram } from './harness.mjs';

const artifacts = path.join(import.meta.dirname, 'artifacts');
const work = mkdtempSync(path.join(os.tmpdir(), 'velmark-tls-'));
const DUMMY = { name: 'vmk0', address: '10.213.0.1' };
const LIMIT_MS = 10000;

function machineAddress() {
  for (const entries of Object.values(os.networkInterfaces())) {
    const found = entries.find((entry) => entry.family === 'IPv4' && !entry.internal);
    if (found) return found.address;
  }
  return null;
}

let address = machineAddress();
let madeDummy = false;
if (!address && process.getuid?.() === 0) {
  try {
    for (const args of [['link', 'add', DUMMY.name, 'type', 'dummy'], ['addr', 'add', `${DUMMY.address}/32`, 'dev', DUMMY.name], ['link', 'set', DUMMY.name, 'up']])
      execFileSync('ip', args, { stdio: 'pipe' });
    address = DUMMY.address;
    madeDummy = true;
  } catch { /* left unset: the tests are skipped below */ }
}
const skip = address ? false : 'no non-loopback address on this machine, and no root to make a dummy interface';

after(() => {
  if (madeDummy) execFileSync('ip', ['link', 'del', DUMMY.name], { stdio: 'pipe' });
  rmSync(work, { recursive: true, force: true });
});

// A certificate of the test's own for the address, made by openssl.
function testCertificate(name) {
  const certificate = path.join(work, `${name}-cert.pem`);
  const key = path.join(work, `${name}-key.pem`);
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-days', '2',
    '-subj', '/CN=velmark test', '-addext', `subjectAltName=IP:${address}`, '-keyout', key, '-out', certificate], { stdio: 'pipe' });
  return { certificate, key };
}

const certificateIn = (pem) => new X509Certificate(pem.match(/-----BEGIN CERTIFICATE-----[^-]+-----END CERTIFICATE-----/)[0]);
// What Chromium's --ignore-certificate-errors-spki-list takes.
const spkiHash = (x509) => createHash('sha256').update(x509.publicKey.export({ type: 'spki', format: 'der' })).digest('base64');
const printedFingerprint = (demo) => demo.waitForLine(/^[^:]+ certificate: SHA-256 ([0-9A-F:]+)(.*)$/, LIMIT_MS);
const modeOf = (file) => statSync(file).mode & 0o777;

// The demo program with a configuration folder of the test's, never the user's.
const unusedConfig = path.join(work, 'unused-config');
const start = (args, xdg = unusedConfig) =>
  startProgram(path.join(buildDir, 'tests/e2e/velmark-display-demo'), args, { XDG_CONFIG_HOME: xdg });

// A page fetched from the screen by a client that trusts only `ca`, and so
// also checks that the certificate names the address.
function fetchTrusting(address, ca) {
  return new Promise((resolve, reject) => {
    const request = https.get(new URL(address).origin + '/', { ca, timeout: LIMIT_MS }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    request.on('timeout', () => request.destroy(new Error('no answer over TLS')));
    request.on('error', reject);
  });
}

async function waitFor(condition, what) {
  for (const deadline = Date.now() + LIMIT_MS; !condition();) {
    if (Date.now() > deadline) throw new Error(`never saw ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

function run(command, args, timeoutMs = LIMIT_MS) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'pipe'], timeout: timeoutMs });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.stdin.end();
    child.on('exit', (code, signal) => resolve({ code, signal, output }));
  });
}

describe('with the user\'s certificate', { skip }, () => {
  let demo;
  let browser;
  let files;
  before(async () => {
    files = testCertificate('user');
    demo = await start(['--listen', address, '--cert', files.certificate, '--key', files.key]);
  });
  after(async () => {
    await browser?.close();
    assert.equal(await demo?.stop(), 0, demo?.stderr);
  });

  test('prints the https address and the certificate\'s fingerprint, and makes no certificate of its own', async () => {
    assert.match(demo.address, new RegExp(`^https://${address.replaceAll('.', '\\.')}:\\d+/#token=[0-9a-f]{32}$`));
    const [, fingerprint] = await printedFingerprint(demo);
    assert.equal(fingerprint, new X509Certificate(readFileSync(files.certificate)).fingerprint256);
    assert.throws(() => statSync(unusedConfig));
  });

  test('a browser told to accept the certificate shows the screen, and a tap reaches the program', async () => {
    const pin = spkiHash(new X509Certificate(readFileSync(files.certificate)));
    browser = await launchBrowser([`--ignore-certificate-errors-spki-list=${pin}`]);
    const page = await openScreen(browser, demo);
    await page.waitForFunction(() => document.body.dataset.connection === 'open', null, { timeout: LIMIT_MS });
    assert.equal(await page.evaluate(() => location.protocol), 'https:');
    const tapped = demo.nextLine(/^button tapped 1$/, LIMIT_MS);
    await page.getByRole('button', { name: 'Tap me' }).click({ timeout: LIMIT_MS });
    await tapped;
    await page.locator('[data-kind="label"]').filter({ hasText: /^Taps: 1$/ }).waitFor({ timeout: LIMIT_MS });
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'tls-screen.png') });
    assert.deepEqual(page.problems, []);
  });

  test('TLS 1.2 and 1.3 connect, TLS 1.1 does not', async () => {
    const target = `${address}:${demo.port}`;
    // The client is let to offer TLS 1.1 (its own defaults refuse it), so
    // that the refusal seen is the server's.
    for (const [version, accepted] of [['-tls1_2', 'TLSv1.2'], ['-tls1_3', 'TLSv1.3'], ['-tls1_1', null]]) {
      const extra = accepted ? [] : ['-cipher', 'DEFAULT@SECLEVEL=0'];
      const { code, output } = await run('openssl', ['s_client', '-brief', version, ...extra, '-connect', target]);
      if (accepted) {
        assert.equal(code, 0, output);
        assert.match(output, new RegExp(`Protocol version: ${accepted.replace('.', '\\.')}`), output);
      } else {
        assert.notEqual(code, 0, output);
        assert.doesNotMatch(output, /CONNECTION ESTABLISHED/, output);
        assert.match(output, /alert protocol version/, output);
      }
    }
  });

  test('a plain HTTP request to the TLS port gets no HTTP answer and is closed', async () => {
    const reply = await new Promise((resolve, reject) => {
      const socket = net.connect(demo.port, address, () => socket.write(`GET / HTTP/1.1\r\nHost: ${address}:${demo.port}\r\n\r\n`));
      const chunks = [];
      const timer = setTimeout(() => { socket.destroy(); reject(new Error('the TLS port kept a plain HTTP connection open')); }, LIMIT_MS);
      socket.on('data', (chunk) => chunks.push(chunk));
      socket.on('error', () => {});
      socket.on('close', () => { clearTimeout(timer); resolve(Buffer.concat(chunks)); });
    });
    assert.doesNotMatch(reply.toString('latin1'), /HTTP\//);
  });
});

describe('without a certificate', { skip }, () => {
  const xdg = path.join(work, 'config');
  const folder = path.join(xdg, 'velmark');
  const file = path.join(folder, 'screen.pem');

  test('the first start makes a private certificate for the address, later starts reuse it', async () => {
    const first = await start(['--listen', address], xdg);
    let fingerprint;
    try {
      const [, printed, note] = await printedFingerprint(first);
      fingerprint = printed;
      assert.match(note, /new, kept in /);
      assert.deepEqual([modeOf(xdg), modeOf(folder), modeOf(file)], [0o700, 0o700, 0o600]);
      const x509 = certificateIn(readFileSync(file, 'utf8'));
      assert.equal(x509.fingerprint256, printed);
      assert.match(x509.subjectAltName, new RegExp(`IP Address:${address.replaceAll('.', '\\.')}\\b`));
      assert.equal(await fetchTrusting(first.address, x509.toString()), 200);
      assert.doesNotMatch(first.lines.join('\n') + first.stderr, /PRIVATE KEY/);
    } finally {
      assert.equal(await first.stop(), 0, first.stderr);
    }
    const again = await start(['--listen', address], xdg);
    try {
      const [, printed, note] = await printedFingerprint(again);
      assert.equal(printed, fingerprint);
      assert.match(note, /^ \(kept in /);
      assert.equal(await fetchTrusting(again.address, certificateIn(readFileSync(file, 'utf8')).toString()), 200);
    } finally {
      assert.equal(await again.stop(), 0, again.stderr);
    }
  });
});

describe('refusals and warnings', { skip }, () => {
  test('a key that is not the certificate\'s stops the start with a reason', async () => {
    const one = testCertificate('one');
    const other = testCertificate('other');
    await assert.rejects(start(['--listen', address, '--cert', one.certificate, '--key', other.key]),
      /exited with 1: .*not the certificate's/);
  });

  test('--insecure-http serves plain HTTP beyond loopback and says what that exposes', async () => {
    const demo = await start(['--listen', address, '--insecure-http']);
    try {
      assert.match(demo.address, /^http:\/\//);
      await waitFor(() => /plain HTTP.*secret.*end processes/.test(demo.stderr), 'the warning about plain HTTP');
      const response = await fetch(new URL(demo.address).origin + '/');
      assert.equal(response.status, 200);
    } finally {
      assert.equal(await demo.stop(), 0, demo.stderr);
    }
  });
});

// The self-made certificate names the machine as well as its addresses, so
// a phone or a scraper can use https://HOSTNAME:PORT/ and verify it. Here
// the host name is pointed at loopback for curl and Chromium alone.
describe('by the machine\'s name', () => {
  const host = os.hostname().toLowerCase();
  const local = `${host.split('.')[0]}.local`;
  const xdg = path.join(work, 'names-config');
  const file = path.join(xdg, 'velmark', 'screen.pem');
  const ownAddresses = (family) => Object.values(os.networkInterfaces()).flat()
    .filter((entry) => entry.family === family && !entry.address.startsWith('fe80:')).map((entry) => entry.address);
  const altNames = () => certificateIn(readFileSync(file, 'utf8')).subjectAltName.split(', ');

  // curl trusting only the kept certificate, with `name` resolved to `to`:
  // the HTTP status, or curl's exit code when it refused the certificate.
  async function curlByName(name, port, to, extra = []) {
    const { code, output } = await run('curl', ['-sS', '-o', '/dev/null', '-w', '%{http_code}', '--cacert', file,
      '--resolve', `${name}:${port}:${to}`, ...extra, `https://${name}:${port}/`]);
    return code === 0 ? Number(output) : `curl exit ${code}: ${output}`;
  }

  test('the certificate names the host, HOSTNAME.local and every address; clients verify it by name', async () => {
    const demo = await start(['--listen', '0.0.0.0'], xdg);
    let browser;
    try {
      const [, fingerprint] = await printedFingerprint(demo);
      const names = altNames();
      for (const expected of [`DNS:${host}`, `DNS:${local}`, 'IP Address:127.0.0.1', ...ownAddresses('IPv4').map((a) => `IP Address:${a}`)])
        assert.ok(names.includes(expected), `${expected} in ${names}`);
      assert.ok(!names.some((name) => name.includes(':', 'IP Address:'.length)), `no IPv6 address for 0.0.0.0: ${names}`);

      assert.equal(await curlByName(host, demo.port, '127.0.0.1'), 200);
      assert.equal(await curlByName(local, demo.port, '127.0.0.1'), 200);
      // Another name fails the certificate; let past it, the Host check.
      assert.match(String(await curlByName('elsewhere.example', demo.port, '127.0.0.1')), /curl exit 60/);
      assert.equal(await curlByName('elsewhere.example', demo.port, '127.0.0.1', ['-k']), 403);

      const pin = spkiHash(certificateIn(readFileSync(file, 'utf8')));
      assert.equal(certificateIn(readFileSync(file, 'utf8')).fingerprint256, fingerprint);
      browser = await launchBrowser([`--host-resolver-rules=MAP ${host} 127.0.0.1`, `--ignore-certificate-errors-spki-list=${pin}`]);
      const page = await openScreen(browser, { address: `https://${host}:${demo.port}/#token=${demo.token}` });
      await page.waitForFunction(() => document.body.dataset.connection === 'open', null, { timeout: LIMIT_MS });
      assert.equal(await page.evaluate(() => location.host), `${host}:${demo.port}`);
      mkdirSync(artifacts, { recursive: true });
      await page.screenshot({ path: path.join(artifacts, 'tls-by-name.png') });
      assert.deepEqual(page.problems, []);
    } finally {
      await browser?.close();
      assert.equal(await demo.stop(), 0, demo.stderr);
    }
  });

  test('listening on :: makes a new certificate for both families and says why the fingerprint changed', async () => {
    const demo = await start(['--listen', '::'], xdg);
    try {
      const [, , note] = await printedFingerprint(demo);
      assert.match(note, /^ \(new, kept in .*; the fingerprint changed: it now also names .*::1/);
      const names = altNames();
      for (const expected of ['IP Address:127.0.0.1', 'IP Address:0:0:0:0:0:0:0:1', `DNS:${host}`])
        assert.ok(names.includes(expected), `${expected} in ${names}`);
      assert.equal(await curlByName(host, demo.port, '127.0.0.1'), 200);
      assert.equal(await curlByName(host, demo.port, '[::1]'), 200);
    } finally {
      assert.equal(await demo.stop(), 0, demo.stderr);
    }
    const again = await start(['--listen', '::'], xdg);
    try {
      const [, , note] = await printedFingerprint(again);
      assert.match(note, /^ \(kept in [^;]*\)$/);
    } finally {
      assert.equal(await again.stop(), 0, again.stderr);
    }
  });
});
