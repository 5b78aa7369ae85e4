// A 1,000,000-row CSV list converted in the web page's worker against
// norvalto-cli convert on the same file, in the same run (goal: the page
// within 3x). The page's time runs from Converti to the download offered
// (the file read, converted and handed back); the command line's is its
// wall time, in an Italian locale as the page speaks. Alternating, medians.
// Also the browser's own share, which no engine code can shorten: a worker
// reading the same file as the page's does (16 MB at a time, copied into
// 1 MB blocks) and making a download Blob of the result's size from memory
// written for it.
// Usage: node bench/web-convert.mjs <site folder> <norvalto-cli> [rows] [runs]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const fromTests = createRequire(join(root, 'web', 'tests', 'package.json'));
const puppeteer = (await import(pathToFileURL(fromTests.resolve('puppeteer-core')).href)).default;
const { serveFolder } = await import(pathToFileURL(join(root, 'web', 'tests', 'static-server.mjs')).href);

const [site, cli] = process.argv.slice(2, 4);
const rows = Number(process.argv[4] ?? 1000000);
const runs = Number(process.argv[5] ?? 3);
if (!site || !cli) {
  console.error('usage: node bench/web-convert.mjs <site folder> <norvalto-cli> [rows] [runs]');
  process.exit(2);
}

// An office's list: a name, the three codes, some short codes to complete
// and a few errors, as bench/convert.sh makes its lists.
const scratch = mkdtempSync(join(tmpdir(), 'norvalto-web-convert-'));
const list = join(scratch, 'elenco.csv');
const lines = ['Cliente;ABI;CAB;Conto corrente'];
for (let i = 0; i < rows; ++i) {
  const bank = i % 50 === 0 ? '5428' : '05428';
  const account = i % 997 === 0 ? '1,23457E+11' : String(100000 + i);
  lines.push(`Cliente ${i};${bank};11101;${account}`);
}
writeFileSync(list, lines.join('\r\n') + '\r\n');
lines.length = 0;

const server = await serveFolder(site);
const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, protocolTimeout: 600000 });

async function pageTime() {
  const page = await browser.newPage();
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForSelector('html[data-engine="ready"]');
  await (await page.$('#elenco')).uploadFile(list);
  const started = await page.evaluate(() => {
    window.norvaltoStarted = performance.now();
    document.getElementById('converti').click();
    return window.norvaltoStarted;
  });
  await page.waitForSelector('#download:not([hidden])', { timeout: 600000 });
  const ended = await page.evaluate(() => performance.now());
  const counts = await page.$eval('#conversion-text', (p) => p.textContent);
  await page.close();
  return { ms: ended - started, counts };
}

function cliTime() {
  const out = join(scratch, 'elenco-iban.csv');
  const started = process.hrtime.bigint();
  try {
    execFileSync(cli, ['convert', list, '-o', out], { env: { ...process.env, LC_ALL: 'it_IT.UTF-8' }, stdio: 'ignore' });
  } catch (error) {
    if (error.status !== 1) throw error; // 1: rows with errors, the list written
  }
  return Number(process.hrtime.bigint() - started) / 1e6;
}

// The browser's share, in a blank page's worker (the site's own policy
// allows no worker from a Blob): the file read and a result's worth of
// bytes written and made a Blob, as the page's worker does.
async function browserShare(outputBytes) {
  const page = await browser.newPage();
  await page.setContent('<input type="file" id="list">');
  await (await page.$('#list')).uploadFile(list);
  const ms = await page.evaluate(async (size) => {
    const source = `onmessage = ({ data: [file, size] }) => {
      const started = performance.now();
      const block = new Uint8Array(1 << 20);
      for (let at = 0; at < file.size; at += 16 << 20) {
        const piece = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(at, at + (16 << 20))));
        for (let from = 0; from < piece.length; from += block.length) block.set(piece.subarray(from, from + block.length));
      }
      const output = new Uint8Array(size);
      for (let at = 0; at < size; at += block.length) output.set(block.subarray(0, Math.min(block.length, size - at)), at);
      const result = new Blob([output]);
      postMessage([performance.now() - started, result.size]);
    };`;
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    const [elapsed] = await new Promise((resolve) => {
      worker.onmessage = ({ data }) => resolve(data);
      worker.postMessage([document.getElementById('list').files[0], size]);
    });
    worker.terminate();
    return elapsed;
  }, outputBytes);
  await page.close();
  return ms;
}

const times = { page: [], cli: [], share: [] };
let counts = '';
for (let i = 0; i < runs; ++i) {
  const first = i % 2 ? 'cli' : 'page';
  for (const kind of [first, first === 'page' ? 'cli' : 'page']) {
    if (kind === 'page') {
      const result = await pageTime();
      times.page.push(result.ms);
      counts = result.counts;
    } else {
      times.cli.push(cliTime());
      times.share.push(await browserShare(statSync(join(scratch, 'elenco-iban.csv')).size));
    }
  }
}
await browser.close();
await server.close();
rmSync(scratch, { recursive: true, force: true });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`${rows.toLocaleString('en')}-row CSV converted, median of ${runs}:`);
console.log(`  page's worker      ${(median(times.page) / 1000).toFixed(2)} s  (${counts})`);
console.log(`  norvalto-cli       ${(median(times.cli) / 1000).toFixed(2)} s`);
console.log(`  ratio              ${(median(times.page) / median(times.cli)).toFixed(2)}  (goal <= 3)`);
console.log(`  browser's share    ${(median(times.share) / 1000).toFixed(2)} s  (a worker reading the file and making a Blob of the result's size; in the page's time, ${(median(times.share) / median(times.cli)).toFixed(2)} x the command line's)`);
