/*
 * Builds the sale details page for tests and gives them the steps to drive it. SetUp prepares the
 * sign-in and the stack; open then makes a scope from the fixture's current fields, pushes a page
 * and waits for its load, and leave pops it and waits until it is destroyed. Anything the page
 * takes from the scope must therefore be set before open.
 */
#pragma once
// The sale details page on a page stack in the cashier window, with a recording URL opener and PDF service
// in its scope and a signed-in cashier.
#include "components/page_stack.h"
#include "components/receipt_view.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/cashier/cashier_window_fixture.h"
#include "support/auth_state_probe.h"
#include "support/fake_pdf_printing.h"
#include "support/fake_url_opener.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik::test {

class SaleDetailsPageTest : public CashierWindowTest
{
protected:
    PageStack *stack = nullptr;
    FakeUrlOpener opener;
    FakePdfPrinting pdfPrinting;
    std::unique_ptr<HeldAuth> auth;
    // Null unless a derived fixture sets it; pageScope passes on the value it has when the page is
    // opened.
    PrinterManager *printers = nullptr;
    // Turns null when the page is destroyed, which is how leave knows that it has gone.
    QPointer<SaleDetailsScreen> page;

    void SetUp() override
    {
        // The base goes first, since api, tokens and host are used below.
        CashierWindowTest::SetUp();
        auth = std::make_unique<HeldAuth>(*api, tokens);
        auth->hold(HeldAuth::user(QStringLiteral("cashier")));
        stack = new PageStack(new QWidget, host);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        stack->show();
    }

    PosScope pageScope()
    {
        PosScope s = scope();
        s.auth = &auth->state;
        s.printers = printers;
        s.urlOpener = &opener;
        s.pdfPrinting = &pdfPrinting;
        return s;
    }

    void open(const QString &id = QStringLiteral("s1"), const QString &number = QStringLiteral("INV-1"))
    {
        page = new SaleDetailsScreen(pageScope(), id, number);
        stack->push(page);
        // A failed load ends the wait as well. The null check covers a page destroyed while
        // waiting. A fatal failure here ends only this helper, not the calling test.
        ASSERT_TRUE(waitUntil([&] { return page && !page->loading(); }, kSlowMachineMs));
    }
    void leave()
    {
        stack->pop(page);
        ASSERT_TRUE(waitUntil([&] { return page.isNull(); }, kSlowMachineMs));
    }
    void tap(const QString &button)
    {
        // Finds the button by object name, not by label, so it works in either language. A click
        // on a disabled button does nothing.
        auto *b = page->findChild<QPushButton *>(button);
        ASSERT_NE(b, nullptr) << button.toStdString();
        b->click();
    }
    // The download button shows its work: disabled, its spinner turning and "Preparing…" instead of its label.
    bool downloadShowsWork() const
    {
        auto *button = page->findChild<QPushButton *>(QStringLiteral("saleDownload"));
        auto *spinner = page->findChild<QWidget *>(QStringLiteral("saleDownloadSpinner"));
        return button && spinner && !button->isEnabled() && spinner->isVisible() &&
               button->text() == QStringLiteral("Preparing…");
    }
    bool downloadIsIdle() const
    {
        auto *button = page->findChild<QPushButton *>(QStringLiteral("saleDownload"));
        auto *spinner = page->findChild<QWidget *>(QStringLiteral("saleDownloadSpinner"));
        return button && spinner && button->isEnabled() && !spinner->isVisible() &&
               button->text() == QStringLiteral("Download invoice");
    }
    ReceiptDialog *receiptDialog()
    {
        for (QDialog *d : dialogs())
            if (auto *r = qobject_cast<ReceiptDialog *>(d))
                return r;
        return nullptr;
    }
};

} // namespace tamrik::test
