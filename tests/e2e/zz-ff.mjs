import puppeteer from 'puppeteer-core';
const browser = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, extraPrefsFirefox: { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1, 'dom.w3c_touch_events.enabled': 1 } });
const page = await browser.newPage();
await page.goto('data:text/html,<h1>hi</h1><button>a</button><button>b</button>');
try { await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }); } catch (e) { console.log('vp err', e.message); }
console.log(await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio, matchMedia('(pointer: coarse)').matches, 'ontouchstart' in window]));
await page.keyboard.press('Tab'); await page.keyboard.press('Tab');
console.log(await page.evaluate(() => document.activeElement.textContent));
try { const snap = await page.accessibility.snapshot(); console.log(JSON.stringify(snap).slice(0, 300)); } catch (e) { console.log('ax err', e.message); }
await page.screenshot({ path: '/tmp/a11y-ff.png' });
await browser.close();
