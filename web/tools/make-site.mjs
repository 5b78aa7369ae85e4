// Puts the page together from web/site/, the engine that emscripten built
// and the maker's pictures:
//   <out>/site/          the site for any static host (index.html and its files)
//   <out>/norvalto.html  the same page in one file, which also works opened
//                        from disk: wasm, scripts, styles and pictures inline
// Usage: node make-site.mjs <engine folder> <out folder>
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const [engineDir, outDir] = process.argv.slice(2);
if (!engineDir || !outDir) {
  console.error('usage: node make-site.mjs <engine folder> <out folder>');
  process.exit(2);
}
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const siteSources = join(root, 'web', 'site');
const site = join(outDir, 'site');

// Where each file of the site comes from.
const sources = new Map([
  ['index.html', join(siteSources, 'index.html')],
  ['style.css', join(siteSources, 'style.css')],
  ['manifest.webmanifest', join(siteSources, 'manifest.webmanifest')],
  ['norvalto-engine.js', join(engineDir, 'norvalto-engine.js')],
  ['norvalto-engine.wasm', join(engineDir, 'norvalto-engine.wasm')],
  // The maker's logo as the desktop program shows it, saved again for the
  // web at JPEG quality 80 (web/site/vesperon-logo.jpg: cjpeg -quality 80
  // -optimize): two kilobytes less of the site's hundred.
  ['vesperon-logo.jpg', join(siteSources, 'vesperon-logo.jpg')],
  ['norvalto.svg', join(root, 'app', 'resources', 'glyphs', 'norvalto.svg')],
  ['norvalto-128.png', join(root, 'app', 'resources', 'glyphs', 'norvalto-128.png')],
]);
for (const name of readdirSync(join(siteSources, 'js'))) sources.set(`js/${name}`, join(siteSources, 'js', name));

// The page's scripts, in their order, become one file: one request instead
// of several before the page can compute, loaded async so that the engine
// starts while the page is still parsed (main.js waits for the document).
const scriptNames = [];
const index = readFileSync(sources.get('index.html'), 'utf8').replace(/<script src="([^"]+)" defer><\/script>\n/g, (_, name) => {
  scriptNames.push(name);
  return scriptNames.length === 1 ? '<script src="norvalto.js" async></script>\n' : '';
});
if (scriptNames.length === 0) throw new Error('index.html: no scripts found');
const script = scriptNames.map((name) => compactScript(readFileSync(sources.get(name), 'utf8'))).join('\n');
// The engine's loader also stays a file of its own, for the list worker.
for (const name of scriptNames) if (name !== 'norvalto-engine.js') sources.delete(name);
sources.delete('index.html');

rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });
for (const [name, source] of sources) {
  mkdirSync(dirname(join(site, name)), { recursive: true });
  if (name.startsWith('js/')) writeFileSync(join(site, name), compactScript(readFileSync(source, 'utf8')));
  else if (name.endsWith('.css')) writeFileSync(join(site, name), compactStyle(readFileSync(source, 'utf8')));
  else copyFileSync(source, join(site, name));
}
writeFileSync(join(site, 'index.html'), index);
writeFileSync(join(site, 'norvalto.js'), script);
sources.set('index.html', '').set('norvalto.js', '');

// The service worker caches every file; its cache is named after their
// contents, so a changed site replaces the cache whole.
const files = [...sources.keys()].sort();
const version = createHash('sha256');
for (const name of files) version.update(name).update(readFileSync(join(site, name)));
const worker = readFileSync(join(siteSources, 'sw.js'), 'utf8')
  .replace('@CACHE_VERSION@', version.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(['./', ...files]));
writeFileSync(join(site, 'sw.js'), worker);

writeFileSync(join(outDir, 'norvalto.html'), singleFile(readFileSync(join(site, 'index.html'), 'utf8')));
console.log(`site: ${relative(process.cwd(), site)}/ (${files.length + 1} files)`);
console.log(`single file: ${relative(process.cwd(), join(outDir, 'norvalto.html'))}`);

// The page's own scripts and styles without their comments and indentation:
// they are written for people, and the whole site counts against its size
// budget. Only what cannot change the code goes: lines that are nothing but
// a // comment (none of these scripts has a multi-line string), and /* */
// comments in the styles.
function compactScript(text) {
  return text
    .split('\n')
    .filter((line) => !/^\s*\/\//.test(line))
    .map((line) => line.trimStart())
    .join('\n');
}

function compactStyle(text) {
  return text
    .replace(/\/\*[\s\S]*?\*\//g, '')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line)
    .join('\n');
}

function dataUrl(name, type) {
  return `data:${type};base64,${readFileSync(join(site, name)).toString('base64')}`;
}

function sha256(text) {
  return `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
}

// One replacement that must match exactly once, so that a changed
// index.html cannot leave a file behind unnoticed.
function replaceOnce(html, pattern, replacement) {
  const matches = html.match(new RegExp(pattern.source, 'g')) ?? [];
  if (matches.length !== 1) throw new Error(`index.html: expected one match of ${pattern}, found ${matches.length}`);
  return html.replace(pattern, replacement);
}

function singleFile(index) {
  let html = replaceOnce(index, /<script src="norvalto.js" async><\/script>\n/, '');
  const style = readFileSync(join(site, 'style.css'), 'utf8');
  for (const [what, text] of [['script', script], ['style', style]])
    if (text.includes('</')) throw new Error(`the inline ${what} would hold "</"`);

  const policy = [
    "default-src 'none'",
    `script-src ${sha256(script)} 'wasm-unsafe-eval'`,
    `style-src ${sha256(style)}`,
    'img-src data:',
    "connect-src 'none'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');

  html = replaceOnce(html, /<meta http-equiv="Content-Security-Policy" content="[^"]*">/, `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
  html = replaceOnce(html, /<link rel="manifest" href="[^"]*">\n/, '');
  html = replaceOnce(html, /<link rel="preload" href="norvalto-engine.wasm"[^>]*>\n/, '');
  html = replaceOnce(html, /<link rel="stylesheet" href="style.css">/, () => `<style>${style}</style>`);
  html = replaceOnce(html, /<link rel="icon" href="norvalto.svg"/, `<link rel="icon" href="${dataUrl('norvalto.svg', 'image/svg+xml')}"`);
  html = replaceOnce(html, /<img src="norvalto.svg"/, `<img src="${dataUrl('norvalto.svg', 'image/svg+xml')}"`);
  html = replaceOnce(html, /<img src="vesperon-logo.jpg"/, `<img src="${dataUrl('vesperon-logo.jpg', 'image/jpeg')}"`);
  // The wasm in a script block of a type the browser does not run (so no
  // policy hash is needed for it), then the scripts, in their order.
  const wasm = readFileSync(join(site, 'norvalto-engine.wasm')).toString('base64');
  html = replaceOnce(html, /<\/body>/, () =>
    `<script type="application/octet-stream" id="norvalto-wasm">${wasm}</script>\n<script>${script}</script>\n</body>`);
  return html;
}
