#pragma once
// A window over a controller on the test back office, for the cashier dialogs and tabs: the dialogs open
// in it, toasts land on its overlay, and the texts are English unless a test picks Arabic.
#include "components/window_overlay.h"
#include "core/clock.h"
#include "core/detached_task.h"
#include "screens/cashier/pos_scope.h"
#include "support/pos_controller_fixture.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace tamrik::test {

class CashierWindowTest : public PosControllerTest
{
protected:
    std::unique_ptr<LanguageScope> language = std::make_unique<LanguageScope>(QStringLiteral("en"));
    std::unique_ptr<QWidget> window;
    QWidget *host = nullptr;

    void SetUp() override
    {
        PosControllerTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        host = new QWidget(window.get());
        host->setGeometry(0, 0, 1100, 760);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset(); // closes any dialog still open, so the tasks awaiting it end
        PosControllerTest::TearDown();
    }

    PosScope scope() { return PosScope{pos.get(), nullptr, nullptr, nullptr, nullptr}; }

    // The process-wide texts in another language for the rest of the case; the one of before comes back after.
    void useLanguage(const QString &code)
    {
        language.reset(); // the scope of now restores first, or the one made next would keep its language
        language = std::make_unique<LanguageScope>(code);
    }

    QList<QDialog *> dialogs() { return WindowOverlay::of(window.get())->openDialogs(); }
    template <typename T = QWidget> T *named(const QString &name) { return window->findChild<T *>(name); }

    QStringList toasts()
    {
        QStringList texts;
        for (QWidget *t : window->findChildren<QWidget *>(QStringLiteral("appToast")))
            texts.append(t->findChild<QLabel *>(QStringLiteral("appToastText"))->text());
        return texts;
    }

    // Replaces the text as a cashier would: select all, then key events carrying each character.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            typeText(field, text);
    }

    // Key events that carry each character as their text, Arabic-Indic digits included.
    static void typeText(QWidget *target, const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
};

} // namespace tamrik::test
