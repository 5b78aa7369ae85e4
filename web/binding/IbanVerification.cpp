#include "web/binding/IbanVerification.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace norvalto::web {

namespace {

// A reason's form with its values as {1}, {2}, ... and its Italian, which
// may order them differently. The check builds its reasons from English
// phrases; these are they, word for word.
struct TReasonForm {
  std::string_view English;
  std::string_view Italian;
};

constexpr std::array ReasonForms{
    TReasonForm{"too short: {1} characters", "troppo corto: {1} caratteri"},
    TReasonForm{"unknown country code '{1}'", "codice paese '{1}' sconosciuto"},
    TReasonForm{"check digits '{1}' are not two digits", "le cifre di controllo '{1}' non sono due cifre"},
    TReasonForm{"wrong length: {1} characters, {2} IBANs have {3}",
                "lunghezza errata: {1} caratteri, gli IBAN {2} ne hanno {3}"},
    TReasonForm{"BBAN does not match the {1} format {2}", "il BBAN non rispetta il formato {1} {2}"},
    TReasonForm{"MOD 97 check failed: check digits {1}, expected {2}",
                "controllo MOD 97 non superato: cifre di controllo {1}, attese {2}"},
    TReasonForm{"national check failed: check digits {1}, expected {2}",
                "controllo nazionale non superato: cifre di controllo {1}, attese {2}"},
    TReasonForm{"national check failed: key {1}, expected {2}", "controllo nazionale non superato: chiave {1}, attesa {2}"},
    TReasonForm{"national check failed: {1}, expected {2}", "controllo nazionale non superato: {1}, atteso {2}"},
    TReasonForm{"national check failed: {1}", "controllo nazionale non superato: {1}"},
    TReasonForm{"{1} before the first group: hyphens and dots are dropped only between groups",
                "{1} prima del primo gruppo: trattini e punti sono ignorati solo tra un gruppo e l'altro"},
    TReasonForm{"{1} after the last group: hyphens and dots are dropped only between groups",
                "{1} dopo l'ultimo gruppo: trattini e punti sono ignorati solo tra un gruppo e l'altro"},
    TReasonForm{"character {1} is not a digit or a letter", "il carattere {1} non è una cifra né una lettera"},
    TReasonForm{"{1} is not a digit or a letter", "{1} non è una cifra né una lettera"},
    TReasonForm{"nothing after the label IBAN", "nulla dopo la scritta IBAN"},
    TReasonForm{"empty", "vuoto"},
};

// The values of Reason in Form's places, or nothing when it is not of that
// form. A value runs to the first occurrence of the text after it (to the
// end of the reason for the last one).
std::optional<std::vector<std::string_view>> Match(std::string_view Form, std::string_view Reason) {
  std::vector<std::string_view> Values;
  std::size_t At = 0;
  while (!Form.empty()) {
    const std::size_t Place = Form.find('{');
    const std::string_view Text = Form.substr(0, Place);
    if (Reason.substr(At, Text.size()) != Text)
      return std::nullopt;
    At += Text.size();
    if (Place == std::string_view::npos)
      break;
    Form.remove_prefix(Place + 3); // "{n}"
    const std::string_view Next = Form.substr(0, Form.find('{'));
    std::size_t End = Reason.size();
    if (Next.size() == Form.size()) { // the last text: it ends the reason
      if (Reason.size() < At + Next.size() || !Reason.ends_with(Next))
        return std::nullopt;
      End = Reason.size() - Next.size();
    } else if (End = Reason.find(Next, At); End == std::string_view::npos) {
      return std::nullopt;
    }
    Values.push_back(Reason.substr(At, End - At));
    At = End;
  }
  if (At != Reason.size())
    return std::nullopt;
  return Values;
}

// A character as a reason names a byte that is not UTF-8: byte 0xE8 (not UTF-8).
std::string ItalianValue(std::string_view Value) {
  constexpr std::string_view NotUtf8 = " (not UTF-8)";
  std::string Text(Value);
  if (Text.ends_with(NotUtf8))
    Text.replace(Text.size() - NotUtf8.size(), NotUtf8.size(), " (non UTF-8)");
  return Text;
}

} // namespace

std::string ItalianCheckReason(std::string_view Reason) {
  for (const TReasonForm& Form : ReasonForms) {
    const auto Values = Match(Form.English, Reason);
    if (!Values)
      continue;
    std::string Italian;
    for (std::string_view Rest = Form.Italian; !Rest.empty();) {
      const std::size_t Place = Rest.find('{');
      Italian += Rest.substr(0, Place);
      if (Place == std::string_view::npos)
        break;
      Italian += ItalianValue((*Values)[static_cast<std::size_t>(Rest[Place + 1] - '1')]);
      Rest.remove_prefix(Place + 3);
    }
    return Italian;
  }
  return std::string(Reason);
}

lists::TIbanCheck VerifyIban(std::string_view Text) {
  lists::TIbanCheck Check = lists::CheckIban(Text);
  if (!Check.Valid)
    Check.Reason = ItalianCheckReason(Check.Reason);
  return Check;
}

} // namespace norvalto::web
