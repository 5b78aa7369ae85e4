'use strict';
// The list conversion, off the page's thread: the list library compiled to
// WebAssembly (norvalto-engine.js, the page's own module) converts the file as norvalto-cli convert
// does in an Italian locale. Messages in: { file: File }. Messages out:
// { kind: 'progress', bytesRead, total, rows } while it runs, then
// { kind: 'done', name, bytes: a Blob, counts } or
// { kind: 'refused', message }. A workbook's parts are inflated before and
// deflated after the conversion, by js/workbook-zip.js.
// Annulla ends the worker: nothing of the conversion is left.
importScripts('../norvalto-engine.js', 'workbook-zip.js');

// A list as the window saves it: <name>-iban.<ext>, named for what it
// holds: a workbook .xlsx, Unicode text .txt as it came, any other text .csv.
function outputName(input, workbook) {
  const dot = input.lastIndexOf('.');
  const stem = dot > 0 ? input.slice(0, dot) : input;
  const extension = workbook ? '.xlsx' : dot > 0 && /^\.txt$/i.test(input.slice(dot)) ? '.txt' : '.csv';
  return `${stem}-iban${extension}`;
}

const moduleReady = fetch('../norvalto-engine.wasm')
  .then((response) => {
    if (!response.ok) throw new Error(`norvalto-engine.wasm: ${response.status}`);
    return response.arrayBuffer();
  })
  .then((bytes) => NorvaltoEngine({ wasmBinary: new Uint8Array(bytes) }));

self.onmessage = async ({ data }) => {
  try {
    const module = await moduleReady;
    const head = new Uint8Array(await data.file.slice(0, 4).arrayBuffer());
    const workbook = head.length === 4 && head[0] === 0x50 && head[1] === 0x4b && head[2] === 3 && head[3] === 4;
    if (workbook) module.norvaltoWorkbook = await readWorkbook(data.file, (bytes, compressed) => module._norvalto_workbook_part_acceptable(bytes, compressed) === 1);
    // Read a slice at a time as it is converted, never whole.
    module.norvaltoList = data.file;
    const done = module._norvalto_convert_list_file(data.file.size) === 1;
    const text = module.UTF8ToString(module._norvalto_list_text());
    module.norvaltoList = module.norvaltoListPiece = null;
    if (!done) {
      postMessage({ kind: 'refused', message: text });
      return;
    }
    const start = module._norvalto_list_output();
    const output = module.HEAPU8.subarray(start, start + module._norvalto_list_output_size());
    // A blob is handed to the page without another copy of the list.
    const bytes = workbook ? await deflateWorkbook(output.slice()) : new Blob([output]);
    const [rows, ibans, errors, notes] = text.split(' ').map(Number);
    postMessage({ kind: 'done', name: outputName(data.file.name, workbook), bytes, counts: { rows, ibans, errors, notes } });
  } catch (error) {
    postMessage({ kind: 'refused', message: `Errore interno della conversione: ${error && error.message ? error.message : error}` });
  }
};
