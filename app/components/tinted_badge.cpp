/*
 * Builds a styled QLabel whose text, background and optional border all derive from one colour,
 * through a style sheet filled in at creation.
 */
#include "components/tinted_badge.h"

#include <QLabel>

namespace tamrik {

namespace {
QString rgba(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    // HexArgb writes the alpha first, as #AARRGGBB, a form style sheets read; plain name() would
    // drop the opacity.
    return color.name(QColor::HexArgb);
}
} // namespace

QLabel *tintedBadge(const QString &text, const QColor &color, bool bordered, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("tintedBadge"));
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: %3; border-radius: 8px; "
                       "padding: 3px 8px; font-size: 11px; font-weight: bold; }")
            .arg(color.name(), rgba(color, 0.12),
                 bordered ? QStringLiteral("1px solid ") + rgba(color, 0.30) : QStringLiteral("none")));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

} // namespace tamrik
