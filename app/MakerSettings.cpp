#include "MakerSettings.h"

TMakerSettings TMakerSettings::FromBuild() {
  return {QStringLiteral(NORVALTO_MAKER_HOST), QStringLiteral(NORVALTO_MAKER_EMAIL), NORVALTO_ADS != 0};
}
