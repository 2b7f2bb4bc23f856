#pragma once
// Keys as a keyboard or a scanner sends them: to the window, which hands them to the focused widget.
#include "support/wait.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace tamrik::test {

// Each character as the key event that carries it, so Arabic-Indic digits arrive as a keyboard sends them.
inline void typeIntoWindow(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A barcode scanner: each character gapMs after the one before (xdotool type --delay 8), then Enter, with the
// event loop running between them, so answers that arrive meanwhile are handled between the keys.
inline void scanIntoWindow(QWidget *window, const QString &code, int gapMs = 8)
{
    for (const QChar c : code) {
        QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        spinFor(gapMs);
    }
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    spinFor(gapMs);
}

// A key held down: the press, the keyboard's repeats, the release.
inline void holdKey(QWidget *window, Qt::Key key, int repeats, const QString &text = QStringLiteral("\r"))
{
    QWindow *handle = window->windowHandle();
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, text, false);
    for (int i = 0; i < repeats; ++i)
        qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, text, true);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier, text, false);
}

} // namespace tamrik::test
