// The real program's refusals, from a copy of its application directory
// salted with symbolic links that lead out of it: a socket without the
// token or with a wrong one, a foreign Host or Origin, traversal in many
// spellings and every link out are all refused, while the bundle's own
// files are served.

import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, startProgram } from './harness.mjs';
import { RawSocket, assertSocketsWithoutTheTokenGetNothing } from './rawsocket.mjs';

const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmark-access-'));
const bundle = path.join(scratch, 'Velmark.app');
const secret = path.join(scratch, 'secret.txt');
const SECRET_TEXT = 'outside-the-bundle';

let program;
before(async () => {
  cpSync(path.join(buildDir, 'Velmark.app'), bundle, { recursive: true });
  writeFileSync(secret, SECRET_TEXT);
  symlinkSync(secret, path.join(bundle, 'skins', 'leak.png'));
  symlinkSync(scratch, path.join(bundle, 'skins', 'More', 'up'));
  symlinkSync('/etc/passwd', path.join(bundle, 'skins', 'passwd.html'));
  program = await startProgram(path.join(bundle, 'Velmark_1'), [], { LANGUAGE: 'en' });
});
after(async () => {
  const status = await program?.stop();
  rmSync(scratch, { recursive: true, force: true });
  assert.equal(status, 0, program?.stderr);
});

function get(target, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: program.port, path: target, headers, setHost: !('Host' in headers) }, (response) => {
      let body = '';
      response.setEncoding('latin1');
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body }));
    }).on('error', reject);
  });
}

// The resource folder numbers under /res/ that serve the skins.
async function skinFolders() {
  const folders = [];
  for (let n = 0; n < 4; n++) {
    if ((await get(`/res/${n}/navbar.png`)).status === 200) folders.push(n);
  }
  return folders;
}

test('links out of the bundle and traversal in any spelling are never served', async () => {
  const folders = await skinFolders();
  assert.ok(folders.length > 0, 'the skins are served somewhere under /res/');
  assert.equal((await get(`/res/${folders[0]}/More/about.html`)).status, 200, 'a More page is served');
  const spellings = [
    'leak.png', 'passwd.html', 'More/up/secret.txt', 'More/up/Velmark.app/ProcList.xml',
    '../secret.txt', '../../secret.txt', '%2e%2e/secret.txt', '%2E%2E%2Fsecret.txt', '..%2f..%2fsecret.txt',
    '%252e%252e%252fsecret.txt', '..%5c..%5csecret.txt', '%c0%ae%c0%ae/secret.txt', '.%2e/.%2e/secret.txt',
    '....//....//secret.txt', 'More/../../secret.txt', '%2fetc%2fpasswd', '/etc/passwd', 'navbar.png%00.html',
    'More/up', 'More/',
  ];
  for (const n of folders) {
    for (const spelling of spellings) {
      const answer = await get(`/res/${n}/${spelling}`);
      assert.equal(answer.status, 404, `/res/${n}/${spelling}`);
      assert.doesNotMatch(answer.body, new RegExp(`${SECRET_TEXT}|root:|processList`));
    }
  }
  for (const target of ['/../secret.txt', '/%2e%2e/%2e%2e/etc/passwd', '//etc/passwd', '/web/../ProcList.xml']) {
    assert.equal((await get(target)).status, 404, target);
  }
});

test('without the token, or from a foreign Host or Origin, no socket opens and nothing is served', async () => {
  const refusals = [
    [`/?token=${'f'.repeat(32)}`, {}],
    [`/?token=${program.token.slice(0, -1)}`, {}],
    ['/', { Host: 'attacker.example' }],
    ['/res/0/navbar.png', { Host: `attacker.example:${program.port}` }],
    ['/', { Host: `127.0.0.1.attacker.example:${program.port}` }],
  ];
  for (const [target, headers] of refusals) {
    const answer = await get(target, headers);
    assert.equal(answer.status, 403, `${target} ${JSON.stringify(headers)}`);
    assert.doesNotMatch(answer.body, /script|velmark|PNG/i);
  }
  for (const origin of ['http://attacker.example', `http://localhost:${program.port + 1}`, 'null']) {
    await assert.rejects(RawSocket.open({ port: program.port, token: program.token, origin }), /403/, origin);
  }
  await assertSocketsWithoutTheTokenGetNothing(program);
  const socket = await RawSocket.open({ port: program.port, token: program.token, origin: program.origin });
  await socket.waitFor((message) => message.type === 'tree');
  socket.socket.destroy();
});
