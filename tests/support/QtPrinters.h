/*
 * GoogleTest prints a failing comparison's Qt values through these PrintTo overloads, as text
 * rather than raw bytes.
 */
#pragma once

// Readable GoogleTest output for the Qt values the GUI tests compare.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& AValue, std::ostream* AOut) {
  *AOut << '"' << AValue.toStdString() << '"';
}

inline void PrintTo(const QStringList& AValue, std::ostream* AOut) {
  *AOut << '(' << AValue.join(QStringLiteral(", ")).toStdString() << ')';
}

// A rect prints as its corner, then its size: x 10, y 20, 30 wide and 40 high gives 10,20 30x40.
inline void PrintTo(const QRect& AValue, std::ostream* AOut) {
  *AOut << AValue.x() << ',' << AValue.y() << ' ' << AValue.width() << 'x' << AValue.height();
}

inline void PrintTo(const QSize& AValue, std::ostream* AOut) {
  *AOut << AValue.width() << 'x' << AValue.height();
}
