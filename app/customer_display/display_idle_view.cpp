/*
 * Shows the brand slide and the promos in turn, with one slide widget alive at a time. setSnapshot
 * stores the data, brings the index back into range, restarts the timer and calls showCurrent; a
 * timer tick advances the index and calls showCurrent as well. showCurrent replaces the slide
 * widget when the position changes, refills it from the stored snapshot and hands the position to
 * the dots, which animate the change on their own.
 */
#include "customer_display/display_idle_view.h"

#include "customer_display/display_logo.h"
#include "customer_display/display_pieces.h"
#include "customer_display/display_text.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tamrik {

using namespace display_view;

namespace {

constexpr int kSlideMargin = 48;
constexpr int kDotsBottom = 22;
constexpr int kDotHeight = 6;
constexpr int kDotSmall = 6;
constexpr int kDotWide = 18;
constexpr int kDotGap = 8;

} // namespace

DisplayBrandSlide::DisplayBrandSlide(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BrandSlide"));
    _logo = new DisplayLogo(128, true, this);
    _store = new DisplayText(QStringLiteral("brandStoreName"), displayFont(32, 600), this);
    _rule = new DisplayRule(QSize(34, 2), this);
    _welcome = new DisplayText(QStringLiteral("brandWelcome"), displayFont(20, 400), this);
    _promo = new DisplayText(QStringLiteral("brandPromo"), displayFont(15, 500), this);
    _promo->setMaxLines(2);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kSlideMargin, kSlideMargin, kSlideMargin, kSlideMargin);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(_logo, 0, Qt::AlignHCenter);
    // The logo widget carries a shadow margin around its visible frame, so that margin is taken
    // off to leave 22 px between the frame and the name.
    column->addSpacing(22 - DisplayLogo::kShadowMargin);
    column->addWidget(_store);
    column->addSpacing(14);
    column->addWidget(_rule, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(_welcome);
    column->addSpacing(22);
    column->addWidget(_promo);
    column->addStretch(1);
}

void DisplayBrandSlide::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    _logo->setSnapshot(s, p);
    BrandTexts{_store, _rule, _welcome, _promo}.show(s, p, s.storeName);
    _store->setVisible(!s.storeName.isEmpty());
    _promo->setPill(p.isBrand ? withOpacity(p.onPanelMuted, 0.5) : p.line, 8, QMargins(16, 6, 16, 6));
}

DisplayPromoSlide::DisplayPromoSlide(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PromoView"));
    _store = new DisplayText(QStringLiteral("promoStoreName"), displayFont(15, 600), this);
    _picture = new DisplayPicture(18, this);
    _picture->setObjectName(QStringLiteral("promoPicture"));
    _title = new DisplayText(QStringLiteral("promoTitle"), displayFont(28, 600), this);
    _title->setMaxLines(2);
    _subtitle = new DisplayText(QStringLiteral("promoSubtitle"), displayFont(17, 400), this);
    _subtitle->setMaxLines(2);

    auto *column = new QVBoxLayout(this);
    // The extra kDotsBottom, 48 + 22 = 70 px in all, keeps the texts clear of the dots, which lie
    // over the slide's lower edge.
    column->setContentsMargins(kSlideMargin, kSlideMargin, kSlideMargin, kSlideMargin + kDotsBottom);
    column->setSpacing(16);
    column->addStretch(0);
    column->addWidget(_store);
    column->addWidget(_picture, 1);
    column->addWidget(_title);
    column->addWidget(_subtitle);
    column->addStretch(0);
}

void DisplayPromoSlide::setSlide(const DisplaySnapshot &s, const PromoSlide &slide, const Palette &p)
{
    _store->setText(s.storeName);
    _store->setColor(p.secondary());
    _store->setVisible(!s.storeName.isEmpty());
    // A promo picture comes only from its data URI, never from an address.
    const bool picture = !slide.image.isEmpty() && _decodeDataUriCached(slide.image).has_value();
    _picture->setVisible(picture);
    if (picture)
        _picture->setDataUri(slide.image);
    _title->setText(slide.title.trimmed());
    _title->setColor(p.title());
    _title->setVisible(!slide.title.trimmed().isEmpty());
    _subtitle->setText(slide.subtitle.trimmed());
    _subtitle->setColor(p.secondary());
    _subtitle->setVisible(!slide.subtitle.trimmed().isEmpty());
}

DisplayDots::DisplayDots(QWidget *parent) : QWidget(parent), _animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("slideDots"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _t = v.toDouble();
        update();
    });
}

// A new count jumps straight to the final look, since the old positions belong to a row of another
// length. A new position in the same row animates, and an unchanged one only takes the colour.
void DisplayDots::setState(int count, int current, const QColor &color)
{
    _color = color;
    if (count != _count) {
        _count = count;
        _previous = current;
        _current = current;
        _t = 1.0;
        _animation->stop();
        // One wide dot plus a small dot and a gap for each further one: three slides need 2 × (6 +
        // 8) + 18 = 46 px.
        setFixedSize(qMax(0, (count - 1) * (kDotSmall + kDotGap) + kDotWide), kDotHeight);
    } else if (current != _current) {
        // From wherever the running change stands.
        _previous = _t < 0.5 ? _previous : _current;
        // A change cut off before its midpoint keeps its old starting dot; a later one starts from
        // the dot it was heading for.
        _current = current;
        _animation->stop();
        _animation->setDuration(int(displayViewDurations().dots.count()));
        _t = 0;
        _animation->start();
    }
    update();
}

void DisplayDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // While changing, the shrinking and the growing dot add up to 6 + 18 = 24 px, so the row keeps
    // its fixed width: at _t = 0.25 the old dot is 15 px wide and the new one 9.
    auto amount = [this](int i) {
        // 1 for the current dot, 0 for the others, in between while changing.
        const double now = i == _current ? 1.0 : 0.0;
        const double before = i == _previous ? 1.0 : 0.0;
        return before + (now - before) * _t;
    };
    // Right to left: the first slide's dot is the rightmost.
    double x = width();
    for (int i = 0; i < _count; ++i) {
        const double a = amount(i);
        const double w = kDotSmall + (kDotWide - kDotSmall) * a;
        painter.setBrush(withOpacity(_color, 0.3 + (0.9 - 0.3) * a));
        painter.drawRoundedRect(QRectF(x - w, 0, w, kDotHeight), 3, 3);
        x -= w + kDotGap;
    }
}

DisplayIdleView::DisplayIdleView(QWidget *parent) : DisplayScreen(parent)
{
    setObjectName(QStringLiteral("IdleView"));
    _timer.setSingleShot(false);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &DisplayIdleView::tick);
    _dots = new DisplayDots(this);
}

// The brand slide is position 0 and promo n is position n, hence the extra one in _count. The
// position survives a new snapshot unless it no longer exists: at 3 with only one promo left,
// _count is 2 and the round starts again at 0.
void DisplayIdleView::setSnapshot(const DisplaySnapshot &snapshot, const Palette &palette)
{
    _snapshot = snapshot;
    _palette = palette;
    _count = int(snapshot.promos.size()) + 1;
    if (_index >= _count)
        _index = 0;
    _arm();
    showCurrent();
    update();
}

void DisplayIdleView::_arm()
{
    // Needed even when nothing starts again: once the promos are gone, the brand slide alone must
    // not keep ticking.
    _timer.stop();
    if (_count > 1)
        _timer.start(displayViewDurations().slide);
}

void DisplayIdleView::tick()
{
    _index = (_index + 1) % _count;
    showCurrent();
}

// The identity names the position, not the content, so a promo edited in place is refilled without
// a fade; only another position gets a new widget.
void DisplayIdleView::showCurrent()
{
    const int current = _index % _count;
    const QString identity = current == 0 ? QStringLiteral("brand") : QStringLiteral("promo%1").arg(current);
    if (identity != _identity) {
        // The picture of the old slide has to be taken before the delete.
        QPixmap before;
        if (_slide && isVisible())
            before = grab();
        delete _slide;
        if (current == 0)
            _slide = new DisplayBrandSlide(this);
        else
            _slide = new DisplayPromoSlide(this);
        // Slides sit in no layout, so resizeEvent has to repeat this.
        _slide->setGeometry(rect());
        _slide->show();
        const bool first = _identity.isEmpty();
        _identity = identity;
        if (!first)
            crossFade(this, before, displayViewDurations().crossFade);
    }
    // The casts hold because the widget was made for this same position: brand at 0, promo
    // elsewhere.
    if (current == 0)
        static_cast<DisplayBrandSlide *>(_slide)->setSnapshot(_snapshot, _palette);
    else
        static_cast<DisplayPromoSlide *>(_slide)->setSlide(_snapshot, _snapshot.promos.at(current - 1), _palette);
    _dots->setVisible(_count > 1);
    _dots->setState(_count, current, _palette.isBrand ? QColor(Qt::white) : _palette.accent);
    // Comes after setState, which may have changed the row's width. The raise is needed because a
    // newly made slide is stacked above the dots.
    placeDots();
    _dots->raise();
}

void DisplayIdleView::placeDots()
{
    _dots->move((width() - _dots->width()) / 2, height() - kDotsBottom - _dots->height());
}

void DisplayIdleView::resizeEvent(QResizeEvent *)
{
    // A resize can arrive before the first snapshot, when there is no slide yet.
    if (_slide)
        _slide->setGeometry(rect());
    placeDots();
}

void DisplayIdleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _palette.isBrand ? _palette.panel : _palette.bg);
}

} // namespace tamrik
