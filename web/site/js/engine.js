'use strict';
// The engine as the page sees it: norvalto-engine.wasm (the engine and the
// main window's input rules, compiled from C++) behind a few calls. Texts
// cross as Windows-1252 bytes, the code page of the engine's texts.
(function (Norvalto) {
  // Windows-1252 bytes 0x80..0x9F; 0 marks the five the code page leaves
  // undefined, which stand for the C1 controls of the same value.
  const HIGH_ROW = [
    0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0,
    0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178,
  ];
  const ENCODE_HIGH = new Map(HIGH_ROW.map((code, i) => [code || 0x80 + i, 0x80 + i]));

  // Every character becomes its byte; one the code page cannot hold becomes
  // "?", as in the desktop program.
  function toAnsi(text) {
    const bytes = [];
    for (const ch of text) {
      const code = ch.codePointAt(0);
      if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) bytes.push(code);
      else bytes.push(ENCODE_HIGH.get(code) ?? 0x3f);
    }
    return Uint8Array.from(bytes);
  }

  function fromAnsi(bytes) {
    let text = '';
    for (const byte of bytes)
      text += String.fromCharCode(byte >= 0x80 && byte < 0xa0 && HIGH_ROW[byte - 0x80] ? HIGH_ROW[byte - 0x80] : byte);
    return text;
  }

  // Starts the engine. wasmBytes: the module's bytes when the page carries
  // them inline (the single-file page); otherwise the module is fetched from
  // beside norvalto-engine.js.
  Norvalto.loadEngine = async function (wasmBytes) {
    const module = await NorvaltoEngine(wasmBytes ? { wasmBinary: wasmBytes } : {});

    function withBytes(texts, use) {
      const encoded = texts.map(toAnsi);
      const pointers = encoded.map((bytes) => {
        const pointer = module._malloc(Math.max(bytes.length, 1));
        module.HEAPU8.set(bytes, pointer);
        return pointer;
      });
      try {
        return use(pointers, encoded.map((bytes) => bytes.length));
      } finally {
        pointers.forEach((pointer) => module._free(pointer));
      }
    }

    function lastText() {
      const pointer = module._norvalto_text();
      return fromAnsi(module.HEAPU8.subarray(pointer, pointer + module._norvalto_text_size()));
    }

    const utf8 = new TextEncoder();
    const fromUtf8 = new TextDecoder();

    return {
      version: module.UTF8ToString(module._norvalto_version()),
      // CALCOLA IBAN: { done: true, text: IBAN } or { done: false, text:
      // the message to show }.
      calculateItalianIban(bank, branch, account) {
        const done = withBytes([bank, branch, account], ([b, r, a], [bn, rn, an]) =>
          module._norvalto_italian_iban(b, bn, r, rn, a, an));
        return { done: done === 1, text: lastText() };
      },
      // VERIFICA: { valid, iban: the compact form read, reason: why not
      // valid (Italian), parts: [[name, value], ...] of an account }.
      checkIban(text) {
        const bytes = utf8.encode(text);
        const pointer = module._malloc(Math.max(bytes.length, 1));
        let valid;
        try {
          module.HEAPU8.set(bytes, pointer);
          valid = module._norvalto_check_iban(pointer, bytes.length) === 1;
        } finally {
          module._free(pointer);
        }
        const start = module._norvalto_text();
        const [iban, reason, ...lines] = fromUtf8.decode(module.HEAPU8.subarray(start, start + module._norvalto_text_size())).split('\n');
        const parts = lines.filter((line) => line).map((line) => line.split('\t'));
        return { valid, iban, reason, parts };
      },
    };
  };

  Norvalto.toAnsi = toAnsi;
  Norvalto.fromAnsi = fromAnsi;
})((self.Norvalto = self.Norvalto || {}));
