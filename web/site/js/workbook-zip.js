'use strict';
// The zip side of a workbook in the list worker, where there is no zlib: the
// browser's own DecompressionStream and CompressionStream inflate and
// deflate, the list library (norvalto-engine.wasm) reads and writes the XML.
//   readWorkbook(file, acceptable): the zip's central directory, and every
//     XML part inflated into a blob, for the library's reader (Module.
//     norvaltoWorkbook; web/xlsx/XlsxArchiveWeb.cpp reads it). A part the
//     reader would refuse as a zip bomb (acceptable(bytes, compressed) false)
//     is listed but not inflated; the reader then says why.
//   deflateWorkbook(bytes): the library's workbook, whose parts are stored,
//     as a Blob of the same workbook with its parts deflated.

const CRC_TABLE = new Int32Array(256).map((_, n) => {
  for (let k = 0; k < 8; k++) n = n & 1 ? 0xedb88320 ^ (n >>> 1) : n >>> 1;
  return n;
});

function crc32(crc, bytes) {
  crc = ~crc;
  for (let i = 0; i < bytes.length; i++) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return ~crc >>> 0;
}

// Little-endian fields of a DataView, 64-bit ones as numbers.
const u16 = (view, at) => view.getUint16(at, true);
const u32 = (view, at) => view.getUint32(at, true);
const u64 = (view, at) => u32(view, at) + u32(view, at + 4) * 2 ** 32;

async function viewOf(blob) {
  return new DataView(await blob.arrayBuffer());
}

class ZipDamaged extends Error {}

// The central directory's entries: name, method, flags, crc, sizes and where
// the entry's local header is.
async function centralDirectory(file) {
  const tailSize = Math.min(file.size, 65557);
  const tail = await viewOf(file.slice(file.size - tailSize));
  let end = -1;
  for (let at = tailSize - 22; at >= 0 && end < 0; at--) if (u32(tail, at) === 0x06054b50) end = at;
  if (end < 0) throw Object.assign(new ZipDamaged('no end of central directory'), { noZip: true });
  let count = u16(tail, end + 10);
  let size = u32(tail, end + 12);
  let offset = u32(tail, end + 16);
  // Zip64: the end record points to a larger one.
  if ((count === 0xffff || size === 0xffffffff || offset === 0xffffffff) && end >= 20 && u32(tail, end - 20) === 0x07064b50) {
    const record = await viewOf(file.slice(u64(tail, end - 12), u64(tail, end - 12) + 56));
    if (u32(record, 0) !== 0x06064b50) throw new ZipDamaged('damaged zip64 end of central directory');
    count = u64(record, 32);
    size = u64(record, 40);
    offset = u64(record, 48);
  }
  if (offset + size > file.size) throw new ZipDamaged('central directory beyond the end of the file');
  const directory = await viewOf(file.slice(offset, offset + size));
  const decoder = new TextDecoder();
  const entries = [];
  for (let at = 0; entries.length < count; ) {
    if (at + 46 > size || u32(directory, at) !== 0x02014b50) throw new ZipDamaged('damaged central directory');
    const nameLength = u16(directory, at + 28);
    const extraLength = u16(directory, at + 30);
    const entry = {
      flags: u16(directory, at + 8),
      method: u16(directory, at + 10),
      crc: u32(directory, at + 16),
      compressed: u32(directory, at + 20),
      bytes: u32(directory, at + 24),
      local: u32(directory, at + 42),
      name: decoder.decode(new Uint8Array(directory.buffer, at + 46, nameLength)),
    };
    // Sizes and offset that do not fit 32 bits are in the zip64 extra field, in this order.
    for (let extra = at + 46 + nameLength; extra + 4 <= at + 46 + nameLength + extraLength; ) {
      const id = u16(directory, extra);
      let field = extra + 4;
      if (id === 0x0001) {
        for (const key of ['bytes', 'compressed', 'local'])
          if (entry[key] === 0xffffffff) {
            entry[key] = u64(directory, field);
            field += 8;
          }
      }
      extra += 4 + u16(directory, extra + 2);
    }
    entries.push(entry);
    at += 46 + nameLength + extraLength + u16(directory, at + 32);
  }
  return entries;
}

// The entry's inflated bytes as a blob, at most one byte past its declared
// size (the reader refuses a part that inflates to more); fault says why the
// inflation stopped short, or that the bytes do not match their CRC.
async function inflate(file, entry) {
  const header = await viewOf(file.slice(entry.local, entry.local + 30));
  if (u32(header, 0) !== 0x04034b50) return { inflated: new Blob([]), fault: 'no local header' };
  const start = entry.local + 30 + u16(header, 26) + u16(header, 28);
  let stream = file.slice(start, start + entry.compressed).stream();
  if (entry.method === 8) stream = stream.pipeThrough(new DecompressionStream('deflate-raw'));
  const chunks = [];
  let length = 0;
  let crc = 0;
  let fault = null;
  const reader = stream.getReader();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      const kept = value.subarray(0, Math.min(value.length, entry.bytes + 1 - length));
      chunks.push(kept);
      length += kept.length;
      crc = crc32(crc, kept);
      if (length > entry.bytes) {
        reader.cancel();
        break;
      }
    }
  } catch (error) {
    fault = error.message || String(error);
  }
  if (!fault && length === entry.bytes && crc !== entry.crc) fault = 'CRC error';
  return { inflated: new Blob(chunks), fault };
}

async function readWorkbook(file, acceptable) {
  let entries;
  try {
    entries = await centralDirectory(file);
  } catch (error) {
    if (!(error instanceof ZipDamaged)) throw error;
    // Without the end of its central directory a file is no zip archive, as
    // libzip, and so the command line, tells it.
    return { state: error.noZip ? 1 : 2, reason: error.message, parts: [], index: new Map() };
  }
  const parts = [];
  const index = new Map();
  for (const entry of entries) {
    const part = {
      sizesKnown: true,
      encrypted: (entry.flags & 1) !== 0,
      bytes: entry.bytes,
      compressed: entry.compressed,
      inflated: null,
      fault: null,
    };
    if (/\.(xml|rels)$/i.test(entry.name) && !part.encrypted && acceptable(entry.bytes, entry.compressed)) {
      if (entry.method === 0 || entry.method === 8) Object.assign(part, await inflate(file, entry));
      else part.fault = `compression method ${entry.method} not supported`;
    }
    index.set(entry.name.toLowerCase(), parts.length);
    parts.push(part);
  }
  return { state: 0, reason: '', parts, index };
}

// A local or central header of a deflated entry (central: with the offset
// of its local header).
function header(entry, central) {
  const name = new TextEncoder().encode(entry.name);
  const view = new DataView(new ArrayBuffer((central ? 46 : 30) + name.length));
  const fields = central
    ? [[0, 0x02014b50, 4], [4, 20, 2], [6, 20, 2], [8, entry.flags, 2], [10, 8, 2], [12, entry.time, 4], [16, entry.crc, 4], [20, entry.compressed, 4], [24, entry.bytes, 4], [28, name.length, 2], [42, entry.local, 4]]
    : [[0, 0x04034b50, 4], [4, 20, 2], [6, entry.flags, 2], [8, 8, 2], [10, entry.time, 4], [14, entry.crc, 4], [18, entry.compressed, 4], [22, entry.bytes, 4], [26, name.length, 2]];
  for (const [at, value, size] of fields) size === 4 ? view.setUint32(at, value, true) : view.setUint16(at, value, true);
  new Uint8Array(view.buffer).set(name, central ? 46 : 30);
  return view.buffer;
}

async function deflateWorkbook(bytes) {
  const file = new Blob([bytes]);
  const entries = await centralDirectory(file);
  const body = [];
  let offset = 0;
  for (const entry of entries) {
    const local = new DataView(bytes.buffer, bytes.byteOffset + entry.local);
    const start = entry.local + 30 + u16(local, 26) + u16(local, 28);
    entry.time = u32(local, 10);
    const deflated = await new Response(file.slice(start, start + entry.bytes).stream().pipeThrough(new CompressionStream('deflate-raw'))).blob();
    Object.assign(entry, { compressed: deflated.size, local: offset, flags: entry.flags & 0x800 });
    const head = header(entry, false);
    body.push(head, deflated);
    offset += head.byteLength + deflated.size;
  }
  const central = entries.map((entry) => header(entry, true));
  const size = central.reduce((sum, part) => sum + part.byteLength, 0);
  const end = new DataView(new ArrayBuffer(22));
  [[0, 0x06054b50, 4], [8, entries.length, 2], [10, entries.length, 2], [12, size, 4], [16, offset, 4]].forEach(([at, value, width]) =>
    width === 4 ? end.setUint32(at, value, true) : end.setUint16(at, value, true));
  return new Blob([...body, ...central, end.buffer], { type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' });
}
