// The real program from a scratch copy of its application directory, in a
// given language, with one sleeping child of our own for it to end, and a
// browser page on its screen at a given size. Shared by the accessibility,
// keyboard and screenshot tests.

import { readFileSync } from 'node:fs';
import path from 'node:path';
import { copyApplication } from './appcopy.mjs';
import { launchBrowser, openScreen, startProgram } from './harness.mjs';

// The names a user finds the controls by, per language.
export const NAMES = {
  en: {
    lang: 'en', clean: 'One-tap clean', end: 'End process', cancel: 'Cancel', ok: 'OK', tabs: ['Memory', 'Processes', 'More'],
    done: 'Done', back: 'Back', search: 'Search by process name', mostMemory: 'Most memory', sort: ['Memory', 'Name'],
    pages: { about: 'About Velmark', help: 'How to use Velmark', lists: 'The black and white lists' },
    links: { help: 'How to use', lists: 'Lists' },
    whiteListed: 'On the white list: cannot be ended',
    stopped: 'Velmark has stopped or was restarted. Open the address it printed when it started (it ends in #token=…).',
    restarted: 'This address is no longer valid: Velmark was restarted. Open the new address it printed.',
  },
  zh_CN: {
    lang: 'zh-CN', clean: '一键清理', end: '结束进程', cancel: '取消', ok: '确定', tabs: ['内存', '进程', '更多'],
    done: '完成', back: '返回', search: '按进程名搜索', mostMemory: '内存占用前三', sort: ['内存', '名称'],
    pages: { about: '关于 Velmark', help: 'Velmark 使用说明', lists: '黑名单与白名单' },
    links: { help: '使用说明', lists: '名单' },
    whiteListed: '在白名单中：不能结束',
    stopped: 'Velmark 已停止或已重新启动。请打开它启动时显示的地址（以 #token=… 结尾）。',
    restarted: '此地址已失效：Velmark 已重新启动。请打开它新显示的地址。',
  },
};

export const DESKTOP = { width: 1280, height: 900 };
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const axeSource = readFileSync(path.join(import.meta.dirname, 'node_modules/axe-core/axe.min.js'), 'utf8');

// `language` as LANGUAGE; `victim` the short name of a child to end. The
// copy's lists name nothing, so nothing but the victim is ever ended.
export async function startRealProgram({ language = 'en', victim } = {}) {
  const app = copyApplication({});
  const children = victim ? [app.startChild(victim)] : [];
  const program = await startProgram(app.program, [], { LANGUAGE: language });
  const browser = await launchBrowser();
  return {
    program,
    browser,
    children,
    // A page on the screen at `size` (DESKTOP or PHONE).
    async open(size = DESKTOP) {
      const page = await openScreen(browser, program);
      await resize(page, size);
      return page;
    },
    async stop() {
      for (const child of children) child.kill('SIGKILL');
      await browser.close();
      const status = await program.stop();
      app.remove();
      return status;
    },
  };
}

// The window's size, and for a phone its touch screen and pixel density.
export async function resize(page, size) {
  await page.setViewportSize({ width: size.width, height: size.height });
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setTouchEmulationEnabled', { enabled: Boolean(size.hasTouch), maxTouchPoints: 5 });
  await session.send('Emulation.setDeviceMetricsOverride', {
    width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor ?? 1, mobile: Boolean(size.isMobile) });
  await page.waitForFunction((phone) => document.body.classList.contains('phone') === phone, Boolean(size.isMobile));
}

// axe-core's serious and critical findings on the page as it is now.
export async function seriousViolations(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Waits until no animation runs on the screen (pages slide, sheets rise).
export async function settled(page) {
  await page.evaluate(() => Promise.all(document.getAnimations().filter((a) => a.effect?.getTiming().iterations !== Infinity).map((a) => a.finished)));
}

// The names the browser's own accessibility tree gives, as a screen reader
// gets them (inert and hidden content is left out there).
export async function spokenNames(page) {
  const session = await page.context().newCDPSession(page);
  try {
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    return nodes.filter((node) => !node.ignored && node.name?.value).map((node) => node.name.value);
  } finally {
    await session.detach();
  }
}
