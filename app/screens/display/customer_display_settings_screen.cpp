/*
 * Builds the customer display's settings page around one working copy of the settings, `_s`, taken
 * from the controller when the page opens. A control's handler copies `_s`, changes one field and
 * hands the copy to `_apply`, which stores it, redraws the controls and passes it to the
 * controller, so the display follows edits before they are saved. Only `_save` writes the settings
 * to storage. `build` has to run before `refresh`, which touches the widgets it creates, and the
 * list of monitors arrives later from a coroutine. Coroutines hold a QPointer to the page and test
 * it before they show a toast or apply a result.
 */
#include "screens/display/customer_display_settings_screen.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/page_stack.h"
#include "components/page_title_bar.h"
#include "core/detached_task.h"
#include "core/failure_text.h"
#include "customer_display/customer_display_controller.h"
#include "customer_display/customer_display_view.h"
#include "customer_display/customer_display_window_manager.h"
#include "engine/log.h"
#include "screens/display/display_image_files.h"
#include "screens/display/promo_editor_dialog.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[CustomerDisplay]");
// Serves twice: as the placeholder of the welcome field, and as the text `_save` stores when that
// field is blank.
const QString kDefaultWelcome = QStringLiteral("أهلاً وسهلاً");
const QColor kGrey(0x6B, 0x72, 0x80);
const QColor kDanger(0xDC, 0x26, 0x26);
// The check mark's inset and pixel size in `paintEvent` are worked out against this 40, so a new
// size needs a look there too.
constexpr int kSwatchSize = 40;
constexpr int kLogoBox = 64;
constexpr int kThumb = 52;

// One accent colour: a 40 px circle, a white check mark and a thick dark ring when it is the chosen one.
class SwatchButton : public QAbstractButton
{
public:
    // The cast keeps the low 32 bits of the 64-bit value, read as alpha, red, green, blue:
    // 0xFF102030 gives an opaque colour with red 0x10.
    SwatchButton(qint64 argb, QWidget *parent) : QAbstractButton(parent), _colour(QColor::fromRgba(QRgb(argb)))
    {
        // The swatches share no button group, so a click flips only the clicked one. The screen's
        // `refresh` then sets every swatch from the stored colour, which also turns the chosen one
        // back on when it is clicked again.
        setCheckable(true);
        setFixedSize(kSwatchSize, kSwatchSize);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        const double ring = chosen ? 3 : 1;
        painter.setPen(QPen(chosen ? QColor(0x1F, 0x24, 0x30) : QColor(0xE5, 0xE7, 0xEB), ring));
        painter.setBrush(_colour);
        // A pen is centred on the outline, so half its width would fall outside the widget. With a
        // ring of 3 the rectangle shrinks by 1.5 on each side to 37 px, and the stroke brings the
        // circle back to exactly 40.
        painter.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        // Drawn after the circle so that it lies on top. An inset of 10 on each side leaves 20 px
        // of the 40, the same as the `kSwatchSize - 20` asked of the icon.
        if (chosen)
            painter.drawPixmap(rect().adjusted(10, 10, -10, -10),
                               appIconPixmap(AppIcon::Check, Qt::white, kSwatchSize - 20, devicePixelRatioF()));
    }

private:
    QColor _colour;
};

// The heading goes into the page above the frame, not inside it, so hiding the frame alone would
// leave the heading behind. The frame comes back with an empty column for the caller to fill.
QFrame *card(QVBoxLayout *page, const QString &heading = {})
{
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading);
        title->setStyleSheet(QStringLiteral("color: #6B7280; font-weight: 600;"));
        page->addWidget(title);
    }
    auto *frame = new QFrame;
    AppTheme::markCard(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    page->addWidget(frame);
    return frame;
}

QVBoxLayout *columnOf(QFrame *frame)
{
    // The unchecked cast holds only for frames made by `card`, which gives each one a QVBoxLayout.
    return static_cast<QVBoxLayout *>(frame->layout());
}

QLabel *boldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *greyNote(const QString &text)
{
    auto *note = new QLabel(text);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #6B7280;"));
    return note;
}

QPushButton *iconButton(const QString &name, const QString &text, AppIcon icon, const QColor &colour)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setIcon(appIcon(icon, colour, 20));
    return button;
}

// The ids are enum values cast to int. They name the buttons (prefix plus id) and let `refresh`
// find the button for a stored value and the click handler turn the id back into the enum.
QButtonGroup *segmented(QVBoxLayout *column, QWidget *owner, const QString &name,
                        const QList<std::pair<QString, int>> &choices)
{
    auto *group = new QButtonGroup(owner);
    // Clicking the chosen button leaves it chosen, so once a choice is made there is always one.
    group->setExclusive(true);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    for (const auto &[text, id] : choices) {
        auto *button = new QPushButton(text);
        button->setObjectName(name + QString::number(id));
        button->setCheckable(true);
        AppTheme::markOutlined(button);
        group->addButton(button, id);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    return group;
}

constexpr int kPreviewCloseSize = 40;
constexpr int kPreviewCloseInset = 8; // from the top and left edges

// The full-window preview: the renderer of the controller's snapshot, rebuilt on its every change.
class CustomerDisplayPreviewScreen : public QWidget
{
public:
    // The controller must not be null here, since its snapshot is read at once; `_openPreview`
    // checks before it creates the page.
    explicit CustomerDisplayPreviewScreen(CustomerDisplayController *controller) : _controller(controller)
    {
        setObjectName(QStringLiteral("CustomerDisplayPreviewScreen"));
        // Without this the black window colour set in the palette below would not be painted
        // behind the view and in the band above it.
        setAutoFillBackground(true);
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
        _view = new CustomerDisplayView(controller->snapshot(), this);
        auto *layout = new QVBoxLayout(this);
        // The view starts below the close button, whose black band covers nothing the display shows.
        layout->setContentsMargins(0, kPreviewCloseInset * 2 + kPreviewCloseSize, 0, 0);
        layout->addWidget(_view);
        // The snapshot is fetched anew on each change, so the preview also shows edits on the
        // settings page that are not saved yet.
        _connection = connect(controller, &ChangeNotifier::changed, this, [this] {
            if (_controller)
                _view->setSnapshot(_controller->snapshot());
        });
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("previewClose"));
        close->setIcon(appIcon(AppIcon::Close, Qt::white, 22));
        close->setFixedSize(kPreviewCloseSize, kPreviewCloseSize);
        close->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,128); border-radius: %1px; }")
                                 .arg(kPreviewCloseSize / 2));
        setToolTipName(close, QStringLiteral("إغلاق المعاينة"));
        close->move(kPreviewCloseInset, kPreviewCloseInset);
        // The button is a plain child outside the layout, so it keeps its fixed place at the left
        // edge; raising it keeps it above the view.
        close->raise();
        connect(close, &QToolButton::clicked, this, [this] {
            if (PageStack *stack = PageStack::of(this))
                stack->pop(this);
        });
    }
    // Lets go of the controller with the page.
    ~CustomerDisplayPreviewScreen() override { disconnect(_connection); }

private:
    // Turns null by itself if the controller is destroyed while the preview is open, which the
    // change handler tests.
    QPointer<CustomerDisplayController> _controller;
    // Kept so that the destructor can end the connection while the members still exist; QObject's
    // own disconnecting would come only after they are gone.
    QMetaObject::Connection _connection;
    CustomerDisplayView *_view;
};

} // namespace

// A null picker selects the file dialog one. The picker is shared so that a coroutine waiting on a
// dialog can hold its own reference to it.
CustomerDisplaySettingsScreen::CustomerDisplaySettingsScreen(PosScope scope, std::shared_ptr<ImagePicker> picker,
                                                             QWidget *parent)
    : QWidget(parent), _controller(scope.display),
      _picker(picker ? std::move(picker) : std::make_shared<FileDialogImagePicker>())
{
    setObjectName(QStringLiteral("CustomerDisplaySettingsScreen"));
    setLayoutDirection(Qt::RightToLeft); // Arabic only, whatever the language
    setAutoFillBackground(true);
    // Without a controller `_s` keeps its default values and the page still works on them;
    // `_apply` then has nobody to pass them to.
    if (_controller)
        _s = _controller->settings();
    build();
    refresh();
    // Started last because its result calls `refresh` again. Until it arrives `_displays` is empty
    // and the monitor section stays hidden.
    startDetached([this] { return _loadDisplays(); }, kArea);
}

void CustomerDisplaySettingsScreen::build()
{
    auto *bar = new PageTitleBar(this, QStringLiteral("شاشة العميل"), this);
    auto *save =
        iconButton(QStringLiteral("displaySave"), QStringLiteral("حفظ"), AppIcon::Check, AppTheme::kTextButtonText);
    if (auto *barRow = qobject_cast<QHBoxLayout *>(bar->layout()))
        barRow->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] { run(&CustomerDisplaySettingsScreen::_save); });

    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(20, 16, 20, 24);
    page->setSpacing(10);

    // On or off, open, close, preview.
    QVBoxLayout *first = columnOf(card(page));
    _enabled = new QCheckBox(QStringLiteral("تفعيل شاشة العميل"));
    _enabled->setObjectName(QStringLiteral("displayEnabled"));
    QFont bold = _enabled->font();
    bold.setBold(true);
    _enabled->setFont(bold);
    first->addWidget(_enabled);
    first->addWidget(greyNote(QStringLiteral("تعرض للعميل طلبه لحظياً على الشاشة الثانية، ثم الدفع والشكر")));
    auto *windowRow = new QHBoxLayout;
    auto *open = iconButton(QStringLiteral("displayOpen"), QStringLiteral("فتح على الشاشة الثانية"), AppIcon::Monitor,
                            AppTheme::kOutlinedText);
    AppTheme::markOutlined(open);
    auto *close = iconButton(QStringLiteral("displayClose"), QStringLiteral("إغلاق"), AppIcon::Close, kDanger);
    AppTheme::markDanger(close);
    windowRow->addWidget(open, 1);
    windowRow->addWidget(close);
    first->addLayout(windowRow);
    auto *preview = iconButton(QStringLiteral("displayPreview"), QStringLiteral("معاينة داخل التطبيق"), AppIcon::Eye,
                               AppTheme::kOutlinedText);
    AppTheme::markOutlined(preview);
    first->addWidget(preview);
    // `toggled` also fires when code changes the box, which is why `refresh` blocks the box's
    // signals while it sets the state.
    connect(_enabled, &QCheckBox::toggled, this, [this](bool on) {
        CustomerDisplaySettings next = _s;
        next.enabled = on;
        _apply(next);
    });
    connect(open, &QPushButton::clicked, this, [this] { run(&CustomerDisplaySettingsScreen::_openOnSecondScreen); });
    connect(close, &QPushButton::clicked, this, [this] { run(&CustomerDisplaySettingsScreen::_closeWindow); });
    connect(preview, &QPushButton::clicked, this, &CustomerDisplaySettingsScreen::_openPreview);

    // Look.
    QVBoxLayout *look = columnOf(card(page, QStringLiteral("المظهر")));
    look->addWidget(boldLabel(QStringLiteral("لون التمييز")));
    auto *swatches = new QHBoxLayout;
    swatches->setSpacing(10);
    // The buttons are appended in the order of `kSwatches`; `refresh` pairs the two lists by
    // position, so that order must not diverge.
    for (const qint64 argb : kSwatches) {
        auto *swatch = new SwatchButton(argb, this);
        // Eight hex digits padded with zeros, in lower case: 0xFF102030 gives "swatchff102030".
        swatch->setObjectName(QStringLiteral("swatch%1").arg(quint32(argb), 8, 16, QLatin1Char('0')));
        _swatchButtons.append(swatch);
        swatches->addWidget(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, argb] {
            CustomerDisplaySettings next = _s;
            next.accentColorValue = argb;
            _apply(next);
        });
    }
    swatches->addStretch(1);
    look->addLayout(swatches);
    look->addWidget(boldLabel(QStringLiteral("سِمة الخلفية")));
    _themes = segmented(look, this, QStringLiteral("theme"),
                        {{QStringLiteral("فاتح"), int(DisplayTheme::light)},
                         {QStringLiteral("داكن"), int(DisplayTheme::dark)},
                         {QStringLiteral("ملوّن"), int(DisplayTheme::brand)}});
    look->addWidget(boldLabel(QStringLiteral("شكل الشعار")));
    _shapes = segmented(
        look, this, QStringLiteral("shape"),
        {{QStringLiteral("دائري"), int(LogoShape::circle)}, {QStringLiteral("مربّع بحواف"), int(LogoShape::rounded)}});
    // `idClicked` comes from a user's click and not from `setChecked`, so `refresh` can select a
    // button without starting another `_apply`.
    connect(_themes, &QButtonGroup::idClicked, this, [this](int id) {
        CustomerDisplaySettings next = _s;
        next.theme = DisplayTheme(id);
        _apply(next);
    });
    connect(_shapes, &QButtonGroup::idClicked, this, [this](int id) {
        CustomerDisplaySettings next = _s;
        next.logoShape = LogoShape(id);
        _apply(next);
    });

    // Welcome screen texts, trimmed on every change.
    QVBoxLayout *texts = columnOf(card(page, QStringLiteral("شاشة الترحيب")));
    texts->addWidget(new QLabel(QStringLiteral("عبارة الترحيب")));
    // The two text fields are filled here, before their signals are connected, and `refresh`
    // leaves them alone. Writing the trimmed text back would eat a space as it is typed: after
    // "Hello " the stored text is "Hello" while the field keeps the space for the next word.
    _welcome = new QLineEdit(_s.welcomeMessage);
    _welcome->setObjectName(QStringLiteral("displayWelcome"));
    _welcome->setPlaceholderText(kDefaultWelcome);
    texts->addWidget(_welcome);
    texts->addWidget(new QLabel(QStringLiteral("شريط ترويجي (اختياري)")));
    _promo = new QLineEdit(_s.promoText);
    _promo->setObjectName(QStringLiteral("displayPromo"));
    _promo->setPlaceholderText(QStringLiteral("جرّب قهوتنا المختصة"));
    texts->addWidget(_promo);
    // A blank field is passed on as an empty text while editing; the default replaces it only in
    // `_save`.
    connect(_welcome, &QLineEdit::textChanged, this, [this](const QString &text) {
        CustomerDisplaySettings next = _s;
        next.welcomeMessage = text.trimmed();
        _apply(next);
    });
    connect(_promo, &QLineEdit::textChanged, this, [this](const QString &text) {
        CustomerDisplaySettings next = _s;
        next.promoText = text.trimmed();
        _apply(next);
    });

    // What it shows.
    QVBoxLayout *shows = columnOf(card(page, QStringLiteral("المحتوى")));
    // Each row holds the address of the member that receives the new box, its object name, its
    // label and the settings field it controls, so one loop creates and connects all three.
    const QList<std::tuple<QCheckBox **, QString, QString, bool CustomerDisplaySettings::*>> switches{
        {&_showLogo, QStringLiteral("displayShowLogo"), QStringLiteral("عرض شعار المحل"),
         &CustomerDisplaySettings::showLogo},
        {&_showTax, QStringLiteral("displayShowTax"), QStringLiteral("عرض ضريبة القيمة المضافة"),
         &CustomerDisplaySettings::showTax},
        {&_showQr, QStringLiteral("displayShowQr"), QStringLiteral("عرض رمز الفاتورة (QR) بعد الدفع"),
         &CustomerDisplaySettings::showQr}};
    for (const auto &[box, name, text, field] : switches) {
        *box = new QCheckBox(text);
        (*box)->setObjectName(name);
        shows->addWidget(*box);
        // The field pointer is copied into the handler because the table is a local that is gone
        // by the time a box is toggled.
        connect(*box, &QCheckBox::toggled, this, [this, field = field](bool on) {
            CustomerDisplaySettings next = _s;
            next.*field = on;
            _apply(next);
        });
    }

    // The display's own logo.
    QVBoxLayout *logo = columnOf(card(page, QStringLiteral("شعار شاشة العميل")));
    logo->addWidget(greyNote(QStringLiteral("شعار خاص بشاشة العرض — مستقل عن شعار المنصة/الفواتير")));
    auto *logoRow = new QHBoxLayout;
    _logoPreview = new QLabel;
    _logoPreview->setObjectName(QStringLiteral("displayLogoPreview"));
    _logoPreview->setFixedSize(kLogoBox, kLogoBox);
    _logoPreview->setAlignment(Qt::AlignCenter);
    logoRow->addWidget(_logoPreview);
    auto *logoButtons = new QVBoxLayout;
    _logoButton = new QPushButton;
    _logoButton->setObjectName(QStringLiteral("displayLogoPick"));
    AppTheme::markOutlined(_logoButton);
    _logoRemove = iconButton(QStringLiteral("displayLogoRemove"), QStringLiteral("إزالة"), AppIcon::Delete, kDanger);
    _logoRemove->setStyleSheet(QStringLiteral("color: #DC2626;"));
    logoButtons->addWidget(_logoButton);
    logoButtons->addWidget(_logoRemove);
    logoRow->addLayout(logoButtons);
    logoRow->addStretch(1);
    logo->addLayout(logoRow);
    _logoNote = greyNote(QStringLiteral("بدون رفع: تُستخدم صورة شعار المنشأة من المنصة (إن وُجدت)"));
    _logoNote->setObjectName(QStringLiteral("displayLogoNote"));
    logo->addWidget(_logoNote);
    connect(_logoButton, &QPushButton::clicked, this, [this] { run(&CustomerDisplaySettingsScreen::_pickLogo); });
    connect(_logoRemove, &QPushButton::clicked, this, [this] {
        CustomerDisplaySettings next = _s;
        next.logoDataUri.clear();
        _apply(next);
    });

    // Promo slides.
    QVBoxLayout *promos = columnOf(card(page, QStringLiteral("عروض وإعلانات")));
    promos->addWidget(greyNote(
        QStringLiteral("شرائح تدور تلقائياً في شاشة الترحيب — منتج جديد، عرض، أو إعلان. أضف أكثر من صورة/عرض.")));
    // Left empty here: the first `refresh` sees fewer tiles than slides and fills it.
    _promoTiles = new QVBoxLayout;
    _promoTiles->setSpacing(8);
    promos->addLayout(_promoTiles);
    auto *add = iconButton(QStringLiteral("displayAddPromo"), QStringLiteral("إضافة عرض"), AppIcon::Plus,
                           AppTheme::kOutlinedText);
    AppTheme::markOutlined(add);
    promos->addWidget(add);
    // No index means a new slide, which `_editPromo` appends.
    connect(add, &QPushButton::clicked, this,
            [this] { startDetached([this] { return _editPromo(std::nullopt); }, kArea); });

    // The monitor, only with more than one display.
    _monitorSection = new QWidget;
    _monitorSection->setObjectName(QStringLiteral("displayMonitorSection"));
    auto *monitorPage = new QVBoxLayout(_monitorSection);
    monitorPage->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *monitor = columnOf(card(monitorPage, QStringLiteral("الشاشة")));
    monitor->addWidget(boldLabel(QStringLiteral("اختيار شاشة العرض")));
    _monitor = new QComboBox;
    _monitor->setObjectName(QStringLiteral("displayMonitor"));
    monitor->addWidget(_monitor);
    page->addWidget(_monitorSection);
    _monitorSection->setVisible(false);
    // `activated` reports only a user's choice. The row's data is the display index, or -1 for the
    // automatic choice, so row 2 stores 1.
    connect(_monitor, &QComboBox::activated, this, [this](int row) {
        CustomerDisplaySettings next = _s;
        next.displayIndex = row < 0 ? -1 : _monitor->itemData(row).toInt();
        _apply(next);
    });
    page->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("displaySettingsScroll"));
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);
}

// Takes a pointer to a member coroutine without arguments, so that the button handlers start their
// work in the same way and under the same log area.
void CustomerDisplaySettingsScreen::run(QCoro::Task<void> (CustomerDisplaySettingsScreen::*action)())
{
    startDetached([this, action] { return (this->*action)(); }, kArea);
}

void CustomerDisplaySettingsScreen::_apply(CustomerDisplaySettings settings)
{
    // Must be compared before `_s` is replaced. `refresh` looks only at the number of slides, so
    // editing the second of three would leave its old tile on screen without this.
    const bool promosChanged = settings.promos != _s.promos;
    _s = std::move(settings);
    refresh();
    if (promosChanged)
        rebuildPromoTiles();
    if (_controller)
        _controller->updateSettings(_s);
}

// Makes the controls match `_s`, apart from the two text fields. It can run at any time after
// `build` and must not itself cause a settings change.
void CustomerDisplaySettingsScreen::refresh()
{
    // Without the blocker `setChecked` would emit `toggled`, whose handler calls `_apply` and so
    // `refresh` again from inside this one.
    const QSignalBlocker blockEnabled(_enabled);
    _enabled->setChecked(_s.enabled);
    // A stored colour that is not in the palette leaves every swatch unchecked, and the value
    // itself is kept.
    for (int i = 0; i < _swatchButtons.size(); ++i)
        _swatchButtons[i]->setChecked(kSwatches[i] == _s.accentColorValue);
    // `button` returns null for an id the group does not have; the selection then stays as it was.
    // Checking one button unchecks the others of its exclusive group.
    if (QAbstractButton *theme = _themes->button(int(_s.theme)))
        theme->setChecked(true);
    if (QAbstractButton *shape = _shapes->button(int(_s.logoShape)))
        shape->setChecked(true);
    for (const auto &[box, on] : {std::pair{_showLogo, _s.showLogo}, {_showTax, _s.showTax}, {_showQr, _s.showQr}}) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }

    const bool hasLogo = !_s.logoDataUri.isEmpty();
    // Both uses below cap the radius at half the box: the circle's 64 becomes 32, which rounds a
    // 64 px square into a full circle, while the rounded shape keeps its 14.
    const int radius = _s.logoShape == LogoShape::circle ? kLogoBox : 14;
    _logoPreview->setStyleSheet(QStringLiteral("background: #F9FAFB; border: 1px solid #E5E7EB; border-radius: %1px;")
                                    .arg(qMin(radius, kLogoBox / 2)));
    const QPixmap picture = croppedDataUriPixmap(_s.logoDataUri, QSize(kLogoBox, kLogoBox), qMin(radius, kLogoBox / 2),
                                                 devicePixelRatioF());
    _logoPreview->setPixmap(picture.isNull() ? appIconPixmap(AppIcon::Store, kGrey, 30, devicePixelRatioF()) : picture);
    _logoButton->setText(hasLogo ? QStringLiteral("تغيير الشعار") : QStringLiteral("رفع شعار"));
    _logoRemove->setVisible(hasLogo);
    _logoNote->setVisible(!hasLogo);
    rebuildMonitors();
    // Slides that were added or removed show as a different count. The first call also gets its
    // tiles here when there are slides.
    if (_promoTiles->count() != _s.promos.size())
        rebuildPromoTiles();
}

void CustomerDisplaySettingsScreen::rebuildPromoTiles()
{
    // `takeAt` hands over only the layout item, so the tile and the item are deleted separately.
    // It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = _promoTiles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A tile's buttons remember its position, so the whole list is rebuilt: after the first of
    // three slides is deleted, the former third must act on index 1, not 2.
    for (int i = 0; i < _s.promos.size(); ++i)
        _promoTiles->addWidget(_promoTile(i, _s.promos.at(i)));
}

QWidget *CustomerDisplaySettingsScreen::_promoTile(int index, const PromoSlide &slide)
{
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("promoTile"));
    tile->setFrameShape(QFrame::StyledPanel);
    // The selector by object name keeps the border on the frame; a bare rule would also reach the
    // labels and buttons inside it.
    tile->setStyleSheet(QStringLiteral("#promoTile { border: 1px solid #E5E7EB; border-radius: 10px; }"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 8, 8, 8);
    auto *thumb = new QLabel;
    thumb->setFixedSize(kThumb, kThumb);
    thumb->setAlignment(Qt::AlignCenter);
    const QPixmap picture = croppedDataUriPixmap(slide.image, QSize(kThumb, kThumb), 8, devicePixelRatioF());
    thumb->setPixmap(picture.isNull() ? appIconPixmap(AppIcon::Box, kGrey, 26, devicePixelRatioF()) : picture);
    row->addWidget(thumb);
    auto *texts = new QVBoxLayout;
    auto *title = boldLabel(slide.title.isEmpty() ? QStringLiteral("(بدون عنوان)") : slide.title);
    title->setObjectName(QStringLiteral("promoTileTitle"));
    // The label's own text width is ignored, so a long title is cut at the tile's edge instead of
    // widening the page.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    if (!slide.subtitle.isEmpty()) {
        auto *subtitle = greyNote(slide.subtitle);
        subtitle->setWordWrap(false);
        subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    auto *edit = new QToolButton;
    edit->setObjectName(QStringLiteral("promoEdit"));
    edit->setText(QStringLiteral("تعديل"));
    edit->setToolTip(QStringLiteral("تعديل"));
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("promoDelete"));
    remove->setIcon(appIcon(AppIcon::Delete, kDanger, 20));
    remove->setToolTip(QStringLiteral("حذف"));
    row->addWidget(edit);
    row->addWidget(remove);
    connect(edit, &QToolButton::clicked, this,
            [this, index] { startDetached([this, index] { return _editPromo(index); }, kArea); });
    connect(remove, &QToolButton::clicked, this, [this, index] {
        // At once, without a question: a copy of the list without the slide.
        CustomerDisplaySettings next = _s;
        // The index dates from when the tile was made, so it is checked against the current list.
        if (index < next.promos.size())
            next.promos.removeAt(index);
        _apply(next);
    });
    return tile;
}

QString CustomerDisplaySettingsScreen::displayItemText(int index, const DisplayInfo &display)
{
    // People count from one: index 0 at 1920 by 1080 reads "شاشة 1 — 1920×1080".
    return QStringLiteral("شاشة %1 — %2×%3").arg(index + 1).arg(display.size.width()).arg(display.size.height());
}

void CustomerDisplaySettingsScreen::rebuildMonitors()
{
    _monitorSection->setVisible(_displays.size() > 1);
    // Clearing and filling the box changes its current row several times; the blocker keeps those
    // steps silent.
    const QSignalBlocker block(_monitor);
    _monitor->clear();
    _monitor->addItem(QStringLiteral("تلقائي (الشاشة الثانية)"), -1);
    for (int i = 0; i < _displays.size(); ++i)
        _monitor->addItem(displayItemText(i, _displays.at(i)), i);
    // An index beyond the displays shows the automatic choice and stays stored as it is.
    const bool inRange = _s.displayIndex >= 0 && _s.displayIndex < _displays.size();
    // Row 0 is the automatic choice, so display 1 of two sits in row 2. A stored index of 3 with
    // two displays selects row 0.
    _monitor->setCurrentIndex(inRange ? _s.displayIndex + 1 : 0);
}

QCoro::Task<void> CustomerDisplaySettingsScreen::_loadDisplays()
{
    // The page can be closed while the list is on its way; the pointer then reads null and the
    // result is dropped.
    QPointer<CustomerDisplaySettingsScreen> self(this);
    QCoro::Task<QList<DisplayInfo>> listing = CustomerDisplayWindowManager::instance().displays();
    const QList<DisplayInfo> all = co_await std::move(listing);
    if (!self)
        co_return;
    _displays = all;
    refresh();
}

QCoro::Task<void> CustomerDisplaySettingsScreen::_save()
{
    QPointer<CustomerDisplaySettingsScreen> self(this);
    const QString welcome = _welcome->text().trimmed();
    // Written straight to `_s`, past `_apply`, so the default text does not appear in the field
    // and reaches the controller only once the settings are stored.
    _s.welcomeMessage = welcome.isEmpty() ? kDefaultWelcome : welcome;
    _s.promoText = _promo->text().trimmed();
    // The steps after the wait use this copy, so edits made during the write do not slip into what
    // the controller and the window receive.
    const CustomerDisplaySettings saving = _s;
    try {
        QCoro::Task<void> storing = saving.save();
        co_await std::move(storing);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The failure is logged even when the page has gone; the toast needs the page.
        logDetachedFailure(kUncaughtPrefix, error);
        if (self)
            showAppToast(self, failureText(error), true);
        co_return; // the page stays open with its edits
    }
    QPointer<CustomerDisplayController> controller = _controller;
    // Passes on the texts as finally stored, including a default welcome that no earlier `_apply`
    // has sent.
    if (controller)
        controller->updateSettings(saving);
    CustomerDisplayWindowManager &manager = CustomerDisplayWindowManager::instance();
    // Switching the display off closes its window. When it is on, an open window is reopened, but
    // saving does not open one that was closed.
    if (!saving.enabled) {
        QCoro::Task<void> closing = manager.close();
        co_await std::move(closing);
    } else if (manager.isOpen() && controller) {
        // Closed and opened again, so that a new monitor choice takes effect.
        QCoro::Task<void> closing = manager.close();
        co_await std::move(closing);
        // Tested again because the controller may have been destroyed while the window was
        // closing.
        if (controller) {
            QCoro::Task<void> opening = manager.open(controller, saving.displayIndex);
            co_await std::move(opening);
        }
    }
    if (!self)
        co_return;
    showAppToast(self, QStringLiteral("تم حفظ إعدادات شاشة العميل"));
    // Leaving the page comes last, after the toast that needs it.
    if (PageStack *stack = PageStack::of(self))
        stack->pop(self);
}

QCoro::Task<void> CustomerDisplaySettingsScreen::_openOnSecondScreen()
{
    QPointer<CustomerDisplaySettingsScreen> self(this);
    QPointer<CustomerDisplayController> controller = _controller;
    if (!controller)
        co_return;
    CustomerDisplayWindowManager &manager = CustomerDisplayWindowManager::instance();
    // Uses the monitor chosen on the page even if it is not saved yet, and does not look at the
    // enabled switch.
    QCoro::Task<void> opening = manager.open(controller, _s.displayIndex);
    co_await std::move(opening);
    if (!self)
        co_return;
    // `open` returns no result, so the manager's state afterwards tells whether a window came up.
    if (!manager.isOpen())
        showAppToast(self, QStringLiteral("لم يتم العثور على شاشة ثانية متصلة"), true);
    else
        showAppToast(self, QStringLiteral("فُتحت شاشة العميل على الشاشة الثانية"));
}

// Closes the window only; the enabled setting stays as it is.
QCoro::Task<void> CustomerDisplaySettingsScreen::_closeWindow()
{
    QPointer<CustomerDisplaySettingsScreen> self(this);
    QCoro::Task<void> closing = CustomerDisplayWindowManager::instance().close();
    co_await std::move(closing);
    if (self)
        showAppToast(self, QStringLiteral("أُغلقت شاشة العميل"));
}

void CustomerDisplaySettingsScreen::_openPreview()
{
    if (!_controller)
        return;
    if (PageStack *stack = PageStack::of(this))
        stack->push(new CustomerDisplayPreviewScreen(_controller));
}

QCoro::Task<void> CustomerDisplaySettingsScreen::_pickLogo()
{
    QPointer<CustomerDisplaySettingsScreen> self(this);
    // The picker is passed on by reference, so this copy keeps it alive if the page is closed
    // while the dialog is open.
    std::shared_ptr<ImagePicker> picker = _picker;
    QCoro::Task<std::optional<QString>> picking = _pickImageDataUri(*picker, this);
    const std::optional<QString> uri = co_await std::move(picking);
    if (!self || !uri)
        co_return; // cancelled, or nothing usable: the logo stays
    // Copied after the wait, so that changes made in the meantime are kept and only the logo is
    // replaced.
    CustomerDisplaySettings next = _s;
    next.logoDataUri = *uri;
    _apply(next);
}

// Edits the slide at the index, or a blank one when there is no index or it lies outside the list.
QCoro::Task<void> CustomerDisplaySettingsScreen::_editPromo(std::optional<int> index)
{
    QPointer<CustomerDisplaySettingsScreen> self(this);
    std::shared_ptr<ImagePicker> picker = _picker;
    const bool existing = index && *index >= 0 && *index < _s.promos.size();
    const PromoSlide slide = existing ? _s.promos.at(*index) : PromoSlide{};
    QCoro::Task<std::optional<PromoSlide>> editing = showPromoEditor(this, slide, *picker);
    const std::optional<PromoSlide> edited = co_await std::move(editing);
    // An empty slide changes nothing: only the delete button removes one.
    if (!self || !edited || edited->isEmpty())
        co_return;
    CustomerDisplaySettings next = _s;
    // The list may have shrunk while the editor was open. If slide 2 of a list of three was edited
    // and only two remain, the edited slide is appended instead of being lost.
    if (existing && *index < next.promos.size())
        next.promos[*index] = *edited;
    else
        next.promos.append(*edited);
    _apply(next);
}

} // namespace tamrik
