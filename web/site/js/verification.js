'use strict';
// Verifica IBAN: the list library's check of any registry country's IBAN,
// as pasted, with the verdict and its reason in Italian and an account's
// parts. The rules and the reasons are the engine's; this only shows them.
(function (Norvalto) {
  // The parts as the check names them, as the page names them.
  const PART_NAMES = new Map([
    ['account', 'Conto'],
    ['bank', 'Banca'],
    ['branch', 'Sportello'],
    ['key', 'Chiave RIB'],
    ['check', 'Cifre di controllo'],
  ]);

  Norvalto.setUpVerification = function (engineReady) {
    const field = document.getElementById('verifica');
    const button = document.getElementById('verifica-button');
    const verdict = document.getElementById('verdict-text');
    const parts = document.getElementById('verdict-parts');

    function clearVerdict() {
      verdict.textContent = '';
      verdict.className = '';
      parts.replaceChildren();
    }

    field.addEventListener('input', clearVerdict);
    field.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
      event.preventDefault();
      button.click();
    });

    button.addEventListener('click', async () => {
      clearVerdict();
      const engine = await engineReady.catch(() => null);
      if (!engine) return; // main.js says why
      let check;
      try {
        check = engine.checkIban(field.value);
      } catch (error) {
        check = { valid: false, iban: '', reason: 'errore interno della verifica: ' + error.message, parts: [] };
      }
      verdict.className = check.valid ? 'valid' : 'invalid';
      verdict.textContent = check.valid ? `IBAN valido: ${check.iban}` : `IBAN non valido: ${check.reason}.`;
      for (const [name, value] of check.parts) {
        const term = document.createElement('dt');
        term.textContent = PART_NAMES.get(name) ?? name;
        const description = document.createElement('dd');
        description.textContent = value;
        parts.append(term, description);
      }
    });
  };
})((self.Norvalto = self.Norvalto || {}));
