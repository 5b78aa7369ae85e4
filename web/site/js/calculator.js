'use strict';
// The calculator: the main window's three codes, CALCOLA IBAN, the result
// with COPIA, and NUOVO. The rules and the messages are the engine's; this
// only shows them.
(function (Norvalto) {
  Norvalto.setUpCalculator = function (engineReady) {
    const byId = (id) => document.getElementById(id);
    const bank = byId('abi');
    const branch = byId('cab');
    const account = byId('conto');
    const iban = byId('iban');
    const calculate = byId('calcola');
    const copy = byId('copia');
    const message = byId('message');
    const copied = byId('copied');

    // A result next to codes it was not computed from could be copied and
    // used: anything that changes the codes takes it away.
    function clearResult() {
      iban.value = '';
      message.textContent = '';
      copied.textContent = '';
    }

    // Enter walks ABI, CAB, Conto corrente and CALCOLA IBAN, entering each
    // field with its text selected, as Tab does; Ctrl, Alt or Meta with
    // Enter are left alone.
    const walk = [bank, branch, account, calculate];
    walk.forEach((control, index) => {
      control.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
        // Enter on CALCOLA IBAN presses it (the button's own behaviour);
        // Shift+Enter there moves on, to ABI.
        if (control === calculate && !event.shiftKey) return;
        event.preventDefault();
        const next = walk[(index + 1) % walk.length];
        next.focus();
        if (next instanceof HTMLInputElement) next.select();
      });
    });

    for (const code of [bank, branch, account]) code.addEventListener('input', clearResult);

    calculate.addEventListener('click', async () => {
      clearResult();
      const engine = await engineReady.catch(() => null);
      if (!engine) return; // main.js says why
      let outcome;
      try {
        outcome = engine.calculateItalianIban(bank.value, branch.value, account.value);
      } catch (error) {
        outcome = { done: false, text: 'ERRORE INTERNO DEL CALCOLO: ' + error.message };
      }
      if (outcome.done) iban.value = outcome.text;
      else message.textContent = outcome.text;
    });

    // An empty result copies nothing: the clipboard keeps what it had.
    copy.addEventListener('click', async () => {
      if (!iban.value) return;
      // The whole result selected, as the window does, while the focus
      // stays on COPIA.
      iban.setSelectionRange(0, iban.value.length);
      try {
        await navigator.clipboard.writeText(iban.value);
      } catch {
        // No Clipboard API (a page served over plain http, or a refused
        // permission): the browser's older copy of the selection, which
        // copies only from the focused field; the focus then comes back.
        iban.focus();
        iban.setSelectionRange(0, iban.value.length);
        const done = document.execCommand('copy');
        copy.focus();
        if (!done) {
          message.textContent = "IMPOSSIBILE COPIARE L'IBAN: SELEZIONARLO E COPIARLO A MANO.";
          return;
        }
      }
      copied.textContent = 'IBAN copiato negli appunti.';
    });

    byId('nuovo').addEventListener('click', () => {
      for (const field of [bank, branch, account]) field.value = '';
      clearResult();
      bank.focus();
    });
  };
})((self.Norvalto = self.Norvalto || {}));
