#pragma once
// Picking the English or the Arabic half of a text pair for a widget: the localizations installed above it
// by the UI root, or the process-wide copy while the widget is not yet placed under the root.
#include <QString>

class QWidget;

namespace tamrik {

bool uiIsEnglish(const QWidget *widget);
QString uiText(const QWidget *widget, const QString &english, const QString &arabic);

} // namespace tamrik
