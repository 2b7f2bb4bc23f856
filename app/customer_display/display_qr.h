#pragma once
// The e-invoice QR code of the paid card: a white box with a border holding the code at 132 px, with its
// quiet zone inside. Level L, the smallest version that fits, never raised to a higher level.
#include <QColor>
#include <QWidget>

#include <memory>

namespace qrcodegen {
class QrCode;
}

namespace tamrik {

class DisplayQr : public QWidget
{
public:
    static constexpr int kCode = 132;
    static constexpr int kQuiet = 10;
    static constexpr int kBoxPadding = 12;

    explicit DisplayQr(QWidget *parent = nullptr);
    ~DisplayQr() override;
    // False when the text cannot be encoded; the box then shows nothing.
    bool setText(const QString &text, const QColor &border);
    const QString &text() const { return _text; }
    int version() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _border;
    std::unique_ptr<qrcodegen::QrCode> _code;
};

// The code of a text at level L without boost; none when it does not fit.
std::unique_ptr<qrcodegen::QrCode> encodeDisplayQr(const QString &text);

} // namespace tamrik
