'use strict';
// Starts the page: the engine, the calculator, INFO, and the service worker
// that keeps the page working offline. The script loads async, so the
// engine starts as early as it can; the controls are wired once the
// document is parsed.
(function (Norvalto) {
  // The single-file page carries the wasm inline, as base64 in a script
  // block the browser does not run (it stands before this script).
  function inlineWasm() {
    const block = document.getElementById('norvalto-wasm');
    if (!block) return undefined;
    const text = atob(block.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  const wasmInline = inlineWasm();
  const engineReady = Norvalto.loadEngine(wasmInline);

  function setUpPage() {
    Norvalto.setUpCalculator(engineReady);
    Norvalto.setUpVerification(engineReady);
    Norvalto.setUpConverter({ singleFile: wasmInline !== undefined });

    const info = document.getElementById('info');
    const infoButton = document.getElementById('info-button');
    infoButton.addEventListener('click', async () => {
      const engine = await engineReady.catch(() => null);
      document.getElementById('version').textContent = engine ? engine.version : '?';
      info.showModal();
    });
    document.getElementById('info-close').addEventListener('click', () => info.close());
    info.addEventListener('close', () => infoButton.focus());

    document.getElementById('abi').focus();

    engineReady.then(
      () => {
        // Tests and bench/web-startup.mjs wait for this: from here a
        // calculation answers at once.
        document.documentElement.dataset.engine = 'ready';
        performance.mark('norvalto-engine-ready');
      },
      (error) => {
        console.error(error);
        document.getElementById('message').textContent =
          'IL CALCOLO NON PUÒ PARTIRE IN QUESTO BROWSER: ' + (error && error.message ? error.message : error);
      },
    );

    // Offline after the first visit. A page opened from disk has no service
    // worker, and needs none: it is one file.
    if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.protocol === 'http:'))
      window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUpPage);
  else setUpPage();
})((self.Norvalto = self.Norvalto || {}));
