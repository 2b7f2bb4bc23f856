#pragma once
// Whether a user's tap and keyboard reach the controls of a page. A tap meets the widget of the window that lies
// under the centre of the control's visible part: anything laid over a control (a label made after it, a
// sibling stretched across it) takes the press instead, which a test pressing with click() never notices. Tab
// must stop only on controls in sight.
#include "components/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace tamrik::test {

// Buttons, check boxes, radio buttons, fields, drop-downs, and chips and rows made to be tapped (they show the
// pointing hand). Tab bars are judged tab by tab.
inline bool isPressable(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor);
}

// The part of rect (in w's coordinates) that w's ancestors leave visible, in the window's coordinates.
inline QRect visiblePart(const QWidget *w, QRect rect)
{
    const QWidget *window = w->window();
    QRect part(w->mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget())
        part &= QRect(up->mapTo(window, QPoint()), up->size());
    return part & window->rect();
}

inline QString describe(const QWidget *w)
{
    return w ? QStringLiteral("%1 '%2' in '%3'")
                   .arg(QLatin1String(w->metaObject()->className()), w->objectName(),
                        w->parentWidget() ? w->parentWidget()->objectName() : QString())
             : QStringLiteral("nothing");
}

// The shown, enabled controls under root that a press at their visible centre would not reach, each with
// what takes the press; empty when every one takes it.
inline QStringList coveredControls(QWidget *root)
{
    QWidget *window = root->window();
    QStringList covered;
    const auto check = [&](const QWidget *control, QRect rect, const QString &what) {
        const QRect part = visiblePart(control, rect);
        if (part.isEmpty())
            return; // scrolled out of sight: a user scrolls before tapping
        QWidget *hit = window->childAt(part.center());
        if (hit != control && !control->isAncestorOf(hit))
            covered.append(what + QStringLiteral(" under ") + describe(hit));
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled())
            continue;
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                    check(tabs, tabs->tabRect(i),
                          QStringLiteral("tab '%1' of %2").arg(tabs->tabText(i), describe(tabs)));
        } else if (isPressable(w)) {
            check(w, w->rect(), describe(w));
        }
    }
    return covered;
}

// Where Tab, pressed through the window, stops from the current focus until it comes round, written as
// above, for each stop that is no control in sight: a bare container, a widget scrolled or laid out of view,
// or one covered by something else (a page behind a dialog).
inline QStringList unseenTabStops(QWidget *window, int mostPresses = 120)
{
    QStringList unseen;
    QList<QWidget *> stops;
    for (int i = 0; i < mostPresses; ++i) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QWidget *stop = QApplication::focusWidget();
        if (!stop || stops.contains(stop))
            break;
        stops.append(stop);
        const QRect part = visiblePart(stop, stop->rect());
        QWidget *hit = part.isEmpty() ? nullptr : window->childAt(part.center());
        // Item views, tab bars and the controls that ring their own current item (the product grid) are stops
        // whose keys move within them.
        if (!isPressable(stop) && !qobject_cast<QAbstractItemView *>(stop) && !qobject_cast<QTabBar *>(stop) &&
            !drawsOwnFocus(stop))
            unseen.append(describe(stop) + QStringLiteral(": no control"));
        else if (!stop->isVisible() || part.isEmpty())
            unseen.append(describe(stop) + QStringLiteral(": out of sight"));
        else if (hit != stop && !stop->isAncestorOf(hit))
            unseen.append(describe(stop) + QStringLiteral(" under ") + describe(hit));
    }
    return unseen;
}

} // namespace tamrik::test
