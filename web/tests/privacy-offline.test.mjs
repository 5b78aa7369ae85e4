// Nothing leaves the computer, the page works offline after the first
// visit, and the single file works opened from disk.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { afterEach, test } from 'node:test';
import { launchBrowser, openPage, serveFolder, singleFile, siteDir, value } from './support.mjs';
import { startTrapProxy } from './trap-proxy.mjs';

const IBAN = 'IT60X0542811101000000123456';
const cleanups = [];
afterEach(async () => {
  while (cleanups.length) await cleanups.pop()();
});

async function start({ trap = false } = {}) {
  const server = await serveFolder(siteDir);
  cleanups.push(() => server.close());
  const proxy = trap ? await startTrapProxy(new URL(server.url).host) : undefined;
  if (proxy) cleanups.push(() => proxy.close());
  const browser = await launchBrowser({ proxy: proxy?.url });
  cleanups.push(() => browser.close());
  return { server, proxy, browser };
}

async function calculate(page) {
  await page.$eval('#abi', (input) => (input.value = ''));
  await page.focus('#abi');
  for (const code of ['05428', '11101', '123456']) {
    await page.keyboard.type(code);
    await page.keyboard.press('Enter');
  }
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('iban').value !== '');
  return value(page, '#iban');
}

// Installed and in control of the page: from here it answers offline.
async function serviceWorkerInControl(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

test('every request goes to the page\'s own server, and none at all once the page is in use', async () => {
  const { server, proxy, browser } = await start({ trap: true });
  const page = await openPage(browser, server.url);
  await serviceWorkerInControl(page);
  const loaded = proxy.seen.length;
  const fromPage = [];
  page.on('request', (request) => fromPage.push(request.url()));

  assert.equal(await calculate(page), IBAN);
  await page.click('#copia');
  await page.click('#info-button');
  await page.waitForSelector('dialog#info[open]');
  await page.keyboard.press('Escape');
  await page.click('#nuovo');
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('html[data-engine="ready"]');
  assert.equal(await calculate(page), IBAN);

  const origin = new URL(server.url).origin;
  const foreign = proxy.seen.filter((request) => !request.forwarded && (request.from === origin || request.url.includes('127.0.0.1')));
  assert.deepEqual(foreign, [], 'requests of the page to another origin');
  assert.ok(loaded > 0, 'the proxy saw the page load');
  // A reload is answered by the service worker: the server hears of it
  // only for the worker's own update check.
  const afterLoad = proxy.seen
    .slice(loaded)
    .filter((request) => request.forwarded || request.from === origin)
    .map((request) => new URL(request.url).pathname);
  assert.deepEqual(afterLoad.filter((path) => path !== '/sw.js'), [], 'requests after the first load');
  assert.deepEqual(fromPage.filter((url) => !url.startsWith(server.url)), []);
  assert.deepEqual(page.errors, []);
});

test('the page\'s policy refuses any other origin, before a byte is sent', async () => {
  const { server, proxy, browser } = await start({ trap: true });
  const page = await openPage(browser, server.url);
  const before = proxy.seen.length;
  const refused = await page.evaluate(async () => {
    const violations = [];
    document.addEventListener('securitypolicyviolation', (event) => violations.push(event.effectiveDirective));
    const outcome = await fetch('http://elsewhere.invalid/collect?iban=IT60X').then(() => 'sent', () => 'refused');
    const image = new Image();
    image.src = 'http://elsewhere.invalid/pixel.gif';
    await new Promise((resolve) => image.addEventListener('error', resolve));
    await new Promise((resolve) => setTimeout(resolve, 100));
    return { outcome, violations };
  });
  assert.equal(refused.outcome, 'refused');
  assert.deepEqual(refused.violations.sort(), ['connect-src', 'img-src']);
  assert.deepEqual(proxy.seen.slice(before).filter((request) => request.url.includes('elsewhere.invalid')), [], 'nothing reached the network');
});

test('offline after the first visit: with the server gone the page reloads and computes', async () => {
  const { server, browser } = await start();
  const page = await openPage(browser, server.url);
  await serviceWorkerInControl(page);
  await server.close();
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('html[data-engine="ready"]');
  assert.equal(await calculate(page), IBAN);
  assert.deepEqual(page.errors, []);
});

test('the single file works opened from disk, with nothing outside it', async () => {
  const html = readFileSync(singleFile, 'utf8');
  const references = [...html.matchAll(/\b(?:src|href)="([^"]*)"/g)].map((match) => match[1]).filter((url) => !url.startsWith('data:'));
  assert.deepEqual(references, [], 'references to other files');

  const { browser } = await start();
  const url = pathToFileURL(singleFile).href;
  const page = await browser.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('html[data-engine="ready"]');
  assert.equal(await calculate(page), IBAN);
  await page.click('#info-button');
  await page.waitForSelector('dialog#info[open]');
  assert.match(await page.$eval('#version', (element) => element.textContent), /^\d+\.\d+\.\d+$/);
  assert.deepEqual(requests.filter((request) => request !== url && !request.startsWith('data:')), []);
  assert.deepEqual(errors, [], 'script errors or policy violations');
  assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null, 'no service worker from disk');
});
