#pragma once
// The selling screen's invoices tab: today's sales (the service's and those still queued here), newest
// first, at most twelve, each opening the sale's details. It loads once, on first show; only reload()
// (the "Invoices" pill) loads again, so a sale made meanwhile shows only after that.
#include "models/sale.h"
#include "screens/cashier/pos_scope.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tamrik {

class Spinner;

class InvoicesTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 12;

    explicit InvoicesTab(PosScope scope, QWidget *parent = nullptr);

    // Starts a new load of today's sales; the tab shows the spinner until it completes.
    void reload();
    // Loads when no load was ever started; nothing otherwise.
    void ensureLoaded();
    bool loading() const { return _loading; }

    // Opens the details of one sale as a page above the selling screen.
    void _openSale(const Sale &sale);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QString t(const char16_t *english, const char16_t *arabic) const;
    bool english() const;

    PosScope _scope;
    bool _started = false;
    bool _loading = false;
    int _generation = 0;
    std::optional<QList<Sale>> _sales;

    Spinner *_spinner = nullptr;
    QLabel *_empty = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_rows = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;

    friend struct InvoicesLoad;
};

} // namespace tamrik
