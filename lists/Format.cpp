#include "lists/Format.h"

namespace norvalto::lists::detail {

void FormatNext(std::string& Text, std::size_t& At, const std::string& Value) {
  const std::size_t Open = Text.find('{', At);
  const std::size_t Close = Open == std::string::npos ? Open : Text.find('}', Open);
  if (Close == std::string::npos) {
    At = Text.size();
    return;
  }
  Text.replace(Open, Close - Open + 1, Value);
  At = Open + Value.size();
}

} // namespace norvalto::lists::detail
