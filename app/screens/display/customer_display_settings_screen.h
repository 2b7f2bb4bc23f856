#pragma once
// The page on which the cashier sets up the customer display: on or off, open, close or preview it, its
// look, texts, content switches, logo, promo slides and monitor. Every edit goes to the display controller
// at once (an open display and the preview follow it); only "حفظ" stores the settings, then the page
// closes. Arabic only in both languages. Pushed by the selling screen's header.
#include "customer_display/customer_display_settings.h"
#include "engine/display_service.h"
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamrik {

class CustomerDisplayController;
class ImagePicker;

class CustomerDisplaySettingsScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kSwatches[] = {0xFFF97316, 0xFF2563EB, 0xFF16A34A, 0xFF7C3AED,
                                           0xFF0EA5A4, 0xFFDC2626, 0xFFDB2777, 0xFF1F2937};

    // picker: where pictures come from; the open-file dialog when none is given.
    explicit CustomerDisplaySettingsScreen(PosScope scope, std::shared_ptr<ImagePicker> picker = {},
                                           QWidget *parent = nullptr);

    const CustomerDisplaySettings &settings() const { return _s; }

    // The page's actions, as its buttons run them.
    QCoro::Task<void> _save();
    QCoro::Task<void> _openOnSecondScreen();
    QCoro::Task<void> _closeWindow();
    QCoro::Task<void> _pickLogo();
    QCoro::Task<void> _editPromo(std::optional<int> index);
    void _openPreview();

    // "شاشة 2 — 1920×1080": the display at index i (from 0) by its logical size.
    static QString displayItemText(int index, const DisplayInfo &display);

private:
    void _apply(CustomerDisplaySettings settings);
    QCoro::Task<void> _loadDisplays();
    void build();
    void refresh();
    void rebuildPromoTiles();
    void rebuildMonitors();
    QWidget *_promoTile(int index, const PromoSlide &slide);
    void run(QCoro::Task<void> (CustomerDisplaySettingsScreen::*action)());

    QPointer<CustomerDisplayController> _controller;
    std::shared_ptr<ImagePicker> _picker;
    CustomerDisplaySettings _s;
    QList<DisplayInfo> _displays;

    QCheckBox *_enabled = nullptr;
    QList<QAbstractButton *> _swatchButtons;
    QButtonGroup *_themes = nullptr;
    QButtonGroup *_shapes = nullptr;
    QLineEdit *_welcome = nullptr;
    QLineEdit *_promo = nullptr;
    QCheckBox *_showLogo = nullptr;
    QCheckBox *_showTax = nullptr;
    QCheckBox *_showQr = nullptr;
    QLabel *_logoPreview = nullptr;
    QPushButton *_logoButton = nullptr;
    QPushButton *_logoRemove = nullptr;
    QLabel *_logoNote = nullptr;
    QVBoxLayout *_promoTiles = nullptr;
    QWidget *_monitorSection = nullptr;
    QComboBox *_monitor = nullptr;
};

} // namespace tamrik
