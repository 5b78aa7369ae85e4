// Renders the SVG drawings of this folder to the PNG files the program is
// built with: each button glyph at 16 pixels (name.png) and 32 pixels for
// screens of double density (name@2x.png, which QIcon picks up by itself);
// the program icon at 16, 32, 48 and 128 pixels (norvalto-<size>.png).
// Usage: render-glyphs <svg folder> <png folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool Render(const QString& ASvg, int ASize, const QString& APng) {
  QSvgRenderer Renderer(ASvg);
  if (!Renderer.isValid())
    return false;
  QImage Image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing);
  Renderer.render(&Painter);
  Painter.end();
  return Image.convertToFormat(QImage::Format_ARGB32).save(APng, "PNG", 9);
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: render-glyphs <svg folder> <png folder>\n");
    return 2;
  }
  const QDir In(QString::fromLocal8Bit(argv[1]));
  const QDir Out(QString::fromLocal8Bit(argv[2]));
  struct TJob {
    const char* Svg;
    int Size;
    const char* Png;
  };
  const TJob Jobs[] = {
      {"calcola", 16, "calcola.png"},      {"calcola", 32, "calcola@2x.png"},
      {"copia", 16, "copia.png"},          {"copia", 32, "copia@2x.png"},
      {"esci", 16, "esci.png"},            {"esci", 32, "esci@2x.png"},
      {"info", 16, "info.png"},            {"info", 32, "info@2x.png"},
      {"nuovo", 16, "nuovo.png"},          {"nuovo", 32, "nuovo@2x.png"},
      {"norvalto", 16, "norvalto-16.png"}, {"norvalto", 32, "norvalto-32.png"},
      {"norvalto", 48, "norvalto-48.png"}, {"norvalto", 128, "norvalto-128.png"},
  };
  for (const TJob& Job : Jobs) {
    const QString Svg = In.filePath(QString::fromLatin1(Job.Svg) + QStringLiteral(".svg"));
    if (!Render(Svg, Job.Size, Out.filePath(QString::fromLatin1(Job.Png)))) {
      std::fprintf(stderr, "cannot render %s\n", Job.Png);
      return 1;
    }
  }
  return 0;
}
