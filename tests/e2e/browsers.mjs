// The real program's screen in either browser engine: Chromium driven by
// Playwright, Firefox ESR by puppeteer over WebDriver BiDi. Both behind one
// small interface of what the screen, keyboard and accessibility tests do:
// open the screen at a size, find a control by its role and accessible
// name and press it with the pointer, press keys, wait for the page's own
// state, take screenshots and run axe-core.

import { readFileSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { copyApplication } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';
import { resize } from './realprogram.mjs';

const WAIT_MS = 15000;
const axeSource = readFileSync(path.join(import.meta.dirname, 'node_modules/axe-core/axe.min.js'), 'utf8');

// The engines the tests run in: Chromium always, Firefox where run.sh found it.
export const ENGINES = ['chromium', ...(process.env.VELMARK_FIREFOX ? ['firefox'] : [])];

// Firefox takes touch and a coarse pointer (what makes the client show the
// phone's layout) from its preferences, for the whole browser.
const FIREFOX_TOUCH_PREFS = { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1, 'dom.w3c_touch_events.enabled': 1 };

function launchFirefox(touch) {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.VELMARK_FIREFOX,
    headless: true,
    extraPrefsFirefox: touch ? FIREFOX_TOUCH_PREFS : {},
  });
}

// The code the tests run in the page: a control's role and name as a
// screen reader finds them (explicit roles, and buttons and search fields
// by their element), and the controls of a role and name, counting only
// what can be seen and is not inert.
const FINDER = `window.velmarkName = (element) => {
  const label = element.getAttribute('aria-label');
  if (label) return label.trim();
  const ids = element.getAttribute('aria-labelledby');
  if (ids) return ids.split(' ').map((id) => document.getElementById(id)?.textContent ?? '').join(' ').trim();
  return (element.title || element.textContent).trim();
};
window.velmarkRole = (element) => element.getAttribute('role')
  ?? (element.matches('input[type="search"]') ? 'searchbox' : element.tagName.toLowerCase());
window.velmarkFind = ({ role, name, flags }) => {
  const wanted = flags === null ? name : new RegExp(name, flags);
  const implicit = { button: 'button:not([role])', searchbox: 'input[type="search"]:not([role])' };
  const selector = '[role="' + role + '"]' + (implicit[role] ? ', ' + implicit[role] : '');
  const shown = (element) => !element.closest('[inert], [aria-hidden="true"]') && element.checkVisibility({ visibilityProperty: true });
  return [...document.querySelectorAll(selector)].filter((element) => shown(element) && (wanted === undefined
    || (wanted instanceof RegExp ? wanted.test(window.velmarkName(element)) : window.velmarkName(element) === wanted)));
};`;

// What the finder looks for: a role and a name, which is a text or a RegExp.
const query = (role, name) => ({ role, name: name instanceof RegExp ? name.source : name, flags: name instanceof RegExp ? name.flags : null });

// A page of one engine, on the screen of `program`.
class ScreenPage {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
    this.problems = [];
  }

  // Runs `fn(arg)` in the page, where window.velmarkName(element) and
  // window.velmarkRole(element) are at hand.
  async evaluate(fn, arg) {
    await this.page.evaluate(FINDER);
    return this.page.evaluate(fn, arg);
  }

  // Waits until `fn(arg)` is true in the page; `what` names the wait in its failure.
  async waitFor(fn, arg, what, timeout = WAIT_MS) {
    try {
      if (this.engine === 'chromium') await this.page.waitForFunction(fn, arg, { timeout });
      else await this.page.waitForFunction(fn, { timeout }, arg);
    } catch (error) {
      throw new Error(`${this.engine}: waited ${timeout} ms for ${what}: ${error.message}`);
    }
  }

  find(role, name) {
    return this.evaluate((wanted) => window.velmarkFind(wanted).length, query(role, name));
  }

  // Waits for a control of `role` and `name` (a text or a RegExp) to show, or with `gone`, to go.
  async waitForRole(role, name, { gone = false, timeout = WAIT_MS } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const count = await this.find(role, name);
      if (gone ? count === 0 : count > 0) return;
      if (Date.now() > deadline) throw new Error(`${this.engine}: ${role} "${name}" never ${gone ? 'went' : 'showed'}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // Gives the control the focus, as the keys would have.
  async focus(role, name) {
    await this.waitForRole(role, name);
    await this.page.evaluate((wanted) => window.velmarkFind(wanted)[0].focus(), query(role, name));
  }

  // Presses the control with the pointer at its centre, as a finger would.
  async click(role, name) {
    await this.waitForRole(role, name);
    const box = await this.page.evaluate((wanted) => {
      const [element] = window.velmarkFind(wanted);
      element.scrollIntoView({ block: 'nearest' });
      const { x, y, width, height } = element.getBoundingClientRect();
      return { x: x + width / 2, y: y + height / 2 };
    }, query(role, name));
    await this.page.mouse.click(box.x, box.y);
  }

  // Waits until the web view's frame shows the help page titled `title`,
  // and is named by it.
  helpPage(title) {
    return this.waitFor((wanted) => {
      const frame = document.querySelector('[data-kind="webview"] iframe');
      return frame?.contentDocument?.querySelector('h1') && frame.contentDocument.title === wanted && frame.title === wanted;
    }, title, `the help page "${title}"`);
  }

  // Presses a link of the help page by its text, as a finger would.
  async followLink(text) {
    const box = await this.page.evaluate((wanted) => {
      const frame = document.querySelector('[data-kind="webview"] iframe');
      const link = [...frame.contentDocument.querySelectorAll('a')].find((a) => a.textContent.trim() === wanted);
      const outer = frame.getBoundingClientRect();
      const inner = link.getBoundingClientRect();
      const scale = outer.width / frame.offsetWidth;
      return { x: outer.x + (inner.x + inner.width / 2) * scale, y: outer.y + (inner.y + inner.height / 2) * scale };
    }, text);
    await this.page.mouse.click(box.x, box.y);
  }

  // A key, or a chord such as "Shift+Tab". Tab and Shift+Tab go round
  // within the page: past its last control the focus would leave for the
  // browser's own bar, and Firefox driven over BiDi then no longer presses
  // buttons by their keys. A button put at each end of the page marks the
  // way out; the focus goes round from there.
  async press(key) {
    if (key !== 'Tab' && key !== 'Shift+Tab') return this.pressKey(key);
    const backwards = key === 'Shift+Tab';
    await this.page.evaluate(() => {
      for (const [id, where] of [['velmark-tab-start', 'prepend'], ['velmark-tab-end', 'append']]) {
        if (document.getElementById(id)) continue;
        const end = document.createElement('button');
        end.id = id;
        end.setAttribute('aria-hidden', 'true');
        document.body[where](end);
      }
    });
    await this.pressKey(key);
    const wentOut = await this.page.evaluate((back) => {
      if (document.activeElement?.id !== (back ? 'velmark-tab-start' : 'velmark-tab-end')) return false;
      document.getElementById(back ? 'velmark-tab-end' : 'velmark-tab-start').focus();
      return true;
    }, backwards);
    if (wentOut) await this.pressKey(key);
  }

  async pressKey(key) {
    if (this.engine === 'chromium') return this.page.keyboard.press(key);
    const keys = key.split('+');
    const last = keys.pop();
    for (const held of keys) await this.page.keyboard.down(held);
    await this.page.keyboard.press(last);
    for (const held of keys.reverse()) await this.page.keyboard.up(held);
  }

  type(text) {
    return this.page.keyboard.type(text);
  }

  // What has the focus (for a list box, its active row): its role and name,
  // and whether it is the page's body.
  focused() {
    return this.evaluate(() => {
      const element = document.activeElement;
      const active = element.getAttribute('aria-activedescendant');
      const target = active ? document.getElementById(active) : element;
      return { role: window.velmarkRole(target), name: window.velmarkName(target), body: element === document.body };
    });
  }

  // Waits until no animation runs on the screen (pages slide, sheets rise).
  settled() {
    return this.page.evaluate(() => Promise.all(document.getAnimations()
      .filter((a) => a.effect?.getTiming().iterations !== Infinity).map((a) => a.finished)));
  }

  screenshot(file) {
    return this.page.screenshot({ path: file });
  }

  // axe-core's serious and critical findings on the page as it is now.
  async seriousViolations() {
    await this.page.evaluate(axeSource);
    const violations = await this.page.evaluate(async () => (await window.axe.run(document)).violations
      .map((v) => ({ id: v.id, impact: v.impact, targets: v.nodes.map((n) => n.target.join(' ')) })));
    return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${v.id}: ${v.targets.join(', ')}`);
  }

  reload() {
    return this.page.reload();
  }
}

// The real program from a scratch copy, in `language`, with a sleeping
// child of our own named `victim` to end and `white` names white-listed,
// and pages on its screen in `engine`.
export async function startScreen({ engine, language = 'en', victim, white = [] }) {
  const app = copyApplication({ white });
  const children = [...(victim ? [app.startChild(victim)] : []), ...white.map((name) => app.startChild(name))];
  const program = await startProgram(app.program, [], { LANGUAGE: language });
  const browsers = new Map(); // 'desktop' or 'touch' -> browser
  const browserFor = async (touch) => {
    const key = engine === 'chromium' || !touch ? 'desktop' : 'touch';
    if (!browsers.has(key)) browsers.set(key, engine === 'chromium' ? await launchBrowser() : await launchFirefox(touch));
    return browsers.get(key);
  };
  return {
    program,
    children,
    // Starts the program again from the same copy, with `args`.
    startAgain: (args) => startProgram(app.program, args, { LANGUAGE: language }),
    // A page on the screen at `size` (DESKTOP or PHONE of realprogram.mjs).
    async open(size, address = program.address) {
      const browser = await browserFor(Boolean(size.hasTouch));
      if (engine === 'chromium') {
        const page = new ScreenPage(engine, await openScreen(browser, { address }));
        page.problems = page.page.problems;
        await resize(page.page, size);
        return page;
      }
      const raw = await browser.newPage();
      const page = new ScreenPage(engine, raw);
      raw.on('pageerror', (error) => page.problems.push(String(error)));
      raw.on('console', (message) => { if (message.type() === 'error') page.problems.push(message.text()); });
      await raw.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor ?? 1 });
      await raw.goto(address);
      await page.waitFor(() => document.querySelector('[data-kind="window"]') !== null, null, 'the screen');
      await page.waitFor((phone) => document.body.classList.contains('phone') === phone, Boolean(size.hasTouch), 'the layout of the size');
      return page;
    },
    async stop() {
      for (const child of children) child.kill('SIGKILL');
      for (const browser of browsers.values()) await browser.close();
      const status = await program.stop();
      app.remove();
      return status;
    },
  };
}
