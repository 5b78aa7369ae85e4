// Draws the pictures of the About window: the decorative panel, the maker's
// logo (both written as PPM for cjpeg) and the 16 x 16 glyph of its "ESCI"
// button (PNG, it needs transparency). Run through make-pictures.sh; the
// results are committed, so the build never runs this.
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// A four-pointed star with concave sides: the evening star of the maker's name.
QPainterPath Star(QPointF ACentre, double AOuter, double AInner) {
  QPainterPath Path;
  for (int i = 0; i < 8; ++i) {
    const double Angle = M_PI / 4 * i - M_PI / 2;
    const double Radius = i % 2 == 0 ? AOuter : AInner;
    const QPointF P = ACentre + QPointF(std::cos(Angle), std::sin(Angle)) * Radius;
    if (i == 0)
      Path.moveTo(P);
    else
      Path.lineTo(P);
  }
  Path.closeSubpath();
  return Path;
}

// Dusk over rolling hills, with the evening star: 133 x 291.
QImage Panel() {
  const int W = 133, H = 291;
  QImage Image(W, H, QImage::Format_RGB32);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);

  QLinearGradient Sky(0, 0, 0, H);
  Sky.setColorAt(0.0, QColor(18, 26, 68));
  Sky.setColorAt(0.45, QColor(58, 70, 138));
  Sky.setColorAt(0.72, QColor(196, 120, 118));
  Sky.setColorAt(0.86, QColor(244, 186, 112));
  Sky.setColorAt(1.0, QColor(250, 214, 150));
  P.fillRect(Image.rect(), Sky);

  // A few faint stars, placed by a fixed rule so every run draws the same.
  P.setPen(Qt::NoPen);
  for (int i = 0; i < 28; ++i) {
    const double X = std::fmod(i * 47.3 + 11, W);
    const double Y = std::fmod(i * 29.7 + 5, H * 0.42);
    P.setBrush(QColor(255, 255, 240, 70 + (i * 37) % 120));
    P.drawEllipse(QPointF(X, Y), 0.7, 0.7);
  }

  const QPointF Venus(92, 62);
  QRadialGradient Glow(Venus, 26);
  Glow.setColorAt(0, QColor(255, 250, 220, 150));
  Glow.setColorAt(1, QColor(255, 250, 220, 0));
  P.setBrush(Glow);
  P.drawEllipse(Venus, 26, 26);
  P.setBrush(QColor(255, 252, 232));
  P.drawPath(Star(Venus, 11, 2.6));

  // Hills, far to near, darker as they come closer.
  const QColor Hills[] = {QColor(120, 92, 128), QColor(82, 62, 104), QColor(44, 36, 74)};
  const double Base[] = {H - 70.0, H - 46.0, H - 24.0};
  const double Phase[] = {0.4, 2.1, 4.0};
  for (int k = 0; k < 3; ++k) {
    QPainterPath Hill;
    Hill.moveTo(0, H);
    for (int x = 0; x <= W; x += 2)
      Hill.lineTo(x, Base[k] - 12 * std::sin(x / 23.0 + Phase[k]) - 6 * std::sin(x / 9.0 + Phase[k] * 2));
    Hill.lineTo(W, H);
    Hill.closeSubpath();
    P.setBrush(Hills[k]);
    P.drawPath(Hill);
  }

  // A thin gold rule down the right edge ties the panel to the logo.
  P.fillRect(QRectF(W - 3, 0, 1.5, H), QColor(214, 170, 84));
  return Image;
}

// The maker's logo: emblem and name, 300 x 110 on white.
QImage Logo() {
  const int W = 300, H = 110;
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  P.setRenderHint(QPainter::TextAntialiasing);

  const QPointF Centre(56, 55);
  QLinearGradient Disc(Centre - QPointF(0, 40), Centre + QPointF(0, 40));
  Disc.setColorAt(0, QColor(24, 34, 86));
  Disc.setColorAt(0.7, QColor(70, 80, 150));
  Disc.setColorAt(1, QColor(232, 150, 100));
  P.setPen(QPen(QColor(214, 170, 84), 3));
  P.setBrush(Disc);
  P.drawEllipse(Centre, 40, 40);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(255, 250, 226));
  P.drawPath(Star(Centre - QPointF(0, 6), 22, 5));

  // The largest size at which the name fits right of the emblem.
  QFont Name(QStringLiteral("DejaVu Serif"));
  Name.setBold(true);
  for (int Size = 38; Size > 12; --Size) {
    Name.setPixelSize(Size);
    if (QFontMetrics(Name).horizontalAdvance(QStringLiteral("Vesperon")) <= 184)
      break;
  }
  P.setFont(Name);
  P.setPen(QColor(24, 34, 86));
  P.drawText(QRectF(108, 18, 190, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vesperon"));

  P.fillRect(QRectF(108, 70, 180, 2), QColor(214, 170, 84));
  return Image;
}

// An open door with an arrow leaving through it: 16 x 16, transparent.
QImage ExitGlyph() {
  QImage Image(16, 16, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  // Door frame.
  P.fillRect(2, 1, 9, 1, QColor(90, 60, 30));
  P.fillRect(2, 1, 1, 14, QColor(90, 60, 30));
  P.fillRect(10, 1, 1, 14, QColor(90, 60, 30));
  P.fillRect(3, 2, 7, 13, QColor(40, 40, 40));
  // The open door leaf, seen at an angle.
  const QPoint Leaf[] = {QPoint(3, 2), QPoint(7, 4), QPoint(7, 15), QPoint(3, 14)};
  P.setPen(QColor(120, 72, 30));
  P.setBrush(QColor(176, 112, 52));
  P.drawPolygon(Leaf, 4);
  P.setPen(QColor(240, 200, 80));
  P.drawPoint(6, 9);
  // Green arrow, pointing out to the right.
  const QColor Green(30, 150, 50);
  P.fillRect(8, 7, 5, 3, Green);
  const QPoint Head[] = {QPoint(12, 4), QPoint(15, 8), QPoint(12, 12)};
  P.setPen(Green);
  P.setBrush(Green);
  P.drawPolygon(Head, 3);
  return Image;
}

bool Save(const QImage& AImage, const QString& AName, const char* AFormat) {
  if (AImage.save(AName, AFormat))
    return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(AName));
  return false;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  const QDir Out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  const bool Ok = Save(Panel(), Out.filePath(QStringLiteral("about-panel.ppm")), "PPM") &&
                  Save(Logo(), Out.filePath(QStringLiteral("vesperon-logo.ppm")), "PPM") &&
                  Save(ExitGlyph(), Out.filePath(QStringLiteral("about-esci.png")), "PNG");
  return Ok ? 0 : 1;
}
