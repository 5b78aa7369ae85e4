// The calculator as a person uses it: keys, mouse, messages, COPIA, NUOVO,
// INFO, keyboard only, an accessibility audit and screenshots.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';
import { accessibilityViolations, buildDir, focusedId, launchBrowser, openPage, screenshotDir, serveFolder, siteDir, text, value } from './support.mjs';

const IBAN = 'IT60X0542811101000000123456';

let browser;
let server;
let page;

before(async () => {
  server = await serveFolder(siteDir);
  browser = await launchBrowser();
  await browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
});
after(async () => {
  await browser?.close();
  await server?.close();
});
beforeEach(async () => {
  await page?.close();
  page = await openPage(browser, server.url);
});

async function typeCodes(bank, branch, account) {
  for (const [id, code] of [['abi', bank], ['cab', branch], ['conto', account]]) {
    await page.focus(`#${id}`);
    await page.keyboard.type(code);
  }
}

const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
const selection = (id) => page.$eval(`#${id}`, (input) => [input.selectionStart, input.selectionEnd]);

describe('Enter walks the fields as in the window', () => {
  test('ABI, CAB, Conto corrente, CALCOLA IBAN; Enter there computes; Shift+Enter goes back to ABI', async () => {
    assert.equal(await focusedId(page), 'abi', 'the caret starts in ABI');
    await page.keyboard.type('05428');
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'cab');
    await page.keyboard.type('11101');
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'conto');
    await page.keyboard.type('123456');
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'calcola');
    assert.equal(await value(page, '#iban'), '', 'Enter in the last field only moves on');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('iban').value !== '');
    assert.equal(await value(page, '#iban'), IBAN);
    assert.equal(await focusedId(page), 'calcola', 'the focus stays on the button');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Shift');
    assert.equal(await focusedId(page), 'abi');
    assert.deepEqual(await selection('abi'), [0, 5], 'the field is entered with its text selected');
    assert.equal(await value(page, '#iban'), IBAN, 'Shift+Enter does not compute again or clear');
  });

  test('Ctrl+Enter in a field does not move', async () => {
    await page.keyboard.type('05428');
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
    assert.equal(await focusedId(page), 'abi');
  });

  test('ABI and CAB take five characters, the account any number', async () => {
    await typeCodes('0542899', '1110199', '1234567890123456');
    assert.equal(await value(page, '#abi'), '05428');
    assert.equal(await value(page, '#cab'), '11101');
    assert.equal(await value(page, '#conto'), '1234567890123456');
  });
});

describe('the input rules, their messages and the result', () => {
  const cases = [
    { name: 'padded account', codes: ['05428', '11101', '123456'], iban: IBAN },
    { name: 'blanks around the account', codes: ['05428', '11101', ' 123456 '], iban: IBAN },
    { name: 'short ABI', codes: ['5428', '11101', '123456'], message: 'ATTENZIONE CI SONO DEI CAMPI OBBLIGATORI INCOMPLETI!' },
    { name: 'no account', codes: ['05428', '11101', '   '], message: 'ATTENZIONE CI SONO DEI CAMPI OBBLIGATORI INCOMPLETI!' },
    { name: 'letters in ABI', codes: ['ABCDE', '11101', '123456'], message: 'ATTENZIONE IL CODICE ABI DEVE ESSERE DI 5 CIFRE!' },
    { name: 'letter in CAB', codes: ['05428', '1110A', '123456'], message: 'ATTENZIONE IL CODICE CAB DEVE ESSERE DI 5 CIFRE!' },
    { name: 'account too long', codes: ['05428', '11101', '0000000000000'], message: 'ATTENZIONE IL CONTO CORRENTE NON PUÒ SUPERARE 12 CARATTERI!' },
    { name: "engine's conversion error", codes: ['05428', '11101', '12345a'], message: "'12a182900' is not a valid integer value." },
    // Texts cross to the engine in Windows-1252 and back: "à" and "€"
    // (0xE0 and 0x80) come back as themselves in the message, and a
    // character the code page cannot hold reaches it as "?", as in the
    // desktop program.
    { name: 'accented letter', codes: ['05428', '11101', '1à'], message: /^'\d*à\d*' is not a valid integer value\.$/ },
    { name: 'euro sign', codes: ['05428', '11101', '1€'], message: /^'\d*€\d*' is not a valid integer value\.$/ },
    { name: 'character outside the code page', codes: ['05428', '11101', '1✓'], message: /^'\d*\?\d*' is not a valid integer value\.$/ },
  ];
  for (const { name, codes, iban, message } of cases) {
    test(name, async () => {
      // A result of other codes first: a failed calculation must take it away.
      await typeCodes('06067', '09814', '439801');
      await page.click('#calcola');
      await page.waitForFunction(() => document.getElementById('iban').value !== '');
      for (const id of ['abi', 'cab', 'conto']) await page.$eval(`#${id}`, (input) => (input.value = ''));
      await typeCodes(...codes);
      await page.click('#calcola');
      await page.waitForFunction(() => document.getElementById('iban').value !== '' || document.getElementById('message').textContent !== '');
      assert.equal(await value(page, '#iban'), iban ?? '');
      if (message instanceof RegExp) assert.match(await text(page, '[role="alert"]'), message);
      else assert.equal(await text(page, '[role="alert"]'), message ?? '');
    });
  }

  test('an edit of any code empties the result and the message', async () => {
    for (const id of ['abi', 'cab', 'conto']) {
      await page.$eval('#abi', (input) => (input.value = '05428'));
      await page.$eval('#cab', (input) => (input.value = '11101'));
      await page.$eval('#conto', (input) => (input.value = '123456'));
      await page.click('#calcola');
      await page.waitForFunction(() => document.getElementById('iban').value !== '');
      await page.focus(`#${id}`);
      await page.keyboard.press('Backspace');
      assert.equal(await value(page, '#iban'), '', `an edit of ${id}`);
    }
    await page.$eval('#abi', (input) => (input.value = ''));
    await page.click('#calcola');
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    await page.focus('#conto');
    await page.keyboard.type('7');
    assert.equal(await text(page, '#message'), '');
  });
});

describe('COPIA, NUOVO and INFO', () => {
  test('COPIA puts exactly the IBAN on the clipboard; with no result it copies nothing', async () => {
    await page.evaluate(() => navigator.clipboard.writeText('earlier'));
    await page.click('#copia');
    assert.equal(await clipboard(), 'earlier');
    await typeCodes('05428', '11101', '123456');
    await page.click('#calcola');
    await page.waitForFunction(() => document.getElementById('iban').value !== '');
    await page.click('#copia');
    await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
    assert.equal(await clipboard(), IBAN);
    assert.equal(await text(page, '[role="status"]'), 'IBAN copiato negli appunti.');
    assert.deepEqual(await selection('iban'), [0, IBAN.length], 'the whole result is selected, as in the window');
  });

  // Served over plain http (not localhost) a page has no Clipboard API: the
  // older copy must still copy the IBAN, not an empty selection.
  test('without the Clipboard API COPIA copies the IBAN the older way', async () => {
    await page.evaluate(() => navigator.clipboard.writeText('earlier'));
    const writeText = await page.evaluateHandle(() => navigator.clipboard.writeText);
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('no Clipboard API', 'NotAllowedError'));
    });
    await typeCodes('05428', '11101', '123456');
    await page.click('#calcola');
    await page.waitForFunction(() => document.getElementById('iban').value !== '');
    await page.click('#copia');
    await page.waitForFunction(() => document.getElementById('copied').textContent !== '' ||
                                     document.getElementById('message').textContent !== '');
    await page.evaluate((original) => { navigator.clipboard.writeText = original; }, writeText);
    assert.equal(await clipboard(), IBAN);
    assert.equal(await text(page, '[role="status"]'), 'IBAN copiato negli appunti.');
    assert.equal(await focusedId(page), 'copia');
  });

  test('NUOVO empties the four fields and the message, and puts the caret in ABI', async () => {
    await typeCodes('05428', '11101', '123456');
    await page.click('#calcola');
    await page.waitForFunction(() => document.getElementById('iban').value !== '');
    await page.click('#nuovo');
    for (const id of ['abi', 'cab', 'conto', 'iban']) assert.equal(await value(page, `#${id}`), '', id);
    assert.equal(await focusedId(page), 'abi');
    await page.click('#calcola');
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    await page.click('#nuovo');
    assert.equal(await text(page, '#message'), '');
  });

  test('INFO shows the maker, the version norvalto --version prints and the licence; Escape closes it', async () => {
    const versionHeader = readFileSync(join(buildDir, 'wasm', 'platform', 'core', 'include', 'norvalto', 'Version.h'), 'utf8');
    const version = versionHeader.match(/#define NORVALTO_VERSION "([^"]+)"/)[1];
    await page.click('#info-button');
    await page.waitForSelector('dialog#info[open]');
    const info = await text(page, '#info');
    assert.match(info, new RegExp(`versione ${version.replaceAll('.', '\\.')}\\b`));
    assert.match(info, /Vesperon/);
    assert.match(info, /licenza MIT/);
    await page.keyboard.press('Escape');
    await page.waitForSelector('dialog#info:not([open])');
    assert.equal(await focusedId(page), 'info-button');
    await page.click('#info-button');
    await page.waitForSelector('dialog#info[open]');
    await page.click('#info-close');
    await page.waitForSelector('dialog#info:not([open])');
  });
});

test('keyboard only: codes, CALCOLA IBAN, COPIA and INFO with Tab, Shift+Tab, Space and Enter', async () => {
  await page.keyboard.type('05428');
  await page.keyboard.press('Tab');
  await page.keyboard.type('11101');
  await page.keyboard.press('Tab');
  await page.keyboard.type('123456');
  const order = [];
  for (let i = 0; i < 5; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focusedId(page));
  }
  assert.deepEqual(order, ['iban', 'copia', 'calcola', 'nuovo', 'info-button'], 'Tab follows the layout');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focusedId(page), 'calcola');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('iban').value !== '');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focusedId(page), 'copia');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
  assert.equal(await clipboard(), IBAN);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focusedId(page), 'info-button');
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog#info[open]');
  assert.equal(await focusedId(page), 'info-close', 'the dialog takes the keyboard');
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog#info:not([open])');
  assert.equal(await focusedId(page), 'info-button');
});

describe('accessibility and looks', () => {
  async function audit(what) {
    assert.deepEqual(await accessibilityViolations(page), [], `axe-core, ${what}`);
  }

  test('axe-core finds no violation: empty, with a result, with a message, with INFO open', async () => {
    await audit('empty page');
    await typeCodes('05428', '11101', '123456');
    await page.click('#calcola');
    await page.waitForFunction(() => document.getElementById('iban').value !== '');
    await page.click('#copia');
    await audit('with a result');
    await page.click('#nuovo');
    await page.click('#calcola');
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    await audit('with a message');
    await page.click('#info-button');
    await page.waitForSelector('dialog#info[open]');
    await audit('with INFO open');
  });

  test('screenshots at 1x and 2x and at a phone width', async () => {
    mkdirSync(screenshotDir, { recursive: true });
    const shots = [
      ['desktop-1x', { width: 1024, height: 720, deviceScaleFactor: 1 }],
      ['desktop-2x', { width: 1024, height: 720, deviceScaleFactor: 2 }],
      ['phone', { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
    ];
    for (const [name, viewport] of shots) {
      await page.close();
      page = await openPage(browser, server.url, viewport);
      await typeCodes('05428', '11101', '123456');
      await page.click('#calcola');
      await page.waitForFunction(() => document.getElementById('iban').value !== '');
      // Nothing may stick out sideways, at any width.
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(overflow, 0, `${name}: the page scrolls sideways`);
      await page.screenshot({ path: join(screenshotDir, `${name}.png`), fullPage: true });
    }
    // Touch: a tap on the phone computes like a click.
    await page.click('#nuovo');
    await typeCodes('05428', '11101', '123456');
    await page.tap('#calcola');
    await page.waitForFunction(() => document.getElementById('iban').value !== '');
    assert.equal(await value(page, '#iban'), IBAN);
    await page.$eval('#message', (el) => (el.textContent = ''));
  });
});

test('nothing on the console: no script error and no policy violation', async () => {
  await typeCodes('05428', '11101', '123456');
  await page.click('#calcola');
  await page.waitForFunction(() => document.getElementById('iban').value !== '');
  assert.deepEqual(page.errors, []);
});
