/*
 * Builds the maker settings from compile-time macros; any nonzero NORVALTO_ADS turns advertising
 * on.
 */
#include "app/MakerSettings.h"

namespace norvalto::app {

TMakerSettings TMakerSettings::FromBuild() {
  return {QStringLiteral(NORVALTO_MAKER_HOST), QStringLiteral(NORVALTO_MAKER_EMAIL), NORVALTO_ADS != 0};
}

} // namespace norvalto::app
