#pragma once
// The store's logo on the customer display: the picture of the snapshot's logo in a round or rounded
// frame, or the store's initial when there is none. A data URI is decoded through the shared image cache;
// an address starting with "http" is fetched, the previous picture staying while the new one loads.
#include "customer_display/display_view_detail.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

namespace tamrik {

class DisplayLogo : public QWidget
{
public:
    // size in logical pixels; onBrandSurface takes effect only in the brand theme.
    DisplayLogo(int size, bool onBrandSurface, QWidget *parent = nullptr);
    ~DisplayLogo() override;

    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette);

    // What the frame holds now, for tests: the initial when there is no picture source.
    bool showsInitial() const { return !_hasSource; }
    const QString &initial() const { return _initial; }
    const QImage &image() const { return _image; }
    bool onAccent() const;

    // Space around the frame for its shadow.
    static constexpr int kShadowMargin = 16;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setSource(const QString &source);
    void fetch(const QString &url);

    int _size;
    bool _onBrandSurface;
    display_view::Palette _palette;
    LogoShape _shape = LogoShape::circle;
    QString _initial;
    bool _hasSource = false;
    QString _source; // the data URI or the address the picture came from
    QImage _image;   // null: nothing to draw (not loaded yet, or the picture could not be read)
    QNetworkAccessManager *_network = nullptr;
    QPointer<QNetworkReply> _reply;
};

} // namespace tamrik
