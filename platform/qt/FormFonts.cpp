#include "qt/FormFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace norvalto::qt {

namespace {

const QString DesignFamily = QStringLiteral("MS Sans Serif");
const QString OutlineTwin = QStringLiteral("Tahoma");

// A sample of the windows' texts and its width in "MS Sans Serif" at 11
// pixels, as measured with Wine's face (Tahoma's is 496).
const QString Sample =
    QStringLiteral("L'IBAN (International Bank Account Number) \u00e8 la coordinata bancaria CONTO CORRENTE 0123456789");
constexpr double SampleWidthAt11 = 495.0;

qreal HighestPixelRatio() {
  qreal Ratio = 1.0;
  for (const QScreen* Screen : QGuiApplication::screens())
    Ratio = std::max(Ratio, Screen->devicePixelRatio());
  return Ratio;
}

} // namespace

bool AddFormFonts(const QString& AFolder) {
  const bool Sharp = HighestPixelRatio() > 1.0;
  const QStringList Files = Sharp ? QStringList{QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}
                                  : QStringList{QStringLiteral("ms_sans_serif.ttf")};
  // Each file once, however often the fonts are asked for.
  static QHash<QString, int> Ids;
  bool Added = false;
  for (const QString& File : Files) {
    const QString Path = AFolder + u'/' + File;
    const auto Known = Ids.constFind(Path);
    if (Known != Ids.constEnd() && !QFontDatabase::applicationFontFamilies(*Known).isEmpty()) {
      Added = true;
      continue;
    }
    const int Id = QFile::exists(Path) ? QFontDatabase::addApplicationFont(Path) : -1;
    if (Id >= 0) {
      Ids.insert(Path, Id);
      Added = true;
    }
  }
  if (Added && Sharp)
    QFont::insertSubstitution(DesignFamily, OutlineTwin);
  static bool Told = false;
  if (!Added && !Told) {
    Told = true;
    std::fprintf(stderr, "The font %s is missing from %s (Debian package fonts-wine); the windows use %s, smaller.\n",
                 qUtf8Printable(Sharp ? OutlineTwin : DesignFamily), qUtf8Printable(AFolder),
                 qUtf8Printable(QFontInfo(QFont(DesignFamily)).family()));
  }
  return Added;
}

void FitDesignFont(QFont& AFont) {
  // A face of the name is there (a style it lacks, bold, is drawn as the
  // design drew it, in another face).
  if (AFont.family() != DesignFamily || AFont.pixelSize() <= 0 || QFontDatabase::hasFamily(DesignFamily) ||
      QFontDatabase::hasFamily(OutlineTwin))
    return;
  const double Wanted = SampleWidthAt11 * AFont.pixelSize() / 11.0;
  const double Width = QFontMetricsF(AFont).horizontalAdvance(Sample);
  if (Width > Wanted)
    AFont.setPixelSize(std::max(1, static_cast<int>(std::floor(AFont.pixelSize() * Wanted / Width))));
}

} // namespace norvalto::qt
