#pragma once

#include "app/IbanInput.h"

#include <string>

// The main window's CALCOLA IBAN, without a window: the input rules of
// IbanInput.h first, then the engine. Texts are the engine's (Windows-1252
// bytes); the page converts them at its edge.

namespace norvalto::web {

struct TCalculation {
  bool Done = false; // the IBAN was computed
  // The IBAN when Done; otherwise the message to show: the input rule's, or
  // the engine's error as the program's error box writes it.
  std::string Text;
};

TCalculation CalculateItalianIban(const app::TIbanInput& AInput);

} // namespace norvalto::web
