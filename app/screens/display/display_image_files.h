#pragma once
// The pictures of the customer display's settings: one image file picked by the cashier and turned into a
// data URI, normally of a JPEG downscaled to at most 1280 px and 300 KiB. The file dialog sits behind the
// ImagePicker seam so that tests can hand files in.
#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace tamrik {

struct PickedImage {
    QString name;
    QByteArray bytes;
};

class ImagePicker
{
public:
    virtual ~ImagePicker() = default;
    // One image file, or none when the user cancels.
    virtual QCoro::Task<std::optional<PickedImage>> pick(QWidget *parent) = 0;
};

// The open-file dialog, opened with open() and awaited.
class FileDialogImagePicker : public ImagePicker
{
public:
    QCoro::Task<std::optional<PickedImage>> pick(QWidget *parent) override;
};

inline constexpr int kStoredImageSide = 1280;
inline constexpr qsizetype kStoredImageBytes = 307200;
// A file the codecs cannot read is kept as it came only up to this size: every display update carries it.
inline constexpr qsizetype kUnconvertedImageCap = 2 * 1024 * 1024;
inline constexpr int kJpegQualities[] = {82, 70, 55, 40};

struct StoredJpeg {
    QByteArray bytes;
    int quality = 0;
};
// A JPEG of the picture, its longer side at most 1280 px, at the first quality whose size is within
// byteLimit (40 whatever its size); none when the bytes are no picture or cannot be converted.
std::optional<StoredJpeg> _downscaleToJpeg(const QByteArray &bytes, qsizetype byteLimit);

// The MIME type of an unconverted file by its extension (after the last ".", lower-cased).
QString mimeForFileName(const QString &name);

// A data URI of a picked file: the downscaled JPEG, else the file's own bytes with the MIME type of its
// extension when they are at most kUnconvertedImageCap; none when nothing was picked or the file is empty
// or too big.
QCoro::Task<std::optional<QString>> _pickImageDataUri(ImagePicker &picker, QWidget *parent);
std::optional<QString> imageDataUri(const PickedImage &file);

} // namespace tamrik
