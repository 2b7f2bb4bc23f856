/*
 * Builds the slide editor and runs it as something a coroutine can await. showPromoEditor opens
 * the dialog over the host's window, takes a copy of the edited slide when it is accepted and
 * resumes once the dialog has finished. Inside the dialog the picture is held as a data URI; later
 * changes go through setImage, which redraws the preview and the buttons. The texts stay in their
 * fields until editedSlide reads them, so the slide passed in is never altered.
 */
#include "screens/display/promo_editor_dialog.h"

#include "components/app_icons.h"
#include "components/dialog_result.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "core/raster_image.h"
#include "customer_display/display_view_detail.h"
#include "screens/display/display_image_files.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[CustomerDisplay]");
// Integer division makes the box 380×213, as close to 16:9 as whole pixels allow.
constexpr QSize kPictureBox{PromoEditorDialog::kContentWidth, PromoEditorDialog::kContentWidth * 9 / 16};

QLineEdit *labelledField(QVBoxLayout *column, QWidget *parent, const QString &name, const QString &label,
                         const QString &hint)
{
    auto *caption = new QLabel(label, parent);
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    column->addWidget(caption);
    column->addWidget(field);
    return field;
}

} // namespace

QPixmap croppedDataUriPixmap(const QString &dataUri, QSize size, int radius, qreal devicePixelRatio)
{
    // A URI that does not parse and bytes that are no picture both end as a null pixmap, which
    // refresh() answers with the box icon.
    const std::optional<QByteArray> bytes = display_view::_decodeDataUri(dataUri);
    const QImage image = bytes ? decodeRasterImage(*bytes) : QImage();
    if (image.isNull())
        return {};
    // The pixmap is allocated in device pixels but painted in logical ones: at ratio 2 the 380×213
    // box holds 760×426 pixels. The ratio must be set before the painter is created, or the
    // drawing would fill only a quarter of it.
    QPixmap out(size * devicePixelRatio);
    out.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, and the clip keeps the painter out of the corners, so
    // they must be cleared first.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(), QSizeF(size)), radius, radius);
    painter.setClipPath(clip);
    // Cropped to fill: the picture covers the box, its middle shows.
    const QSizeF cover = QSizeF(image.size()).scaled(QSizeF(size), Qt::KeepAspectRatioByExpanding);
    // A 1280×960 picture in a 380×213 box is scaled to 380×285; centring puts its top at -36, so
    // 36 px are cut off above and below.
    QRectF target(QPointF(), cover);
    target.moveCenter(QRectF(QPointF(), QSizeF(size)).center());
    painter.drawImage(target, image);
    return out;
}

// The picker is kept by reference and must outlive the dialog. refresh() comes last because it
// uses the preview and both picture buttons, which have to exist by then.
PromoEditorDialog::PromoEditorDialog(PromoSlide slide, ImagePicker &picker, QWidget *parent)
    : QDialog(parent), _picker(picker), _image(slide.image)
{
    setObjectName(QStringLiteral("promoEditor"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("عرض / إعلان"));

    auto *content = new QWidget;
    content->setFixedWidth(kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *heading = new QLabel(QStringLiteral("عرض / إعلان"), content);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);
    column->addWidget(heading);

    _picture = new QLabel(content);
    _picture->setObjectName(QStringLiteral("promoPicture"));
    _picture->setFixedSize(kPictureBox);
    _picture->setAlignment(Qt::AlignCenter);
    _picture->setStyleSheet(QStringLiteral("background: #F3F4F6; border-radius: 12px;"));
    column->addWidget(_picture);

    auto *buttons = new QHBoxLayout;
    _upload = new QPushButton(content);
    _upload->setObjectName(QStringLiteral("promoUpload"));
    AppTheme::markOutlined(_upload);
    _remove = new QPushButton(QStringLiteral("إزالة"), content);
    _remove->setObjectName(QStringLiteral("promoRemove"));
    buttons->addWidget(_upload, 1);
    buttons->addWidget(_remove);
    column->addLayout(buttons);

    auto *hint = new QLabel(QStringLiteral("الأفضل صورة بنسبة 16:9 (مثال 1280×720 أو 1920×1080)"), content);
    hint->setStyleSheet(QStringLiteral("color: #6B7280;"));
    hint->setWordWrap(true);
    column->addWidget(hint);

    _title = labelledField(column, content, QStringLiteral("promoTitle"), QStringLiteral("العنوان"),
                           QStringLiteral("منتج جديد / عرض خاص"));
    _title->setText(slide.title);
    _subtitle =
        labelledField(column, content, QStringLiteral("promoSubtitle"), QStringLiteral("الوصف (اختياري)"), QString());
    _subtitle->setText(slide.subtitle);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The actions sit outside the scroll area, so save and cancel stay in reach when the form is
    // taller than the dialog.
    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("إلغاء"), this);
    cancel->setObjectName(QStringLiteral("promoCancel"));
    auto *save = new QPushButton(QStringLiteral("حفظ"), this);
    save->setObjectName(QStringLiteral("promoSave"));
    AppTheme::markFilled(save);
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(save);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addLayout(actions);
    // The 48 px beyond the content leave room for the layout margins and a vertical scroll bar;
    // with horizontal scrolling off, a narrower dialog would cut the fields.
    setMinimumWidth(kContentWidth + 48);
    resize(kContentWidth + 48, 560);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(_remove, &QPushButton::clicked, this, [this] { setImage(QString()); });
    connect(_upload, &QPushButton::clicked, this, [this] { startDetached([this] { return pickImage(); }, kArea); });
    refresh();
}

PromoSlide PromoEditorDialog::editedSlide() const
{
    return PromoSlide{_title->text().trimmed(), _subtitle->text().trimmed(), _image};
}

void PromoEditorDialog::setImage(const QString &image)
{
    _image = image;
    refresh();
}

void PromoEditorDialog::refresh()
{
    // The icon depends on whether the picture decodes, the buttons on whether a URI is held. A
    // picture that cannot be shown can therefore still be removed.
    const QPixmap picture = croppedDataUriPixmap(_image, kPictureBox, 12, devicePixelRatioF());
    _picture->setPixmap(
        picture.isNull() ? appIconPixmap(AppIcon::Box, QColor(0x9C, 0xA3, 0xAF), 56, devicePixelRatioF()) : picture);
    _upload->setText(_image.isEmpty() ? QStringLiteral("رفع صورة") : QStringLiteral("تغيير الصورة"));
    _remove->setVisible(!_image.isEmpty());
}

QCoro::Task<void> PromoEditorDialog::pickImage()
{
    // The dialog may be closed or deleted while the file picker is open. The weak pointer covers
    // deletion and isVisible() covers a dialog that is closed but not yet deleted. When no URI
    // comes back, the present picture stays.
    QPointer<PromoEditorDialog> self(this);
    QCoro::Task<std::optional<QString>> picking = _pickImageDataUri(_picker, this);
    const std::optional<QString> uri = co_await std::move(picking);
    if (self && uri && self->isVisible())
        self->setImage(*uri);
}

QCoro::Task<std::optional<PromoSlide>> showPromoEditor(QWidget *host, PromoSlide slide, ImagePicker &picker)
{
    const QPointer<WindowOverlay> overlay = WindowOverlay::of(host);
    if (!overlay)
        co_return std::nullopt;
    auto *dialog = new PromoEditorDialog(std::move(slide), picker);
    // Read at the moment it closes: the overlay deletes the dialog after its finished().
    auto edited = std::make_shared<std::optional<PromoSlide>>();
    // Dialog and coroutine share the result, so it can still be read after the await, when the
    // dialog may be gone. QDialog emits accepted() before finished(), so the slide is in place by
    // the time the await ends; a rejected dialog leaves it empty. The connection has to be made
    // before the dialog is opened.
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, edited] { *edited = dialog->editedSlide(); });
    overlay->openDialog(dialog);
    dialog->titleField()->setFocus(Qt::PopupFocusReason);
    co_await dialogFinished(dialog);
    const std::optional<PromoSlide> result = *edited;
    co_return result;
}

} // namespace tamrik
