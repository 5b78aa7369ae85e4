// Converti elenco as a person uses it: a list chosen, converted in the
// page's worker with a progress bar, its counts, and a download with the
// very bytes norvalto-cli convert writes for it in an Italian locale;
// a workbook converted into a workbook with the same cells as the command
// line's; Annulla; damaged workbooks and zip bombs refused as the command
// line refuses them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, beforeEach, describe, test } from 'node:test';
import { accessibilityViolations, launchBrowser, openPage, serveFolder, siteDir, text } from './support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const cli = process.env.NORVALTO_CLI ?? join(root, 'build', 'cli', 'norvalto-cli');
const listFixtures = join(root, 'tests', 'lists', 'fixtures');

let browser;
let server;
let page;
let scratch;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'norvalto-web-lists-'));
  server = await serveFolder(siteDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(scratch, { recursive: true, force: true });
});
beforeEach(async () => {
  await page?.close();
  page = await openPage(browser, server.url);
});

async function choose(file) {
  const input = await page.$('#elenco');
  await input.uploadFile(file);
}

// Scarica il risultato clicked, as a person does: the file the browser
// saves, its name and bytes.
async function download() {
  await page.waitForSelector('#download:not([hidden])');
  const folder = mkdtempSync(join(scratch, 'download-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click('#download');
  for (let waited = 0; ; waited += 100) {
    const names = readdirSync(folder).filter((name) => !name.endsWith('.crdownload'));
    if (names.length === 1) return { name: names[0], bytes: readFileSync(join(folder, names[0])) };
    if (waited > 20000) throw new Error('no download');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// What the command line writes for the file, in an Italian locale.
function cliOutput(file) {
  const out = join(scratch, `cli-${basename(file)}`);
  try {
    execFileSync(cli, ['convert', file, '-o', out], { env: { ...process.env, LC_ALL: 'it_IT.UTF-8' }, stdio: ['ignore', 'ignore', 'ignore'] });
  } catch (error) {
    if (error.status !== 1) throw error; // 1: some rows had errors, the list is written
  }
  return readFileSync(out);
}

describe('a list converted as the command line converts it', { skip: !existsSync(cli) && `no norvalto-cli at ${cli}` }, () => {
  const cases = [
    // Quoted fields with the delimiter, doubled quotes and a line break,
    // a title row, a blank line, errors, notes, cells beyond the header, CR LF.
    ['CSV with quotes, errors and notes', join(here, 'fixtures', 'clienti.csv'), 'clienti-iban.csv',
      'Righe convertite: 6; IBAN: 3; righe con errori: 3; righe con note: 2.'],
    ['Unicode text (UTF-16 LE) of a spreadsheet', join(listFixtures, 'gnumeric-office-accounts-utf16le.txt'), 'gnumeric-office-accounts-utf16le-iban.txt', null],
  ];
  for (const [name, file, downloadName, counts] of cases) {
    test(name, async () => {
      await choose(file);
      await page.click('#converti');
      const result = await download();
      assert.equal(result.name, downloadName);
      assert.ok(result.bytes.equals(cliOutput(file)), 'the download differs from norvalto-cli convert\'s output');
      if (counts) assert.equal(await text(page, '#conversion-text'), counts);
      assert.equal(await page.$eval('#progress-row', (row) => row.hidden), true, 'the progress bar goes when done');
      assert.deepEqual(page.errors, []);
    });
  }

  // The worker reads a list 16 MB at a time and hands the reader smaller
  // blocks: rows across both edges, and a piece read short at the end.
  test('a list of 25 MB, longer than a piece the worker reads at a time', async () => {
    const big = join(scratch, 'lungo.csv');
    const rows = ['Cliente;ABI;CAB;Conto corrente'];
    for (let i = 0; i < 700000; ++i) rows.push(`Cliente ${i};${i % 50 ? '05428' : '5428'};11101;${100000 + i}`);
    writeFileSync(big, rows.join('\r\n') + '\r\n');
    await choose(big);
    await page.click('#converti');
    const result = await download();
    assert.equal(result.name, 'lungo-iban.csv');
    assert.ok(result.bytes.equals(cliOutput(big)), 'the download differs from norvalto-cli convert\'s output');
    assert.equal(await text(page, '#conversion-text'), 'Righe convertite: 700.000; IBAN: 700.000; righe con errori: 0; righe con note: 14.000.');
  });
});

// A workbook's cells as Python's own zip and XML modules read them (the
// page's workbook and the command line's are written by different code, so
// their bytes differ; their cells, kinds and text formats must not).
function workbookCells(file) {
  return JSON.parse(execFileSync('python3', [join(here, 'workbook-cells.py'), file], { encoding: 'utf8' }));
}

describe('a workbook converted into a workbook with the command line\'s cells', { skip: !existsSync(cli) && `no norvalto-cli at ${cli}` }, () => {
  // LibreOffice's and gnumeric's workbooks of the same office list: a title
  // row, codes as numbers that lost their zeros, an account in exponent form.
  for (const fixture of ['libreoffice-office-accounts.xlsx', 'gnumeric-office-accounts.xlsx', 'inline-strings.xlsx']) {
    test(fixture, async () => {
      const file = join(listFixtures, fixture);
      await choose(file);
      await page.click('#converti');
      const result = await download();
      assert.equal(result.name, fixture.replace(/\.xlsx$/, '-iban.xlsx'));
      const saved = join(scratch, `page-${fixture}`);
      writeFileSync(saved, result.bytes);
      const cliFile = join(scratch, `cli-${fixture}`);
      writeFileSync(cliFile, cliOutput(file));
      assert.deepEqual(workbookCells(saved), workbookCells(cliFile));
      assert.deepEqual(page.errors, []);
    });
  }
});

// What the command line says of a file it refuses, in an Italian locale.
function cliRefusal(file) {
  try {
    execFileSync(cli, ['convert', file, '-o', join(scratch, 'refused.xlsx')], { env: { ...process.env, LC_ALL: 'it_IT.UTF-8' }, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    if (error.status === 2) return error.stderr.toString().trim().replace(/^norvalto-cli convert: /, '');
    throw error;
  }
  throw new Error(`norvalto-cli converted ${file}`);
}

describe('a damaged workbook or a zip bomb is refused as the command line refuses it, with no download', { skip: !existsSync(cli) && `no norvalto-cli at ${cli}` }, () => {
  const seeds = join(root, 'fuzz', 'corpus', 'xlsx');
  for (const seed of ['bomb-declared-size', 'bomb-declared-too-small', 'broken-cut-archive', 'broken-rows-out-of-order', 'broken-shared-string-out-of-range', 'broken-xml-cut-short']) {
    test(seed, async () => {
      const file = join(seeds, `${seed}.xlsx`);
      await choose(file);
      await page.click('#converti');
      await page.waitForFunction(() => document.getElementById('conversion-text').className === 'refused');
      assert.equal(await text(page, '#conversion-text'), `Elenco non convertito: ${cliRefusal(file)}`);
      assert.equal(await page.$eval('#download', (link) => link.hidden), true);
    });
  }
});

// Another list chosen while one is converted: the conversion under way
// stops, so its result never appears beside the new list's name. The new
// list is set in the same turn of the page's thread as Converti, so the
// worker can have answered nothing yet.
test('choosing another list stops the conversion under way', async () => {
  await choose(join(here, 'fixtures', 'clienti.csv'));
  await page.evaluate(() => {
    document.getElementById('converti').click();
    const chosen = new DataTransfer();
    chosen.items.add(new File(['ABI;CAB;Conto\r\n05428;11101;123456\r\n'], 'altro.csv'));
    const input = document.getElementById('elenco');
    input.files = chosen.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  assert.equal(await page.$eval('#progress-row', (row) => row.hidden), true, 'the progress bar is gone');
  assert.equal(await page.$eval('#converti', (button) => button.disabled), false);
  await page.click('#converti');
  const saved = await download();
  assert.equal(saved.name, 'altro-iban.csv');
  assert.equal(await text(page, '#conversion-text'), 'Righe convertite: 1; IBAN: 1; righe con errori: 0; righe con note: 0.');
});

// The download is named for what it holds: a workbook saved under a .csv
// name comes back as a workbook, .xlsx; a text list named .xlsx as .csv.
test('a list whose extension belies its bytes is downloaded under the right one', async () => {
  for (const [fixture, named, expected, workbook] of [
    [join(listFixtures, 'libreoffice-office-accounts.xlsx'), 'conti.csv', 'conti-iban.xlsx', true],
    [join(here, 'fixtures', 'clienti.csv'), 'clienti.xlsx', 'clienti-iban.csv', false],
  ]) {
    const misnamed = join(mkdtempSync(join(scratch, 'misnamed-')), named);
    writeFileSync(misnamed, readFileSync(fixture));
    await choose(misnamed);
    await page.click('#converti');
    const saved = await download();
    assert.equal(saved.name, expected);
    assert.equal(saved.bytes.subarray(0, 2).toString('latin1') === 'PK', workbook, `${expected} holds ${workbook ? 'a workbook' : 'text'}`);
    await page.reload();
  }
});

// The page has no --columns: the message says what is missing, and no more.
test('a list whose header lacks a column is refused without naming an option the page lacks', async () => {
  const list = join(mkdtempSync(join(scratch, 'header-')), 'fornitori.csv');
  writeFileSync(list, 'Nome;CAB;Conto\r\nRossi;11101;123456\r\n');
  await choose(list);
  await page.click('#converti');
  await page.waitForFunction(() => document.getElementById('conversion-text').textContent.startsWith('Elenco non'));
  assert.equal(await text(page, '#conversion-text'),
               "Elenco non convertito: riga 1: nell'intestazione manca la colonna ABI o bank");
});

test('Converti without a list says to choose one', async () => {
  await page.click('#converti');
  assert.equal(await text(page, '#conversion-text'), 'Scegliere prima un elenco da convertire.');
});

test('Annulla stops a long conversion and offers no download; the status is announced and audited', async () => {
  const big = join(scratch, 'grande.csv');
  const rows = ['ABI;CAB;Conto'];
  for (let i = 0; i < 600000; ++i) rows.push(`05428;11101;${i}`);
  writeFileSync(big, rows.join('\r\n') + '\r\n');
  await choose(big);
  await page.click('#converti');
  await page.waitForSelector('#progress-row:not([hidden]) [role="progressbar"], #progress-row:not([hidden]) progress');
  await page.waitForFunction(() => document.getElementById('progress').value > 0);
  await page.click('#annulla');
  assert.equal(await text(page, '#conversion-text'), 'Conversione annullata: nessun file scritto.');
  assert.equal(await page.$eval('#progress-row', (row) => row.hidden), true);
  // The worker is gone: nothing it had under way can still offer a file.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.equal(await page.$eval('#download', (link) => link.hidden), true);
  assert.equal(await page.$eval('#converti', (button) => button.disabled), false);
  assert.deepEqual(await accessibilityViolations(page), [], 'axe-core, after Annulla');
});
