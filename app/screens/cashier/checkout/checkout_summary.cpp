/*
 * Lays out the checkout figures as a fixed column of named rows. The constructor makes each row
 * once through addRow(), which files its widgets under the row's name; showFigures() then
 * refreshes them through set(), so the names in both places must match. A row that does not apply
 * is hidden, not removed, so the figures can change often without the layout being rebuilt.
 */
#include "screens/cashier/checkout/checkout_summary.h"

#include "components/ui_text.h"
#include "core/money.h"
#include "screens/cashier/checkout/checkout_figures.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {
constexpr char kText[] = "#111827";
constexpr char kOrange[] = "#F97316";
constexpr char kGreen[] = "#16A34A";
constexpr char kAmber[] = "#D97706";
} // namespace

// The rows start with empty labels; showFigures() has to run before the summary says anything.
CheckoutSummary::CheckoutSummary(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("checkoutSummary"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const char *name : {"subtotal", "discount", "tax"})
        column->addWidget(addRow(QLatin1String(name), QLatin1String(kText)).box);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    column->addWidget(divider);
    Row total = addRow(QStringLiteral("total"), QLatin1String(kOrange), true);
    // The selector limits the tint and the rounding to the box itself; bare declarations would
    // pass on to the labels inside it.
    total.box->setStyleSheet(QStringLiteral("#sumRow_total { background: #FFF7ED; border-radius: 10px; }"));
    // Replaces the narrow margins from addRow(), so the text keeps clear of the tinted edge.
    total.box->layout()->setContentsMargins(12, 10, 12, 10);
    column->addWidget(total.box);

    column->addWidget(addRow(QStringLiteral("wallet"), QLatin1String(kOrange)).box);
    column->addWidget(addRow(QStringLiteral("paid"), QLatin1String(kText)).box);
    column->addWidget(addRow(QStringLiteral("change"), QLatin1String(kGreen)).box);
    column->addWidget(addRow(QStringLiteral("remaining"), QLatin1String(kAmber)).box);
}

// Makes the row's widgets but does not place them: the caller adds the box to the column. The
// returned Row and the one kept in _rows are copies of the same pointers; the summary owns the box
// and the box owns the labels.
CheckoutSummary::Row CheckoutSummary::addRow(const QString &name, const QString &colour, bool large)
{
    Row row;
    row.box = new QWidget(this);
    row.box->setObjectName(QStringLiteral("sumRow_") + name);
    auto *line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 2, 0, 2);
    row.label = new QLabel(row.box);
    row.value = new QLabel(row.box);
    row.value->setObjectName(QStringLiteral("sumValue_") + name);
    row.value->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    const QString size =
        large ? QStringLiteral("font-size: 22px; font-weight: 800;") : QStringLiteral("font-size: 14px;");
    row.label->setStyleSheet(QStringLiteral("color: %1; %2")
                                 .arg(colour, large ? QStringLiteral("font-size: 16px; font-weight: 700;") : size));
    // The size part comes last on purpose: for a large row it carries its own font-weight, and the
    // later 800 overrides the 600 before it.
    row.value->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; %2").arg(colour, size));
    line->addWidget(row.label, 1);
    line->addWidget(row.value);
    _rows.insert(name, row);
    return row;
}

// The name must be one given to addRow(). For an unknown name operator[] would insert a row of
// null pointers, and the next line would use one. A hidden row keeps its old texts, which are
// replaced before it is shown again.
void CheckoutSummary::set(const QString &name, bool shown, const QString &label, const QString &value)
{
    const Row &row = _rows[name];
    row.box->setVisible(shown);
    if (!shown)
        return;
    row.label->setText(label);
    row.value->setText(value);
}

// Discount and wallet share are passed negated, so they read as deductions from the figures above
// them.
void CheckoutSummary::showFigures(const CheckoutFigures &f)
{
    const CheckoutAmounts &a = f.amounts;
    const bool english = uiIsEnglish(this);
    // Rounded, not cut, so a rate held as 14.9999 shows as 15; "Tax (%1%)" then becomes "Tax
    // (15%)".
    const QString rate = QString::number(qint64(std::round(f.taxRate)));
    set(QStringLiteral("subtotal"), true, uiText(this, QStringLiteral("Subtotal"), QStringLiteral("المجموع")),
        moneyText(f.subtotal, english));
    set(QStringLiteral("discount"), f.hasDiscount(), uiText(this, QStringLiteral("Discount"), QStringLiteral("الخصم")),
        moneyText(-f.discount, english));
    set(QStringLiteral("tax"), true,
        uiText(this, QStringLiteral("Tax (%1%)"), QStringLiteral("الضريبة (%1%)")).arg(rate),
        moneyText(f.tax, english));
    set(QStringLiteral("total"), true, uiText(this, QStringLiteral("Total"), QStringLiteral("الإجمالي")),
        moneyText(a.total, english));
    set(QStringLiteral("wallet"), f.hasWallet(),
        uiText(this, QStringLiteral("Deduct from membership balance"), QStringLiteral("خصم من رصيد العضوية")),
        moneyText(-a.covered, english));
    set(QStringLiteral("paid"), true, uiText(this, QStringLiteral("Paid"), QStringLiteral("المدفوع")),
        moneyText(a.paid, english));
    set(QStringLiteral("change"), a.hasChange(),
        uiText(this, QStringLiteral("Change due"), QStringLiteral("الباقي للعميل")), moneyText(a.change, english));
    set(QStringLiteral("remaining"), a.hasRemaining(),
        uiText(this, QStringLiteral("Remaining (credit)"), QStringLiteral("المتبقي (آجل)")),
        moneyText(a.remaining, english));
}

} // namespace tamrik
