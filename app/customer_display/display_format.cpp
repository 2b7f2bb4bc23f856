#include "customer_display/display_view_detail.h"

#include "core/fonts.h"
#include "core/money.h"
#include "printing/receipt_format.h"

#include <QTextBoundaryFinder>

namespace tamrik::display_view {

namespace {

const QString kBlankInitial = QStringLiteral("•");

// The first count user-perceived characters of the trimmed text; "•" when blank.
QString firstClusters(const QString &text, int count)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return kBlankInitial;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return trimmed.left(end);
}

} // namespace

QString _money(double value)
{
    return formatMoneyPlain(value);
}

QString amountText(double value)
{
    return moneyPlainText(value, false); // the display is Arabic
}

QString _qtyLabel(double qty)
{
    return receiptQty(qty);
}

QString _ratePct(double rate)
{
    return receiptVatRate(rate);
}

QString _initial(const QString &name)
{
    return firstClusters(name, 2);
}

QString storeInitial(const QString &storeName)
{
    return firstClusters(storeName, 1);
}

QFont displayFont(double pixelSize, int weight)
{
    // Cairo's Latin digits all share one advance, so amounts line up without a "tnum" switch.
    QFont font{QString(kAppFontFamily)};
    // Point sizes at Qt's logical 96 DPI keep the fractional pixel sizes (12.5, 15.5) exact.
    font.setPointSizeF(pixelSize * 0.75);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace tamrik::display_view
