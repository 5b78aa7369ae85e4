'use strict';
// Converti elenco: a list converted in a worker (js/list-worker.js) with a
// progress bar and Annulla, then its counts and "Scarica il risultato" with
// the bytes norvalto-cli convert writes for it. The page's own thread only
// shows what the worker says.
(function (Norvalto) {
  Norvalto.setUpConverter = function ({ singleFile }) {
    const byId = (id) => document.getElementById(id);
    const fileInput = byId('elenco');
    const convert = byId('converti');
    const progressRow = byId('progress-row');
    const progress = byId('progress');
    const cancel = byId('annulla');
    const text = byId('conversion-text');
    const download = byId('download');
    let worker = null;
    let downloadUrl = null;

    function say(message, refused = false) {
      text.textContent = message;
      text.className = refused ? 'refused' : '';
    }

    function clearResult() {
      say('');
      download.hidden = true;
      download.removeAttribute('href');
      if (downloadUrl) URL.revokeObjectURL(downloadUrl);
      downloadUrl = null;
    }

    function stop() {
      worker?.terminate();
      worker = null;
      progressRow.hidden = true;
      convert.disabled = false;
    }

    // The page in one file, opened from disk, can start no worker.
    if (singleFile) {
      convert.disabled = true;
      fileInput.disabled = true;
      say('La conversione di elenchi funziona nella pagina pubblicata sul sito, non nel file singolo aperto dal disco.');
      return;
    }

    // Another list chosen: a conversion under way is of the list before, and
    // its result must not appear beside the new one.
    fileInput.addEventListener('change', () => {
      stop();
      clearResult();
    });

    convert.addEventListener('click', () => {
      clearResult();
      const file = fileInput.files[0];
      if (!file) {
        say('Scegliere prima un elenco da convertire.', true);
        fileInput.focus();
        return;
      }
      stop();
      convert.disabled = true;
      // Indeterminate until the worker tells how far it has read: a
      // workbook is inflated first, and its rows come with no total.
      progress.removeAttribute('value');
      progress.removeAttribute('aria-valuetext');
      progressRow.hidden = false;
      say(`Conversione di ${file.name}…`);
      worker = new Worker('js/list-worker.js');
      worker.onmessage = ({ data }) => {
        if (data.kind === 'progress') {
          if (data.total > 0 && data.bytesRead > 0) progress.value = Math.min(100, (100 * data.bytesRead) / data.total);
          progress.setAttribute('aria-valuetext', `${data.rows.toLocaleString('it-IT')} righe`);
          return;
        }
        stop();
        if (data.kind === 'refused') {
          say(`Elenco non convertito: ${data.message}`, true);
          return;
        }
        const { rows, ibans, errors, notes } = data.counts;
        say(`Righe convertite: ${rows.toLocaleString('it-IT')}; IBAN: ${ibans.toLocaleString('it-IT')}; righe con errori: ${errors.toLocaleString('it-IT')}; righe con note: ${notes.toLocaleString('it-IT')}.`);
        downloadUrl = URL.createObjectURL(new Blob([data.bytes], { type: 'application/octet-stream' }));
        download.href = downloadUrl;
        download.download = data.name;
        download.hidden = false;
        download.focus();
      };
      worker.onerror = (event) => {
        event.preventDefault();
        stop();
        say(`Errore interno della conversione: ${event.message}`, true);
      };
      worker.postMessage({ file });
    });

    cancel.addEventListener('click', () => {
      stop();
      say('Conversione annullata: nessun file scritto.');
      convert.focus();
    });
  };
})((self.Norvalto = self.Norvalto || {}));
