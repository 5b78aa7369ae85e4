// Time until the first calculation can be made: Norvalto's page against a
// bare page with the same fields, markup and styles but no engine, in the
// same headless Chromium run, each from an empty cache, alternating.
// Two measures:
// - as a person can use it (the goal's figure): Norvalto's page once its
//   fields are on screen (first contentful paint) and its engine answers,
//   against the bare page once its fields are on screen; no one types into
//   a field before it is painted;
// - from the document alone: Norvalto's engine answering against the bare
//   page's DOMContentLoaded, which comes before the browser has laid out or
//   painted anything.
// Also when Norvalto's fields take keys (its document parsed and wired: a
// click on CALCOLA IBAN from then on waits for the engine), and the
// milliseconds between its script's arrival and its engine's answer.
// Usage: node bench/web-startup.mjs [site folder] [runs]
import { mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const fromTests = createRequire(join(root, 'web', 'tests', 'package.json'));
const puppeteer = (await import(pathToFileURL(fromTests.resolve('puppeteer-core')).href)).default;
const { serveFolder } = await import(pathToFileURL(join(root, 'web', 'tests', 'static-server.mjs')).href);

const site = process.argv[2] ?? join(root, 'build-web', 'site');
const runs = Number(process.argv[3] ?? 15);
// The bare page is made from the site's own index.html and styles.
const bareFrom = process.argv[4] ?? site;

// The bare page: Norvalto's index.html and style.css without its scripts
// (and without the engine's preload).
const bare = mkdtempSync(join(tmpdir(), 'norvalto-bare-'));
const index = readFileSync(join(bareFrom, 'index.html'), 'utf8')
  .replace(/<script src="[^"]+"( defer| async)?><\/script>\n/g, '')
  .replace(/<link rel="(manifest|preload)"[^>]*>\n/g, '');
if (/<script|rel="preload"/.test(index)) throw new Error('the bare page would still load a script');
writeFileSync(join(bare, 'index.html'), index);
for (const name of ['style.css', 'norvalto.svg', 'vesperon-logo.jpg']) copyFileSync(join(bareFrom, name), join(bare, name));

const servers = { norvalto: await serveFolder(site), bare: await serveFolder(bare) };
const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });

// Milliseconds from the start of navigation until the browser first
// painted the page's content.
function firstPaint(page) {
  return page.evaluate(async () => {
    for (;;) {
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      if (paint) return paint.startTime;
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  });
}

// Milliseconds from the start of navigation until the page can compute.
async function readyTime(kind) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.goto(servers[kind].url, { waitUntil: 'load' });
  let time;
  if (kind === 'norvalto') {
    await page.waitForSelector('html[data-engine="ready"]');
    time = await page.evaluate(() => {
      const ready = performance.getEntriesByName('norvalto-engine-ready')[0].startTime;
      const script = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('/norvalto.js'));
      return {
        ready,
        fields: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd,
        afterScript: ready - script.responseEnd,
      };
    });
    times.fields.push(time.fields);
    times.afterScript.push(time.afterScript);
    time = time.ready;
    times.norvaltoUsable.push(Math.max(time, await firstPaint(page)));
  } else {
    time = await page.evaluate(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd);
    times.bareUsable.push(await firstPaint(page));
  }
  await context.close();
  return time;
}

const times = { norvalto: [], bare: [], fields: [], afterScript: [], norvaltoUsable: [], bareUsable: [] };
await readyTime('norvalto'); // warm the browser itself up
await readyTime('bare');
for (const list of Object.values(times)) list.length = 0;
for (let i = 0; i < runs; ++i)
  for (const kind of i % 2 ? ['bare', 'norvalto'] : ['norvalto', 'bare']) times[kind].push(await readyTime(kind));

await browser.close();
await servers.norvalto.close();
await servers.bare.close();
rmSync(bare, { recursive: true, force: true });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const norvalto = median(times.norvalto);
const barePage = median(times.bare);
const usable = median(times.norvaltoUsable);
const bareUsable = median(times.bareUsable);
console.log(`first calculation possible, median of ${runs} cold loads:`);
console.log("  as a person can use it (fields painted; Norvalto's engine also answering):");
console.log(`    Norvalto's page  ${usable.toFixed(1)} ms`);
console.log(`    bare page        ${bareUsable.toFixed(1)} ms`);
console.log(`    ratio            ${(usable / bareUsable).toFixed(2)}  (goal <= 1.5)`);
console.log('  from the document alone (engine answering; the bare page at DOMContentLoaded, before any paint):');
console.log(`    Norvalto's page  ${norvalto.toFixed(1)} ms`);
console.log(`    bare page        ${barePage.toFixed(1)} ms`);
console.log(`    ratio            ${(norvalto / barePage).toFixed(2)}`);
console.log(`  Norvalto's fields take keys at ${median(times.fields).toFixed(1)} ms (${(median(times.fields) / barePage).toFixed(2)}x the bare page's DOMContentLoaded);`);
console.log(`  its engine answers ${median(times.afterScript).toFixed(1)} ms after its script arrived`);
console.log(`  load average ${(await import('node:os')).loadavg().map((l) => l.toFixed(2)).join(' ')}`);
