#pragma once
// One ticket of the kitchen display: a band with the order's number, branch, type and wait, the items
// with their notes, and the button of the next kitchen step. It shows what it is given and decides nothing.
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QPushButton;

namespace tamrik {

class KdsItemList;
class Spinner;

struct KdsTicketItem {
    QString quantity;
    QString name;
    QString notes; // empty: no notes line
    bool operator==(const KdsTicketItem &) const = default;
};

struct KdsTicketView {
    QString id;
    QString title;               // "#<invoiceNumber>"
    std::optional<QString> chip; // the branch, only when the orders span several branches
    QString typeText;            // order type, then " · Table <t>" for a table
    QString waitText;            // "<m>m" / "<m>د"
    QColor accent;
    QList<KdsTicketItem> items;
    QString buttonLabel;
    bool canStep = true; // false for an order without an id
};

class KdsTicket : public QFrame
{
    Q_OBJECT
public:
    KdsTicket(const KdsTicketView &view, std::function<void()> onStep, QWidget *parent = nullptr);

    // Shows another state of the same order in place: a poll changes few tickets, and mostly only their wait.
    void setView(const KdsTicketView &view, std::function<void()> onStep);
    const KdsTicketView &view() const { return _view; }
    // While busy the button is disabled and shows a spinner instead of its label.
    void setBusy(bool busy);
    QPushButton *button() const { return _button; }
    // The grid gives a ticket its cell: a hint from its layout would measure the button's label for every
    // ticket on every pass of the grid.
    QSize sizeHint() const override { return {}; }
    QSize minimumSizeHint() const override { return {}; }

    // Tickets side by side start their items on one line: every ticket that parent holds takes the band of
    // the one shown that needs the most lines at its width. A ticket with a parent leaves its band to this;
    // whoever places the tickets calls it once they have all moved, came or went, or changed.
    static void shareBands(QWidget *parent);
    // The looks of a ticket's parts that a style sheet gives, set once on the widget that holds the tickets:
    // a sheet of its own on a part of each of thousands of tickets is parsed and matched for each.
    static QString styleSheet();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the band's texts stand at the ticket's width: on one line or two, and how wide each is drawn.
    struct BandLayout {
        int lines = 1;
        int titleWidth = 0;
        int chipWidth = 0;
        int typeWidth = 0;
        int endWidth = 0; // the clock and the wait, with the gaps before them
        int chipLine = 0;
        int typeLine = 0;
    };
    BandLayout bandLayout() const;
    // The lines its own band needs at its width; 0 before it was given a size, which no grid gives it.
    int ownBandLines() const;
    int bandHeight() const;
    // Moves the items below a band that changed its number of lines.
    void fitBand(int lines);
    // Its own band changed: alone it fits it; beside others it waits for shareBands.
    void followBand();
    void paintBand(QPainter &p) const;

    KdsTicketView _view; // its accent is invalid before the first view
    std::function<void()> _onStep;
    bool _busy = false;
    int _bandLines = 1; // at least the band's own, as shareBands gave
    // ownBandLines at the width it was measured at: a grid shares its bands after every pass, and most
    // passes change no ticket's width.
    mutable int _ownLines = 0;
    mutable int _measuredWidth = -1;
    QFont _titleFont;
    QFont _chipFont;
    QFont _bandFont;
    QPixmap _clock;
    KdsItemList *_items;
    QPushButton *_button;
    Spinner *_spinner = nullptr;
};

} // namespace tamrik
