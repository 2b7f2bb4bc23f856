#pragma once
// One screen of the customer display, shown for one phase. It lives while the phase stays and takes every
// new snapshot of that phase; a change of phase replaces it with a fresh one.
#include "customer_display/display_view_detail.h"

#include <QWidget>

namespace tamrik {

class DisplayScreen : public QWidget
{
public:
    using QWidget::QWidget;
    virtual void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette) = 0;
};

} // namespace tamrik
