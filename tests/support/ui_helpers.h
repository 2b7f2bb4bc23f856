#pragma once
// Helpers for widget tests: real clicks through the window (so masks and stacking decide who gets them).
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace tamrik::test {

// How long waitUntil waits: generous, since the whole suite runs in parallel on a loaded machine.
inline constexpr int kSlowMachineMs = 20000;

inline void clickWindowAt(QWidget *window, QPoint pos)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos);
}

inline void clickWidget(QWidget *widget, QPoint pos = {})
{
    QWidget *window = widget->window();
    const QPoint local = pos.isNull() ? widget->rect().center() : pos;
    clickWindowAt(window, widget->mapTo(window, local));
}

inline QRgb pixelAt(QWidget *widget, QPoint pos)
{
    return widget->grab().toImage().pixel(pos * widget->devicePixelRatioF());
}

// Where a one-line plain-text label draws its text, in the label's own coordinates: it aligns by its text's
// direction unless the alignment is absolute.
inline QRect drawnTextRect(const QLabel *label)
{
    const Qt::LayoutDirection direction = label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return QStyle::alignedRect(direction, label->alignment(), label->fontMetrics().size(0, label->text()),
                               label->contentsRect());
}

// A text as it reads: without the invisible marks that keep its pieces in order and give its direction.
inline QString withoutBidiMarks(QString text)
{
    text.removeIf([](QChar c) {
        return (c.unicode() >= 0x2066 && c.unicode() <= 0x2069) || c == QChar(0x200E) || c == QChar(0x200F);
    });
    return text;
}

// The texts of the toasts that the window shows now.
inline QStringList toastTexts(const QWidget *window)
{
    QStringList out;
    for (QWidget *toast : window->findChildren<QWidget *>(QStringLiteral("appToast")))
        if (auto *label = toast->findChild<QLabel *>(QStringLiteral("appToastText")))
            out.append(label->text());
    return out;
}

} // namespace tamrik::test
