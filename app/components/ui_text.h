#pragma once
// Picking the English or the Arabic half of a text pair for a widget: the localizations installed above it
// by the UI root, or the process-wide copy while the widget is not yet placed under the root.
#include <QString>

class QWidget;

namespace tamrik {

class AppLocalizations;

bool uiIsEnglish(const QWidget *widget);
QString uiText(const QWidget *widget, const QString &english, const QString &arabic);
// The texts uiText picks from, for code that takes an AppLocalizations.
const AppLocalizations &uiTexts(const QWidget *widget);

} // namespace tamrik
