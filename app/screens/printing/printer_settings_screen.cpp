/*
 * Lets the cashier edit the receipt and kitchen printer settings, try them and save them. Handlers
 * write each choice into the working values _s and _k and then call _rebuild, which throws the
 * whole body away and draws it again from those values and from the loading flags. The address
 * fields are the exception: they outlive each body, and their text reaches _s and _k only through
 * _syncControllers, which saving and both tests call first. The Bluetooth and printing work runs
 * in detached coroutines, which check a QPointer after waiting, because the page may be closed in
 * the meantime.
 */
#include "screens/printing/printer_settings_screen.h"

#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/page_stack.h"
#include "components/page_title_bar.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "core/clock.h"
#include "core/detached_task.h"
#include "core/digit_formatters.h"
#include "core/failure_text.h"
#include "engine/pdf_printing.h"
#include "printing/a4_printer.h"
#include "printing/printer_manager.h"
#include "services/zatca.h"
#include "theme/app_theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace tamrik {

namespace {

// The log area for every task this screen starts detached, so loading devices and picking a
// printer are reported under it too, not just the test prints.
const QString kTestArea = QStringLiteral("[PRINT test]");

// Border width, radius and padding match the other style, so a button keeps its size when the
// choice moves to it.
const char kChosenSegment[] = "QPushButton { background: #F97316; color: white; border: 1px solid #F97316;"
                              " border-radius: 10px; padding: 8px; font-weight: bold; }";
// The same weight as the chosen one: a choice never reads lighter than the others.
const char kOtherSegment[] = "QPushButton { background: white; color: #111827; border: 1px solid #D1D5DB;"
                             " border-radius: 10px; padding: 8px; font-weight: bold; }";
const char kHintStyle[] = "color: #6B7280; font-size: 12px;";

// One button of a choice row. The caller works out chosen from the current settings, no icon means
// a text-only button, and choose runs on each click, even on the button already chosen.
struct Segment {
    QString name;
    QString label;
    std::optional<AppIcon> icon;
    bool chosen;
    std::function<void()> choose;
};

// A row of buttons of which one is the chosen value.
void addSegments(QVBoxLayout *column, QWidget *parent, const QList<Segment> &segments)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    for (const Segment &segment : segments) {
        auto *button = new QPushButton(segment.label, parent);
        button->setObjectName(segment.name);
        // A click toggles a checkable button by itself, so clicking the chosen one would uncheck
        // it. The handlers passed in rebuild the body, which draws the check from the settings
        // again.
        button->setCheckable(true);
        button->setChecked(segment.chosen);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QLatin1String(segment.chosen ? kChosenSegment : kOtherSegment));
        if (segment.icon)
            button->setIcon(appIcon(*segment.icon, segment.chosen ? Qt::white : QColor(0xFF111827), 20));
        // The parent is the connection's context, so the handler is dropped together with the body
        // that the button belongs to.
        QObject::connect(button, &QPushButton::clicked, parent, segment.choose);
        row->addWidget(button, 1);
    }
    column->addLayout(row);
}

QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QLatin1String(kHintStyle));
    return label;
}

// A radio line with its hint below it.
QRadioButton *addRadioLine(QVBoxLayout *column, QWidget *parent, const QString &name, const QString &label,
                           const QString &hint, bool chosen)
{
    auto *radio = new QRadioButton(label, parent);
    radio->setObjectName(name);
    // Qt makes radio buttons under one parent exclude each other. The receipt printer, paired
    // device and kitchen printer lists all share the body as parent, so a check in one list would
    // otherwise clear the check in another. Which line is checked comes from the settings alone.
    radio->setAutoExclusive(false);
    radio->setChecked(chosen);
    // As wide as its text, so a tap anywhere on it counts.
    column->addWidget(radio, 0, Qt::AlignLeft);
    if (!hint.isEmpty()) {
        QLabel *line = hintLabel(hint, parent);
        line->setObjectName(name + QStringLiteral("Hint"));
        line->setContentsMargins(24, 0, 24, 0);
        column->addWidget(line);
    }
    return radio;
}

// Makes a field for an address or a port. It reads left to right even when the page is in Arabic,
// and its text is kept to ASCII digits because the number parsing in portOf accepts no others.
QLineEdit *digitField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(Qt::ImhPreferNumbers);
    attachFormatter(field, std::make_shared<AsciiDigitsFormatter>());
    return field;
}

// Reads the port and falls back to the default when the text is not a whole number: " 9101 " gives
// 9101, while an empty field or "91a" gives kDefaultPort. The cashier gets no message about the
// fallback.
int portOf(const QLineEdit *field)
{
    bool ok = false;
    const int port = field->text().trimmed().toInt(&ok);
    return ok ? port : PrinterSettingsScreen::kDefaultPort;
}

} // namespace

// Needs a scope with a printer manager, since the initial settings are read from it before
// anything else is built. The four fields are created once, as children of the screen, and are
// lent to each body that shows them.
PrinterSettingsScreen::PrinterSettingsScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _s(scope.printers->settings()), _k(scope.printers->kitchenConfig()),
      _host(digitField(this, QStringLiteral("hostField"))), _port(digitField(this, QStringLiteral("portField"))),
      _kHost(digitField(this, QStringLiteral("kitchenHostField"))),
      _kPort(digitField(this, QStringLiteral("kitchenPortField")))
{
    setObjectName(QStringLiteral("printerSettingsScreen"));
    _host->setText(_s.host);
    _port->setText(QString::number(_s.port));
    _kHost->setText(_k.host);
    _kPort->setText(QString::number(_k.port));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The title is left empty here because _rebuild sets it in the current language.
    _titleBar = new PageTitleBar(this, QString(), this);
    AppTheme::markTitleBar(_titleBar);
    column->addWidget(_titleBar);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printerSettingsScroll"));
    // The holder follows the width of the viewport, which lets the hints wrap instead of making
    // the page scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _bodyHolder = new QWidget(scroll);
    auto *centre = new QHBoxLayout(_bodyHolder);
    centre->setContentsMargins(16, 16, 16, 24);
    scroll->setWidget(_bodyHolder);
    column->addWidget(scroll, 1);
    // Must come after the title bar, the holder and its layout exist, since _rebuild uses all
    // three, and before the tasks below, which call _rebuild themselves.
    _rebuild();

    // A saved Bluetooth choice needs its device list at once. chooseBackend does the same when the
    // cashier changes the choice later.
    if (_s.backend == PrinterBackend::bluetooth)
        startDetached(_loadBtDevices(), kTestArea);
    if (_s.backend == PrinterBackend::bluetoothLe)
        startDetached(_scanBle(), kTestArea);
    // Runs whatever the saved backend is, because its answer decides whether the terminal choice
    // is offered in both the receipt and the kitchen list.
    startDetached(_detectTerminalPrinter(), kTestArea);
}

QString PrinterSettingsScreen::text(const QString &english, const QString &arabic) const
{
    return uiText(this, english, arabic);
}

// Labels get their text when they are made, so a change of language needs a new body. The values
// in _s and _k and the text in the fields carry over.
void PrinterSettingsScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _rebuild();
    QWidget::changeEvent(event);
}

void PrinterSettingsScreen::_toast(const QString &message, bool error)
{
    showAppToast(this, message, error);
}

// Lists the choices for the receipt printer. The terminal appears only once it has been detected,
// and bluetoothLe is not among the lines, although its scan section is still drawn when the
// settings hold that backend.
QList<PrinterBackend> PrinterSettingsScreen::_visibleBackends() const
{
    QList<PrinterBackend> backends{PrinterBackend::system, PrinterBackend::network, PrinterBackend::bluetooth};
    if (_terminalDetected)
        backends.append(PrinterBackend::terminal);
    return backends;
}

QString PrinterSettingsScreen::_backendHint(PrinterBackend backend) const
{
    switch (backend) {
    case PrinterBackend::system:
        return text(QStringLiteral("The system default printer (Windows) — otherwise the invoice shows on screen"),
                    QStringLiteral("الطابعة الافتراضية للنظام (ويندوز) — وإلا تظهر الفاتورة على الشاشة"));
    case PrinterBackend::network:
        return text(QStringLiteral("A network printer over IP (port 9100) — works on all devices"),
                    QStringLiteral("طابعة على الشبكة عبر IP (منفذ 9100) — تعمل على كل الأجهزة"));
    case PrinterBackend::bluetooth:
        // This device has no Bluetooth printing: the line says so instead of its usual hint.
        return text(QStringLiteral("Not supported on this device"), QStringLiteral("غير مدعومة على هذا الجهاز"));
    case PrinterBackend::bluetoothLe:
        return text(QStringLiteral("A portable Bluetooth (BLE) printer — works on iPhone/iPad too"),
                    QStringLiteral("طابعة بلوتوث محمولة (BLE) — تعمل على آيفون/آيباد أيضاً"));
    case PrinterBackend::terminal:
        return text(QStringLiteral("The built-in thermal printer of POS terminals"),
                    QStringLiteral("الطابعة الحرارية الداخلية لأجهزة نقاط البيع"));
    }
    // Reached only by a value that none of the cases handles.
    return QString();
}

// Copies all four fields into the working values, including those whose section is hidden at the
// moment. Typing alone changes neither _s nor _k, so without this call a save or a test would use
// the old address.
void PrinterSettingsScreen::_syncControllers()
{
    _s.host = _host->text().trimmed();
    _s.port = portOf(_port);
    _k.host = _kHost->text().trimmed();
    _k.port = portOf(_kPort);
}

// Draws the body anew from the current state. It runs after each choice and around each background
// task, so anything shown must be held in a member: state kept only in a widget of the body is
// lost here.
void PrinterSettingsScreen::_rebuild()
{
    _titleBar->setTitle(text(QStringLiteral("Printer settings"), QStringLiteral("إعدادات الطابعة")));
    // The text fields outlive the body they sit in, so what was typed stays.
    for (QLineEdit *field : {_host, _port, _kHost, _kPort}) {
        // The fields must leave the old body before it is deleted, or they would be destroyed with
        // it and the pointers would dangle.
        field->hide();
        field->setParent(this);
    }
    if (_body) {
        _body->hide();
        // Deleted later, not at once, because a rebuild is often started by a click on a button
        // inside this very body, and that button is still sending its signal.
        _body->deleteLater();
    }
    _body = new QWidget(_bodyHolder);
    _body->setObjectName(QStringLiteral("printerSettingsBody"));
    _body->setMaximumWidth(kMaxBodyWidth);
    auto *column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    addFormatSection(column);
    // The A4 format shows just the invoice type and the A4 printer. The thermal format shows the
    // port, the paper and the kitchen printer. Hidden values stay in _s and _k and are saved all
    // the same.
    if (_s.format == PrintFormat::a4)
        addA4Section(column);
    if (_s.format == PrintFormat::thermal)
        addThermalSection(column);
    if (_s.format != PrintFormat::a4)
        addKitchenSection(column);
    column->addSpacing(16);
    addButton(column, QStringLiteral("testPrintButton"),
              text(QStringLiteral("Print a test receipt"), QStringLiteral("طباعة فاتورة تجريبية")), _printing, false,
              &PrinterSettingsScreen::_testPrint);
    addButton(column, QStringLiteral("saveButton"), text(QStringLiteral("Save"), QStringLiteral("حفظ")), false, true,
              &PrinterSettingsScreen::_save);
    column->addStretch(1);
    // Centred between stretches, not by alignment: an aligned body is measured at the holder's width but laid
    // out narrower, so its wrapped hints got the height of fewer lines and were cut under the baseline.
    auto *centre = static_cast<QHBoxLayout *>(_bodyHolder->layout());
    // Empties the layout of the previous body and stretches. Deleting a layout item does not
    // delete its widget, which deleteLater above takes care of.
    while (QLayoutItem *item = centre->takeAt(0))
        delete item;
    centre->addStretch(1);
    // A stretch this large against 1 on each side gives the body nearly all the width until it
    // reaches its maximum. Beyond that, the two equal stretches share what is left and keep it in
    // the middle.
    centre->addWidget(_body, kMaxBodyWidth);
    centre->addStretch(1);
    _body->show();
}

void PrinterSettingsScreen::addSection(QVBoxLayout *column, const QString &title)
{
    auto *label = new QLabel(title, _body);
    label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; margin-top: 8px;"));
    column->addWidget(label);
}

// Adds a full-width button that starts one of the screen's coroutines, passed as a member pointer.
// While busy it is disabled and shows a spinner, so the same job cannot be started twice from it;
// the caller's flag must be followed by a rebuild to take effect.
void PrinterSettingsScreen::addButton(QVBoxLayout *column, const QString &name, const QString &label, bool busy,
                                      bool filled, QCoro::Task<void> (PrinterSettingsScreen::*run)())
{
    auto *row = new QHBoxLayout;
    auto *button =
        new QPushButton(busy ? text(QStringLiteral("Printing…"), QStringLiteral("جارٍ الطباعة…")) : label, _body);
    button->setObjectName(name);
    button->setEnabled(!busy);
    button->setCursor(Qt::PointingHandCursor);
    if (filled)
        AppTheme::markFilled(button);
    else
        AppTheme::markOutlined(button);
    connect(button, &QPushButton::clicked, this, [this, run] { startDetached((this->*run)(), kTestArea); });
    row->addWidget(button, 1);
    if (busy)
        row->addWidget(new Spinner(AppTheme::kPrimary, 20, _body));
    column->addLayout(row);
}

void PrinterSettingsScreen::addFormatSection(QVBoxLayout *column)
{
    addSection(column, text(QStringLiteral("Print type"), QStringLiteral("نوع الطباعة")));
    // Builds one handler per format: the inner lambda keeps its own copy of the format, so it
    // stays valid after this method has returned. The rebuild is needed because the format decides
    // which sections exist.
    auto choose = [this](PrintFormat format) {
        return [this, format] {
            _s.format = format;
            _rebuild();
        };
    };
    addSegments(column, _body,
                {{QStringLiteral("format_thermal"), label(PrintFormat::thermal), AppIcon::Receipt,
                  _s.format == PrintFormat::thermal, choose(PrintFormat::thermal)},
                 {QStringLiteral("format_a4"), label(PrintFormat::a4), AppIcon::Clipboard, _s.format == PrintFormat::a4,
                  choose(PrintFormat::a4)}});
}

void PrinterSettingsScreen::addA4Section(QVBoxLayout *column)
{
    addSection(column, text(QStringLiteral("A4 invoice type"), QStringLiteral("نوع فاتورة A4")));
    // The same pattern as for the print type. The rebuild moves the highlight to the chosen
    // button.
    auto choose = [this](A4Format format) {
        return [this, format] {
            _s.a4Format = format;
            _rebuild();
        };
    };
    addSegments(column, _body,
                {{QStringLiteral("a4_simplified"), label(A4Format::simplified), std::nullopt,
                  _s.a4Format == A4Format::simplified, choose(A4Format::simplified)},
                 {QStringLiteral("a4_normal"), label(A4Format::normal), std::nullopt, _s.a4Format == A4Format::normal,
                  choose(A4Format::normal)}});
    QLabel *note = hintLabel(
        text(QStringLiteral("A full A4 invoice is printed on the system default printer (the print dialog appears). "
                            "Suitable for full-size official invoices instead of the thermal receipt."),
             QStringLiteral("تُطبع فاتورة A4 كاملة على الطابعة الافتراضية للنظام (تظهر نافذة الطباعة). "
                            "مناسبة للفواتير الرسمية بحجم كامل بدل الإيصال الحراري.")),
        _body);
    note->setObjectName(QStringLiteral("a4Note"));
    column->addWidget(note);

    // The A4 printer card is Arabic in both languages.
    auto *card = new QFrame(_body);
    card->setObjectName(QStringLiteral("a4PrinterCard"));
    AppTheme::markCard(card);
    auto *cardColumn = new QVBoxLayout(card);
    auto *titleRow = new QHBoxLayout;
    // An empty name stands for the default printer, and the title says so. The same test below
    // decides whether there is a name to remove.
    auto *title = new QLabel(_s.a4PrinterName.isEmpty() ? QStringLiteral("طابعة A4 (طباعة صامتة): الافتراضية")
                                                        : QStringLiteral("طابعة A4: ") + _s.a4PrinterName,
                             card);
    title->setObjectName(QStringLiteral("a4PrinterTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    titleRow->addWidget(title, 1);
    if (!_s.a4PrinterName.isEmpty()) {
        auto *clear = new QToolButton(card);
        clear->setObjectName(QStringLiteral("a4PrinterClear"));
        clear->setIcon(appIcon(AppIcon::Close, AppTheme::kText, 18));
        clear->setAutoRaise(true);
        clear->setToolTip(text(QStringLiteral("Remove"), QStringLiteral("إزالة")));
        // Clearing the name goes back to the default printer. The rebuild also removes this
        // button, as nothing is left to clear.
        connect(clear, &QToolButton::clicked, this, [this] {
            _s.a4PrinterName.clear();
            _rebuild();
        });
        titleRow->addWidget(clear);
    }
    auto *pick = new QPushButton(QStringLiteral("اختيار"), card);
    pick->setObjectName(QStringLiteral("a4PrinterPick"));
    AppTheme::markOutlined(pick);
    connect(pick, &QPushButton::clicked, this, [this] { startDetached(_pickA4Printer(), kTestArea); });
    titleRow->addWidget(pick);
    cardColumn->addLayout(titleRow);
    cardColumn->addWidget(
        hintLabel(QStringLiteral("اختر طابعة مثبّتة (USB / IP / بلوتوث) لطباعة A4 صامتة بلا حوار. اتركها فارغة "
                                 "لاستخدام الطابعة الافتراضية أو حوار الطباعة."),
                  card));
    column->addWidget(card);
}

// The choice is drawn first, then the search for devices starts. Those tasks rebuild the body
// again when their loading flag changes and when their results arrive.
void PrinterSettingsScreen::chooseBackend(PrinterBackend backend)
{
    _s.backend = backend;
    _rebuild();
    if (backend == PrinterBackend::bluetooth)
        startDetached(_loadBtDevices(), kTestArea);
    if (backend == PrinterBackend::bluetoothLe)
        startDetached(_scanBle(), kTestArea);
}

void PrinterSettingsScreen::addThermalSection(QVBoxLayout *column)
{
    addSection(column, text(QStringLiteral("Thermal printer port"), QStringLiteral("منفذ الطابعة الحرارية")));
    for (PrinterBackend backend : _visibleBackends()) {
        QRadioButton *radio = addRadioLine(column, _body, QStringLiteral("backend_") + nameOf(backend), label(backend),
                                           _backendHint(backend), _s.backend == backend);
        // No Bluetooth here: the line shows, and cannot be chosen.
        radio->setEnabled(backend != PrinterBackend::bluetooth);
        connect(radio, &QRadioButton::clicked, this, [this, backend] { chooseBackend(backend); });
    }

    if (_s.backend == PrinterBackend::network) {
        addSection(column, text(QStringLiteral("Network printer address"), QStringLiteral("عنوان الطابعة على الشبكة")));
        addAddressFields(column, _host, _port, QStringLiteral("192.168.1.50"));
        column->addWidget(hintLabel(text(QStringLiteral("Most network printers use port 9100"),
                                         QStringLiteral("أغلب الطابعات الشبكية تستخدم المنفذ 9100")),
                                    _body));
    }
    if (_s.backend == PrinterBackend::bluetooth) {
        auto *row = new QHBoxLayout;
        auto *heading = new QLabel(text(QStringLiteral("Paired devices"), QStringLiteral("الأجهزة المقترنة")), _body);
        heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        row->addWidget(heading, 1);
        // The spinner and the disabled refresh button follow the same flag, so a second load
        // cannot be started from here while one is running.
        if (_btLoading)
            row->addWidget(new Spinner(AppTheme::kPrimary, 18, _body));
        auto *refresh = new QToolButton(_body);
        refresh->setObjectName(QStringLiteral("btRefresh"));
        refresh->setIcon(appIcon(AppIcon::Refresh, AppTheme::kText, 18));
        refresh->setToolTip(text(QStringLiteral("Refresh"), QStringLiteral("تحديث")));
        refresh->setEnabled(!_btLoading);
        connect(refresh, &QToolButton::clicked, this, [this] { startDetached(_loadBtDevices(), kTestArea); });
        row->addWidget(refresh);
        column->addLayout(row);
        // An empty list means "none" only after loading has ended. Before that it merely means
        // that no answer has come yet.
        if (_btDevices.isEmpty() && !_btLoading) {
            QLabel *none =
                hintLabel(text(QStringLiteral("No paired devices — pair the printer from Bluetooth settings"),
                               QStringLiteral("لا توجد أجهزة مقترنة — اقرن الطابعة من إعدادات البلوتوث")),
                          _body);
            none->setObjectName(QStringLiteral("btNone"));
            column->addWidget(none);
        }
        // Devices are told apart by address, since a name may be empty. A device without a name
        // shows its address both as the label and as the hint.
        for (const BtDevice &device : _btDevices) {
            QRadioButton *radio = addRadioLine(column, _body, QStringLiteral("bt_") + device.address,
                                               device.name.isEmpty() ? device.address : device.name, device.address,
                                               device.address == _s.btAddress);
            // The device is captured by value: a later load replaces _btDevices, and a reference
            // into the old list would no longer be valid.
            connect(radio, &QRadioButton::clicked, this, [this, device] {
                _s.btAddress = device.address;
                _s.btName = device.name;
                _rebuild();
            });
        }
    }
    if (_s.backend == PrinterBackend::bluetoothLe) {
        auto *row = new QHBoxLayout;
        auto *heading = new QLabel(text(QStringLiteral("Scan for printers"), QStringLiteral("بحث عن طابعات")), _body);
        heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        row->addWidget(heading, 1);
        if (_scanning)
            row->addWidget(new Spinner(AppTheme::kPrimary, 18, _body));
        auto *scan = new QToolButton(_body);
        scan->setObjectName(QStringLiteral("bleScan"));
        scan->setIcon(appIcon(AppIcon::Refresh, AppTheme::kText, 18));
        scan->setToolTip(text(QStringLiteral("Refresh"), QStringLiteral("تحديث")));
        scan->setEnabled(!_scanning);
        connect(scan, &QToolButton::clicked, this, [this] { startDetached(_scanBle(), kTestArea); });
        row->addWidget(scan);
        column->addLayout(row);
        column->addWidget(hintLabel(text(QStringLiteral("Turn the printer on, then tap scan — no prior pairing needed"),
                                         QStringLiteral("شغّل الطابعة ثم اضغط بحث — لا حاجة لإقرانها مسبقاً")),
                                    _body));
        // While scanning, the page says so instead of claiming that nothing was found. Results of
        // an earlier scan stay listed below until the new ones replace them.
        if (_scanning)
            column->addWidget(
                hintLabel(text(QStringLiteral("Scanning for devices…"), QStringLiteral("جارِ البحث عن أجهزة…")), _body));
        else if (_bleResults.isEmpty())
            column->addWidget(
                hintLabel(text(QStringLiteral("No devices found — make sure the printer is on and nearby"),
                               QStringLiteral("لم يُعثر على أجهزة — تأكد أن الطابعة مشغّلة وقريبة")),
                          _body));
        // Tells whether the scan found the saved printer. With a saved id A and results B and C it
        // is false, so A gets a line of its own; with A and B found, A is already in the list
        // below.
        const bool savedListed = std::any_of(_bleResults.cbegin(), _bleResults.cend(),
                                             [this](const BleDevice &d) { return d.id == _s.bleId; });
        // Keeps the saved printer visible when it is switched off or out of reach. Its line is
        // checked but disabled, and an empty id means that none is saved.
        if (!_s.bleId.isEmpty() && !savedListed) {
            QRadioButton *saved = addRadioLine(column, _body, QStringLiteral("bleSaved"),
                                               _s.bleName.isEmpty() ? _s.bleId : _s.bleName, _s.bleId, true);
            saved->setEnabled(false);
        }
        for (const BleDevice &device : _bleResults)
            addRadioLine(column, _body, QStringLiteral("ble_") + device.id,
                         device.name.isEmpty() ? device.id : device.name, device.id, device.id == _s.bleId);
    }

    addSection(column, text(QStringLiteral("Paper width"), QStringLiteral("عرض الورق")));
    // Writes to the receipt printer's width only. The kitchen section has its own version, which
    // writes to _k.
    auto width = [this](PaperWidth paper) {
        return [this, paper] {
            _s.paperWidth = paper;
            _rebuild();
        };
    };
    addSegments(column, _body,
                {{QStringLiteral("width_mm58"), label(PaperWidth::mm58), std::nullopt,
                  _s.paperWidth == PaperWidth::mm58, width(PaperWidth::mm58)},
                 {QStringLiteral("width_mm80"), label(PaperWidth::mm80), std::nullopt,
                  _s.paperWidth == PaperWidth::mm80, width(PaperWidth::mm80)}});

    auto *drawer = new QCheckBox(
        text(QStringLiteral("Open cash drawer on sale"), QStringLiteral("فتح درج النقود عند البيع")), _body);
    drawer->setObjectName(QStringLiteral("drawerSwitch"));
    drawer->setChecked(_s.openDrawer);
    // No rebuild is needed, because nothing else on the page depends on this value. It is
    // connected after setChecked, so drawing the saved state does not trigger it.
    connect(drawer, &QCheckBox::toggled, this, [this](bool on) { _s.openDrawer = on; });
    column->addWidget(drawer, 0, Qt::AlignLeft);
    column->addWidget(hintLabel(text(QStringLiteral("Sends the drawer-open command with the invoice"),
                                     QStringLiteral("يرسل أمر فتح الدرج مع الفاتورة")),
                                _body));
}

// Puts one of the two lasting pairs of fields into the current body. A widget sits in one layout
// at a time, so each pair may be added only once per body: the receipt section uses _host and
// _port, the kitchen section _kHost and _kPort.
void PrinterSettingsScreen::addAddressFields(QVBoxLayout *column, QLineEdit *host, QLineEdit *port,
                                             const QString &hostHint)
{
    auto *row = new QHBoxLayout;
    // Each label is its field's buddy: a screen reader names the field by it.
    auto *hostColumn = new QVBoxLayout;
    auto *hostLabel = new QLabel(text(QStringLiteral("IP address"), QStringLiteral("عنوان IP")), _body);
    hostLabel->setBuddy(host);
    hostColumn->addWidget(hostLabel);
    host->setPlaceholderText(hostHint);
    hostColumn->addWidget(host);
    auto *portColumn = new QVBoxLayout;
    auto *portLabel = new QLabel(text(QStringLiteral("Port"), QStringLiteral("المنفذ")), _body);
    portLabel->setBuddy(port);
    portColumn->addWidget(portLabel);
    portColumn->addWidget(port);
    row->addLayout(hostColumn, 3);
    row->addLayout(portColumn, 1);
    host->setParent(_body);
    port->setParent(_body);
    // A widget is hidden when its parent changes, and _rebuild hid the fields as well, so they
    // must be shown again explicitly.
    host->show();
    port->show();
    column->addLayout(row);
}

// Draws the second printer, which has its own backend, address and paper width in _k. It appears
// only with the thermal format.
void PrinterSettingsScreen::addKitchenSection(QVBoxLayout *column)
{
    // The kitchen printer's own texts are Arabic in both languages.
    addSection(column, QStringLiteral("طابعة تجهيز الطلبات (المطبخ/الباريستا)"));
    auto *enabled = new QCheckBox(QStringLiteral("تفعيل طباعة تجهيز الطلبات"), _body);
    enabled->setObjectName(QStringLiteral("kitchenSwitch"));
    enabled->setChecked(_k.enabled);
    // Rebuilds, unlike the drawer box, because the rest of this section exists only while the
    // switch is on.
    connect(enabled, &QCheckBox::clicked, this, [this](bool on) {
        _k.enabled = on;
        _rebuild();
    });
    column->addWidget(enabled, 0, Qt::AlignLeft);
    column->addWidget(
        hintLabel(QStringLiteral("يطبع تذكرة تجهيز (أصناف وكميات وملاحظات، بلا أسعار) على طابعة ثانية عند "
                                 "كل عملية بيع — لتجهيز الطلب في المطبخ/الباريستا. مناسب لمن لا يستخدم "
                                 "شاشة المطبخ."),
                  _body));
    // Switched off, the section ends here. The other kitchen values stay in _k and return when it
    // is switched on again.
    if (!_k.enabled)
        return;
    // The kitchen printer can be a network one or, once detected, the terminal's own. The
    // Bluetooth backends are not offered for it.
    QList<PrinterBackend> backends{PrinterBackend::network};
    if (_terminalDetected)
        backends.append(PrinterBackend::terminal);
    for (PrinterBackend backend : backends) {
        QRadioButton *radio = addRadioLine(column, _body, QStringLiteral("kitchenBackend_") + nameOf(backend),
                                           label(backend), QString(), _k.backend == backend);
        connect(radio, &QRadioButton::clicked, this, [this, backend] {
            _k.backend = backend;
            _rebuild();
        });
    }
    // The terminal needs no address, so the fields appear for the network choice alone.
    if (_k.backend == PrinterBackend::network)
        addAddressFields(column, _kHost, _kPort, QStringLiteral("192.168.1.60"));
    auto width = [this](PaperWidth paper) {
        return [this, paper] {
            _k.paperWidth = paper;
            _rebuild();
        };
    };
    addSegments(column, _body,
                {{QStringLiteral("kitchenWidth_mm58"), label(PaperWidth::mm58), std::nullopt,
                  _k.paperWidth == PaperWidth::mm58, width(PaperWidth::mm58)},
                 {QStringLiteral("kitchenWidth_mm80"), label(PaperWidth::mm80), std::nullopt,
                  _k.paperWidth == PaperWidth::mm80, width(PaperWidth::mm80)}});
    // Has its own busy flag, so a kitchen test leaves the receipt test button usable.
    addButton(column, QStringLiteral("kitchenTestButton"), QStringLiteral("طباعة تذكرة تجريبية"), _kitchenPrinting,
              false, &PrinterSettingsScreen::_testKitchen);
}

// Builds a made-up receipt without touching any sale. The caller passes the time, so the receipt
// and its QR code carry the same moment.
ReceiptData PrinterSettingsScreen::_sampleReceipt(bool english, const QDateTime &now)
{
    auto pick = [english](const QString &en, const QString &ar) { return english ? en : ar; };
    ReceiptData r;
    r.storeName = pick(QStringLiteral("Tamrik — test invoice"), QStringLiteral("تمريك — فاتورة تجريبية"));
    r.taxNumber = QStringLiteral("300000000000003");
    r.invoiceNumber = QStringLiteral("TEST-0001");
    r.createdAt = now;
    // The amounts agree with each other: 2 × 12 = 24 and 1 × 2 = 2 make the subtotal of 26, 15% of
    // that is 3.9, and the total is 29.9. Changing a line means changing the sums below as well.
    r.lines = {{pick(QStringLiteral("Saudi coffee"), QStringLiteral("قهوة سعودي")), 2, 12, 24,
                pick(QStringLiteral("Medium · light sugar"), QStringLiteral("وسط · سكر خفيف")), 0},
               {pick(QStringLiteral("Water"), QStringLiteral("ماء")), 1, 2, 2, QString(), 0}};
    r.subtotalGross = 26;
    r.discount = 0;
    r.vatAmount = 3.9;
    r.vatRate = 15;
    r.taxEnabled = true;
    r.total = 29.9;
    r.paid = 0;
    r.paymentLabel = pick(QStringLiteral("Cash"), QStringLiteral("نقدي"));
    r.unsynced = false;
    r.isKitchen = false;
    // Must follow the store name and tax number, which it reads from r. The total and the tax are
    // repeated as literals, so they have to be changed together with the fields above.
    r.zatcaQr = buildPhase1Qr(r.storeName, now, r.taxNumber, 29.9, 3.9);
    r.stampX = 0.83;
    r.stampY = 0.78;
    r.stampScale = 1;
    return r;
}

// Derives the ticket from the sample receipt, so both tests show the same items. It starts from an
// empty ReceiptData and takes over only what a ticket needs, leaving out the totals and the QR
// code.
ReceiptData PrinterSettingsScreen::_sampleKitchen(bool english, const QDateTime &now)
{
    const ReceiptData sample = _sampleReceipt(english, now);
    ReceiptData k;
    k.storeName = sample.storeName;
    k.invoiceNumber = sample.invoiceNumber;
    k.createdAt = now;
    k.taxNumber = QString();
    k.lines = sample.lines;
    // The lines are copied whole and then lose their prices. Names, quantities and notes stay, as
    // they are what the kitchen works from.
    for (ReceiptLine &line : k.lines) {
        line.unitPrice = 0;
        line.lineTotal = 0;
    }
    k.vatRate = 15;
    k.taxEnabled = false;
    k.paymentLabel = QString();
    k.isKitchen = true;
    k.orderTypeLabel = QStringLiteral("محلي");
    k.tableLabel = QStringLiteral("5");
    return k;
}

// Hands both sets of values to the manager, then closes the page. On a failure the page stays open
// with the entries kept, so the cashier can try again.
QCoro::Task<void> PrinterSettingsScreen::_save()
{
    _syncControllers();
    // Everything needed during the wait is held in locals, which live in the coroutine's frame.
    // The screen and its members may be gone before the two updates finish.
    const PrinterSettings settings = _s;
    const SecondaryPrinterConfig kitchen = _k;
    PrinterManager *printers = _scope.printers;
    QPointer<PrinterSettingsScreen> self(this);
    std::exception_ptr failure;
    try {
        // The receipt printer goes first. If it throws, the kitchen update is not attempted; if
        // the second throws, the first has already gone through.
        co_await printers->update(settings);
        co_await printers->updateKitchen(kitchen);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The new settings may already be in use: the cashier must hear that they were not kept.
        logDetachedFailure(kUncaughtPrefix, failure);
        // The log line above is written in any case, but the message needs a screen that still
        // exists.
        if (self)
            _toast(failureText(failure), true);
        co_return;
    }
    if (!self)
        co_return;
    _toast(text(QStringLiteral("Printer settings saved"), QStringLiteral("تم حفظ إعدادات الطابعة")));
    // Comes last because the pop may end this screen, and nothing here uses it afterwards. Without
    // a stack the page simply stays open.
    if (PageStack *stack = PageStack::of(this))
        stack->pop(this);
}

// Prints with the values on the page, saved or not, so the cashier can try an address before
// keeping it.
QCoro::Task<void> PrinterSettingsScreen::_testPrint()
{
    // Has to come before the copy into settings below, or an address just typed would not be
    // tested.
    _syncControllers();
    _printing = true;
    _rebuild();
    const PrinterSettings settings = _s;
    // The sample follows the language of the page, not that of earlier receipts.
    const ReceiptData sample = _sampleReceipt(uiIsEnglish(this), Clock::system().now());
    PrinterManager *printers = _scope.printers;
    QPointer<PrinterSettingsScreen> self(this);
    const bool printed = co_await printers->printSampleWith(settings, sample);
    // Checked before any member is touched: if the page was closed during the print, there is no
    // flag to reset and nowhere to show the result.
    if (!self)
        co_return;
    // Cleared before the rebuild, which then draws the button enabled and without its spinner.
    _printing = false;
    _rebuild();
    if (printed)
        _toast(text(QStringLiteral("Test receipt sent to the printer ✓"),
                    QStringLiteral("أُرسلت الفاتورة التجريبية للطابعة ✓")));
    // The flag tells of the latest A4 render in the process, which a thermal test did not make.
    else if (settings.format == PrintFormat::a4 && A4Printer::needsTemplate)
        _toast(text(QStringLiteral("The print template needs one online sync before A4 invoices can be printed"),
                    QStringLiteral("يلزم مزامنة قالب الطباعة عبر الإنترنت مرة واحدة قبل طباعة فاتورة A4")),
               true);
    else
        _toast(text(QStringLiteral("Couldn't reach the printer — check the settings and connection"),
                    QStringLiteral("تعذّر الوصول للطابعة — تحقّق من الإعدادات والاتصال")),
               true);
}

// Follows the same steps as _testPrint, with the kitchen values and a ticket without prices. It
// has just one failure message, since the A4 template plays no part here.
QCoro::Task<void> PrinterSettingsScreen::_testKitchen()
{
    _syncControllers();
    _kitchenPrinting = true;
    _rebuild();
    const SecondaryPrinterConfig config = _k;
    const ReceiptData ticket = _sampleKitchen(uiIsEnglish(this), Clock::system().now());
    PrinterManager *printers = _scope.printers;
    QPointer<PrinterSettingsScreen> self(this);
    const bool printed = co_await printers->printKitchenSampleWith(config, ticket);
    if (!self)
        co_return;
    _kitchenPrinting = false;
    _rebuild();
    if (printed)
        _toast(text(QStringLiteral("Test receipt sent to the printer ✓"),
                    QStringLiteral("أُرسلت الفاتورة التجريبية للطابعة ✓")));
    else
        _toast(text(QStringLiteral("Couldn't reach the printer — check the settings and connection"),
                    QStringLiteral("تعذّر الوصول للطابعة — تحقّق من الإعدادات والاتصال")),
               true);
}

// Lets the cashier choose an installed printer. Three outcomes are kept apart: a failure shows a
// message, a chosen printer is stored in the working values, and an empty choice leaves the
// current name as it is.
QCoro::Task<void> PrinterSettingsScreen::_pickA4Printer()
{
    QPointer<PrinterSettingsScreen> self(this);
    PdfPrinting *printing = _scope.pdfPrinting;
    std::optional<InstalledPrinter> chosen;
    // Starts as failed when the scope has no PDF printing, so that case and an exception from the
    // picker end in the same message.
    bool failed = !printing;
    if (printing) {
        try {
            chosen = co_await printing->pickPrinter();
        } catch (...) {
            failed = true;
        }
    }
    if (!self)
        co_return;
    if (failed) {
        _toast(QStringLiteral("تعذّر فتح قائمة الطابعات"), true);
        co_return;
    }
    if (chosen) {
        // Changes only the working value. The name is kept for good when the page is saved.
        _s.a4PrinterName = chosen->name;
        _rebuild();
    }
}

// Reads the paired devices when Bluetooth is enabled. Otherwise the empty list replaces the old
// one, and the page shows the "none" hint.
QCoro::Task<void> PrinterSettingsScreen::_loadBtDevices()
{
    QPointer<PrinterSettingsScreen> self(this);
    // Set and drawn before the first wait, so the spinner also covers the check whether Bluetooth
    // is enabled.
    _btLoading = true;
    _rebuild();
    QList<BtDevice> devices;
    const bool available = co_await BleThermalPrinter::enabled();
    if (available)
        devices = co_await BluetoothPrinter::pairedDevices();
    if (!self)
        co_return;
    // The results go into the member only after the check above. The list and the flag change
    // together before the rebuild, so no body shows a finished load with the old devices.
    _btDevices = devices;
    _btLoading = false;
    _rebuild();
}

// Unlike the paired devices, the scan turns its flag on only after Bluetooth is known to be
// enabled. When it is not, the method leaves without drawing anything and earlier results stay.
QCoro::Task<void> PrinterSettingsScreen::_scanBle()
{
    QPointer<PrinterSettingsScreen> self(this);
    const bool available = co_await BleThermalPrinter::enabled();
    // Both waits in this method are followed by a check of self, because the page can be closed
    // during either one.
    if (!self || !available)
        co_return;
    _scanning = true;
    _rebuild();
    const QList<BleDevice> results = co_await BleThermalPrinter::scan();
    if (!self)
        co_return;
    _bleResults = results;
    _scanning = false;
    _rebuild();
}

// Looks once, when the page is made, and stores the answer that _visibleBackends and the kitchen
// section read.
QCoro::Task<void> PrinterSettingsScreen::_detectTerminalPrinter()
{
    QPointer<PrinterSettingsScreen> self(this);
    const bool detected = co_await BleThermalPrinter::enabled();
    if (!self)
        co_return;
    // Rebuilds only when the answer differs from what is already drawn, which spares the page a
    // needless redraw right after opening.
    if (detected != _terminalDetected) {
        _terminalDetected = detected;
        _rebuild();
    }
}

} // namespace tamrik
