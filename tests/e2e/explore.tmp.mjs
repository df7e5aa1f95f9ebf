import { readFileSync, mkdirSync, cpSync } from 'node:fs';
import path from 'node:path';
import { buildDir, launchBrowser, openScreen, startProgram } from './harness.mjs';
const lang = process.argv[2] ?? 'en';
const out = '/tmp/acc/shots'; mkdirSync(out, { recursive: true });
const program = await startProgram(path.join(buildDir, 'Velmark.app/Velmark_1'), [], { LANGUAGE: lang });
const browser = await launchBrowser();
const page = await openScreen(browser, program);
await page.waitForTimeout(1500);
const axe = readFileSync(path.join(import.meta.dirname, 'node_modules/axe-core/axe.min.js'), 'utf8');
async function check(name) {
  await page.screenshot({ path: `${out}/${lang}-${name}.png` });
  await page.evaluate(axe);
  const r = await page.evaluate(async () => (await axe.run(document)).violations.map(v => `${v.impact} ${v.id}: ${v.nodes.length} ${v.nodes.slice(0,3).map(n => n.target.join(' ') + ' ' + (n.failureSummary||'').slice(0,200)).join(' | ')}`));
  console.log('==', name, '\n' + r.join('\n'));
  const snap = await page.locator('body').ariaSnapshot();
  console.log(snap.slice(0, 3000));
}
await check('memory');
await page.getByRole('tab').nth(1).click(); await page.waitForTimeout(1500);
await check('process');
await page.getByRole('tab').nth(2).click(); await page.waitForTimeout(1500);
await check('more');
console.log('problems', page.problems); await browser.close(); await program.stop();
