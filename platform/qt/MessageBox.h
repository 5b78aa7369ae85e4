#pragma once

#include <QMessageBox>
#include <QString>

namespace norvalto::qt {

// A modal message box with one OK button that answers both Enter and Escape,
// centred on the screen, as the program's message and error boxes look.
// Its owner is the active window, if any, so it stays above it. Returns
// QMessageBox::Ok once the box is closed.
int ShowMessageBox(const QString& AText, const QString& ACaption, QMessageBox::Icon AIcon);

} // namespace norvalto::qt
