#pragma once
// The on-screen receipt: opened by the checkout page right after a sale (change due, "New sale") and by
// the sale details for a reprint (view mode, "Close"). It reads only the ReceiptData and three values of
// its caller; it prints nothing and changes nothing. Its parts carry object names for tests.
#include "printing/receipt_data.h"

#include <QCoroTask>
#include <QDialog>

namespace tamrik {

class AppLocalizations;

class ReceiptDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 360;

    // texts: the language to show; none reads the process-wide language.
    ReceiptDialog(ReceiptData data, double change, bool printed, bool reprint, const AppLocalizations *texts = nullptr,
                  QWidget *parent = nullptr);

    // Opens the dialog modal inside context's window (with open(), never exec()) and completes when it
    // has closed, or when the window went away first.
    static QCoro::Task<> show(QWidget *context, ReceiptData data, double change, bool printed, bool reprint);

    const ReceiptData &data() const { return _data; }
    double change() const { return _change; }
    bool printed() const { return _printed; }
    bool reprint() const { return _reprint; }

private:
    ReceiptData _data;
    double _change;
    bool _printed;
    bool _reprint;
};

} // namespace tamrik
