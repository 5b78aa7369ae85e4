// What the browser tests share: the built page, Debian's Chromium and the
// static server.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export { serveFolder } from './static-server.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildDir = process.env.NORVALTO_WEB_BUILD_DIR ?? join(root, 'build-web');
export const siteDir = join(buildDir, 'site');
export const singleFile = join(buildDir, 'norvalto.html');
export const screenshotDir = join(buildDir, 'screenshots');

if (!existsSync(join(siteDir, 'index.html')))
  throw new Error(`no page in ${siteDir}: run scripts/build-web.sh first`);

// Debian's Chromium, headless; never a downloaded browser. As root it
// needs --no-sandbox.
// proxy: "host:port" of a trap proxy (trap-proxy.mjs) that then sees every
// request, to any address.
export function launchBrowser({ proxy } = {}) {
  const args = [
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-pings', '--disable-domain-reliability',
    '--disable-features=AutofillServerCommunication,OptimizationHints,MediaRouter,Translate',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  if (proxy) args.push(`--proxy-server=http://${proxy}`, '--proxy-bypass-list=<-loopback>');
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
}

// A page of the browser that fails its test on any error it logs.
export async function openPage(browser, url, viewport = { width: 1024, height: 760, deviceScaleFactor: 1 }) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.errors = errors;
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('html[data-engine="ready"]');
  return page;
}

export const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
export const value = (page, selector) => page.$eval(selector, (element) => element.value);
export const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

// axe-core's audit of the page as it is now: its violations, one line each.
// Through the protocol, not a script element, which the page's policy
// rightly refuses.
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
export async function accessibilityViolations(page) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
}
