#pragma once
// Names for controls whose text a screen reader cannot find by itself: icon-only buttons, named by their
// tooltip, and the buttons Qt makes inside a text field for its icons.
class QAction;
class QLineEdit;
class QString;
class QWidget;

namespace tamrik {

// The tooltip of an icon-only control is also its accessible name.
void setToolTipName(QWidget *control, const QString &text);

// Names the button that a field shows for one of its actions (a leading icon, an eye, a clear mark).
void nameFieldAction(QLineEdit *field, QAction *action, const QString &name);

// Names the clear mark of a field with QLineEdit::setClearButtonEnabled.
void nameClearButton(QLineEdit *field, const QString &name);

} // namespace tamrik
