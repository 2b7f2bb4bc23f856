#pragma once
// The selling screen's header row: the ticket chips and the new-ticket button, then the tab pills, the
// sync and failed-sales chips, the buttons that lead to the rest of the system, the shift button and the
// log-out button. It shows what the screen hands it in setState and reports taps as signals; it scrolls
// sideways when it does not fit.
#include "screens/cashier/pos_tab.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <optional>

class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace tamrik {

class LocaleController;
class StatusChip;
class TicketChip;

// A text longer than 12 characters: its first 12 and "…"; a shorter one whole.
QString shortText(const QString &text);

struct PosHeaderState {
    int ticketCount = 1;
    int currentIndex = 0;
    PosTab tab = PosTab::products;
    std::optional<QString> customerName; // of the current ticket
    bool online = true;
    int pendingCount = 0;
    int failedCount = 0;
    bool shiftOpen = false;
    bool wide = true;
    bool operator==(const PosHeaderState &) const = default;
};

class PosHeader : public QScrollArea
{
    Q_OBJECT
public:
    // locale: the language switch's controller; without one the header has no language switch.
    explicit PosHeader(LocaleController *locale, QWidget *parent = nullptr);

    void setState(const PosHeaderState &state);
    const PosHeaderState &state() const { return _state; }

signals:
    void ticketSelected(int index);
    void ticketCloseRequested(int index);
    void newTicketRequested();
    void tabChosen(tamrik::PosTab tab);
    void syncRequested();
    void failedSalesRequested();
    void menuRequested();
    void shiftsRequested();
    void salesRequested();
    void printerSettingsRequested();
    void customerDisplayRequested();
    void openShiftRequested();
    void closeShiftRequested();
    void logoutRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *iconButton(const char *objectName, int icon, QRgb color);
    void rebuildChips();
    void relabel();
    // The close marks of the ticket chips, in the current language.
    void nameChipCloses();
    void fitShiftButton(const QString &openText, const QString &closeText);
    void fitHeight();
    QString text(const QString &english, const QString &arabic) const;

    PosHeaderState _state;
    bool _chipsBuilt = false;
    QWidget *_content;
    QHBoxLayout *_row;
    QHBoxLayout *_ticketRow;
    QList<QPointer<TicketChip>> _chips;
    QToolButton *_newTicket;
    QPushButton *_tabProducts;
    QPushButton *_tabCustomer;
    QPushButton *_tabInvoices;
    StatusChip *_syncChip;
    StatusChip *_failedChip;
    QToolButton *_menu;
    QToolButton *_shifts;
    QToolButton *_sales;
    QToolButton *_printer;
    QToolButton *_display;
    QPushButton *_shiftButton;
    QToolButton *_logout;
    QWidget *_spacer;
    QWidget *_trail;
};

} // namespace tamrik
