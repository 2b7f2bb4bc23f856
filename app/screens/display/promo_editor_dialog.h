#pragma once
// The dialog in which the cashier edits one promo slide of the customer display: its picture, title and
// description. Arabic only. Save closes it with the edited slide; cancel or a tap beside it gives none.
#include "customer_display/promo_slide.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamrik {

class ImagePicker;

class PromoEditorDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 380;

    PromoEditorDialog(PromoSlide slide, ImagePicker &picker, QWidget *parent = nullptr);

    // The slide the fields make now: texts trimmed, the picture as it stands.
    PromoSlide editedSlide() const;
    const QString &image() const { return _image; }
    void setImage(const QString &image);

    QLineEdit *titleField() const { return _title; }
    QLineEdit *subtitleField() const { return _subtitle; }

private:
    void refresh();
    QCoro::Task<void> pickImage();

    ImagePicker &_picker;
    QString _image;
    QLabel *_picture;
    QPushButton *_upload;
    QPushButton *_remove;
    QLineEdit *_title;
    QLineEdit *_subtitle;
};

// Shows the editor in host's window; the edited slide, or none when it was cancelled or dismissed.
QCoro::Task<std::optional<PromoSlide>> showPromoEditor(QWidget *host, PromoSlide slide, ImagePicker &picker);

// A picture of the data URI cropped to fill size with rounded corners; null when it does not decode.
QPixmap croppedDataUriPixmap(const QString &dataUri, QSize size, int radius, qreal devicePixelRatio);

} // namespace tamrik
