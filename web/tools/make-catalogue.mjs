// Compiles po/it.po into a C++ table for the WebAssembly build, which has no
// file system to read a catalogue from (web/binding/ItalianCatalogue.cpp):
// one { msgid, msgid_plural, msgstr[0], msgstr[1] } row per translated
// message, sorted by msgid (bytewise, as strcmp orders them). Untranslated
// and fuzzy entries are left out, as gettext leaves them out. With a list of
// sources, only the messages those sources use (by the entries' "#:"
// references): the page's engine carries only what its check can say.
// Usage: node make-catalogue.mjs <it.po> <out.inc> [source,source,...]
import { readFileSync, writeFileSync } from 'node:fs';

const [poFile, outFile, sourceList] = process.argv.slice(2);
const sources = sourceList ? new Set(sourceList.split(',')) : null;
if (!poFile || !outFile) {
  console.error('usage: node make-catalogue.mjs <it.po> <out.inc> [source,source,...]');
  process.exit(2);
}

// A .po string literal's text, its escapes undone.
function unquote(literal) {
  return JSON.parse(literal.replace(/\\([^"\\nt])/g, (_, c) => (c === 'r' ? '\\r' : `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`)));
}

const entries = [];
let entry = {};
let field = null;
const flush = () => {
  const used = !sources || (entry.references ?? []).some((file) => sources.has(file));
  if (entry.msgid && !entry.fuzzy && !entry.msgctxt && used) {
    const forms = entry.msgid_plural !== undefined ? [entry['msgstr[0]'], entry['msgstr[1]']] : [entry.msgstr, entry.msgstr];
    if (forms.every((form) => form)) entries.push({ id: entry.msgid, plural: entry.msgid_plural ?? null, forms });
  }
  entry = {};
  field = null;
};
for (const line of readFileSync(poFile, 'utf8').split('\n')) {
  if (line.trim() === '') flush();
  else if (line.startsWith('#,')) entry.fuzzy ||= /\bfuzzy\b/.test(line);
  else if (line.startsWith('#:'))
    entry.references = [...(entry.references ?? []), ...line.slice(2).trim().split(/\s+/).map((ref) => ref.replace(/:\d+$/, ''))];
  else if (line.startsWith('#')) continue;
  else if (line.startsWith('"')) entry[field] += unquote(line.trim());
  else {
    const match = /^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d\])?)\s+(".*")\s*$/.exec(line);
    if (!match) throw new Error(`${poFile}: cannot read line: ${line}`);
    if (match[1] === 'msgid' && field && field.startsWith('msgstr')) flush();
    field = match[1];
    entry[field] = unquote(match[2]);
  }
}
flush();

const bytes = (text) => Buffer.from(text, 'utf8');
entries.sort((a, b) => Buffer.compare(bytes(a.id), bytes(b.id)));
// C string literals of the UTF-8 bytes, with no escape that could run into
// the character after it.
const literal = (text) =>
  text === null
    ? 'nullptr'
    : '"' + [...bytes(text)].map((b) => (b >= 0x20 && b < 0x7f && b !== 0x22 && b !== 0x5c && b !== 0x3f ? String.fromCharCode(b) : `\\${b.toString(8).padStart(3, '0')}`)).join('') + '"';
const rows = entries.map((e) => `  {${literal(e.id)}, ${literal(e.plural)}, ${literal(e.forms[0])}, ${literal(e.forms[1])}},`);
writeFileSync(outFile, `// Made by web/tools/make-catalogue.mjs from ${poFile.replace(/.*\/po\//, 'po/')}; do not edit.\nconstexpr TCatalogueEntry Catalogue[] = {\n${rows.join('\n')}\n};\n`);
