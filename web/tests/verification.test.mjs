// Verifica IBAN as a person uses it: typed or pasted IBANs of any registry
// country, the verdict and its Italian reason in the status element, an
// Italian account split into its parts.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { accessibilityViolations, launchBrowser, openPage, serveFolder, siteDir, text } from './support.mjs';

let browser;
let server;
let page;

before(async () => {
  server = await serveFolder(siteDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});
beforeEach(async () => {
  await page?.close();
  page = await openPage(browser, server.url);
});

// Types (or pastes) Text into "Verifica IBAN" and presses VERIFICA (by
// Enter or a click); the status element's text and the parts shown.
async function verify(textTyped, { paste = false, key = false } = {}) {
  await page.focus('#verifica');
  if (paste) {
    // A paste is one input event with the whole text, as the clipboard gives it.
    await page.$eval('#verifica', (field, value) => {
      field.value = value;
      field.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', bubbles: true }));
    }, textTyped);
  } else {
    await page.keyboard.type(textTyped);
  }
  if (key) await page.keyboard.press('Enter');
  else await page.click('#verifica-button');
  await page.waitForFunction(() => document.getElementById('verdict-text').textContent !== '');
  const parts = await page.$$eval('#verdict-parts dt', (terms) => terms.map((term) => [term.textContent, term.nextElementSibling.textContent]));
  const status = (await text(page, '[role="status"]#verdict')).replace(/\s+/g, ' ').trim();
  return { status, verdict: await text(page, '#verdict-text'), parts };
}

describe('the verdict in the status element', () => {
  test('a valid Italian IBAN is split into CIN, ABI, CAB and account', async () => {
    const result = await verify('IT60X0542811101000000123456', { key: true });
    assert.equal(result.verdict, 'IBAN valido: IT60X0542811101000000123456');
    assert.deepEqual(result.parts, [['CIN', 'X'], ['ABI', '05428'], ['CAB', '11101'], ['Conto', '000000123456']]);
    assert.match(result.status, /IBAN valido.*CIN.*X.*ABI.*05428.*CAB.*11101.*Conto.*000000123456/s, 'a screen reader hears the parts too');
  });

  test('a pasted form with its label, spaces and a no-break space reads as the compact IBAN', async () => {
    const result = await verify('IBAN: it60 x054\u00a02811 1010 0000 0123 456 ', { paste: true });
    assert.equal(result.verdict, 'IBAN valido: IT60X0542811101000000123456');
    assert.equal(result.parts.length, 4);
  });

  test('a Sammarinese IBAN is split as an Italian one', async () => {
    const result = await verify('SM86 U032 2509 8000 0000 0270 100');
    assert.deepEqual(result.parts, [['CIN', 'U'], ['ABI', '03225'], ['CAB', '09800'], ['Conto', '000000270100']]);
  });

  test('a wrong check digit is refused with its reason in Italian', async () => {
    const result = await verify('IT61 X054 2811 1010 0000 0123 456');
    assert.equal(result.verdict, 'IBAN non valido: controllo MOD 97 non superato: cifre di controllo 61, attese 60.');
    assert.deepEqual(result.parts, []);
  });

  test('a foreign country of the registry: valid without parts, and its own length', async () => {
    assert.deepEqual(await verify('DE89 3704 0044 0532 0130 00'), {
      status: 'IBAN valido: DE89370400440532013000',
      verdict: 'IBAN valido: DE89370400440532013000',
      parts: [],
    });
    await page.$eval('#verifica', (field) => (field.value = ''));
    const short = await verify('DE89 3704 0044 0532 0130 0');
    assert.equal(short.verdict, 'IBAN non valido: lunghezza errata: 21 caratteri, gli IBAN DE ne hanno 22.');
  });

  test('an edit takes the verdict away, and an accessibility audit finds nothing', async () => {
    await verify('IT60X0542811101000000123456');
    assert.deepEqual(await accessibilityViolations(page), [], 'axe-core, with a verdict');
    await page.focus('#verifica');
    await page.keyboard.press('Backspace');
    assert.equal(await text(page, '#verdict-text'), '');
    assert.equal(await page.$$eval('#verdict-parts > *', (items) => items.length), 0);
    assert.deepEqual(page.errors, []);
  });
});
