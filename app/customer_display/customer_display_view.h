#pragma once
// What the customer sees: one snapshot drawn as a full screen, right to left in Cairo, by the screen of
// its phase. The display window and the settings page's preview both show one. A screen lives while the
// phase stays; another phase starts a fresh one.
#include "customer_display/display_snapshot.h"
#include "customer_display/display_view_detail.h"

#include <QWidget>

namespace tamrik {

class DisplayScreen;

class CustomerDisplayView : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerDisplayView(const DisplaySnapshot &snapshot = {}, QWidget *parent = nullptr);

    void setSnapshot(const DisplaySnapshot &snapshot);
    const DisplaySnapshot &snapshot() const { return _snapshot; }
    const display_view::Palette &palette() const { return _palette; }
    DisplayScreen *screen() const { return _screen; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DisplaySnapshot _snapshot;
    display_view::Palette _palette;
    DisplayScreen *_screen = nullptr;
    std::optional<DisplayPhase> _phase;
};

} // namespace tamrik
