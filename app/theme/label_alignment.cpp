/*
 * Application-wide event filter that pins leading-aligned labels to a fixed side. On Polish and on
 * every change of layout direction it replaces the label's horizontal alignment with an absolute
 * left or right, and a property on the label marks it as handled here.
 */
#include "theme/label_alignment.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace tamrik {
namespace {

// Set on a label this filter aligns, so a later change of direction moves it again.
constexpr char kLeadingLabel[] = "tamrikLeadingLabel";

class LayoutStartAlignment final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::LayoutDirectionChange)
            return false;
        auto *label = qobject_cast<QLabel *>(watched);
        if (!label || label->text().isEmpty())
            return false;
        const Qt::Alignment alignment = label->alignment();
        // AlignLeading has the same value as AlignLeft, so a label set to plain left counts too;
        // centred, right, justified or absolute ones are left alone.
        const bool leading =
            label->property(kLeadingLabel).toBool() || (alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeading;
        if (!leading)
            return false;
        // Needed because the alignment written below carries AlignAbsolute and would fail the
        // AlignLeading test at the next direction change.
        label->setProperty(kLeadingLabel, true);
        const Qt::Alignment start = label->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        // Without AlignAbsolute Qt would mirror the side again in a right-to-left layout; the
        // vertical bits are kept.
        label->setAlignment((alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute | start);
        return false;
    }
};

} // namespace

void alignLabelsToLayoutStart(QApplication &app)
{
    static QPointer<LayoutStartAlignment> filter; // one per application
    if (filter && filter->parent() == &app)
        return;
    filter = new LayoutStartAlignment(&app);
    app.installEventFilter(filter);
}

} // namespace tamrik
