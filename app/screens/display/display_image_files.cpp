/*
 * Turns a picture file into a data URI that can be stored as text. _pickImageDataUri awaits a
 * picker and hands its file to imageDataUri, which tries a downscaled JPEG first and falls back to
 * the file's own bytes. An empty optional stands for cancel and for failure along the whole path,
 * so a caller cannot tell the two apart.
 */
#include "screens/display/display_image_files.h"

#include "components/dialog_result.h"
#include "core/raster_image.h"
#include "engine/log.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>

namespace tamrik {

QCoro::Task<std::optional<PickedImage>> FileDialogImagePicker::pick(QWidget *parent)
{
    // The dialog deletes itself on close and can also go with its parent, so it is held weakly and
    // tested again after the await, before its file list is read.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("اختر صورة"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("الصور (*.png *.jpg *.jpeg *.webp *.gif *.bmp)"));
    dialog->open();
    const std::optional<int> result = co_await dialogFinished(dialog);
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    QFile file(dialog->selectedFiles().constFirst());
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    PickedImage picked{QFileInfo(file).fileName(), file.readAll()};
    co_return picked;
}

std::optional<StoredJpeg> _downscaleToJpeg(const QByteArray &bytes, qsizetype byteLimit)
{
    RasterImageReader reader(bytes);
    // Turns the pixels by the orientation stored in the file; the JPEG written below carries no
    // such tag, so a photo taken sideways would otherwise stay sideways.
    reader.reader().setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Only ever shrinks, and by the longer side: 4000×3000 becomes 1280×960, while 800×600 keeps
    // its size.
    if (image.width() > kStoredImageSide || image.height() > kStoredImageSide) {
        image = image.width() >= image.height() ? image.scaledToWidth(kStoredImageSide, Qt::SmoothTransformation)
                                                : image.scaledToHeight(kStoredImageSide, Qt::SmoothTransformation);
        if (image.isNull())
            return std::nullopt;
    }
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32); // JPEG has no alpha
    // With a limit of 307200 bytes, a picture of 350000 bytes at quality 82 and 290000 at 70 is
    // returned at 70. The last quality is accepted at any size, so byteLimit is a goal and not a
    // hard cap.
    for (const int quality : kJpegQualities) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        if (!writer.write(image))
            return std::nullopt;
        if (out.size() <= byteLimit || quality == kJpegQualities[std::size(kJpegQualities) - 1])
            return StoredJpeg{out, quality};
    }
    return std::nullopt;
}

QString mimeForFileName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (ext == QLatin1StringView("jpg") || ext == QLatin1StringView("jpeg"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1StringView("webp"))
        return QStringLiteral("image/webp");
    if (ext == QLatin1StringView("gif"))
        return QStringLiteral("image/gif");
    return QStringLiteral("image/png");
}

std::optional<QString> imageDataUri(const PickedImage &file)
{
    if (file.bytes.isEmpty())
        return std::nullopt;
    if (const auto jpeg = _downscaleToJpeg(file.bytes, kStoredImageBytes))
        return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg->bytes.toBase64());
    // The cap counts raw bytes; base64 adds a third, so a file of exactly 2 MiB ends as about 2.8
    // million characters.
    if (file.bytes.size() > kUnconvertedImageCap) {
        logLine(QStringLiteral("[CustomerDisplay] picture not kept: %1 cannot be converted and is %2 bytes")
                    .arg(file.name)
                    .arg(file.bytes.size()));
        return std::nullopt;
    }
    return QStringLiteral("data:") + mimeForFileName(file.name) + QStringLiteral(";base64,") +
           QString::fromLatin1(file.bytes.toBase64());
}

QCoro::Task<std::optional<QString>> _pickImageDataUri(ImagePicker &picker, QWidget *parent)
{
    QCoro::Task<std::optional<PickedImage>> picking = picker.pick(parent);
    const std::optional<PickedImage> file = co_await std::move(picking);
    std::optional<QString> uri;
    if (file)
        uri = imageDataUri(*file);
    co_return uri;
}

} // namespace tamrik
