#pragma once

#include <QString>

class QFont;

namespace norvalto::qt {

// The fonts the forms are drawn in. The forms name Windows' "MS Sans Serif",
// whose metrics their fixed geometry was made for, and the program brings
// Wine's versions of it (Debian package fonts-wine), which live outside the
// folders fontconfig searches.
//
// At a device pixel ratio of 1 the name stands for Wine's bitmap "MS Sans
// Serif", which matches the original pixel for pixel. A bitmap face keeps
// its 1x glyphs on a denser screen (text 9 pixels tall with doubled
// spacing), so above 1 the name stands for Wine's outline Tahoma, the face
// drawn to succeed it with the same widths. The ratio is the highest of the
// screens when the fonts are added.

// Adds the fonts from AFolder for the screens' ratio; call once the Qt
// application exists. When they are missing it says so once on standard
// error and returns false; FitDesignFont then sizes the fallback.
bool AddFormFonts(const QString& AFolder = QStringLiteral("/usr/share/wine/fonts"));

// AFont is a form's font at its design pixel size. When "MS Sans Serif" is
// not to be had, the face drawn instead is made as much smaller as it is
// wider, so its text still fits where the design put it.
void FitDesignFont(QFont& AFont);

} // namespace norvalto::qt
