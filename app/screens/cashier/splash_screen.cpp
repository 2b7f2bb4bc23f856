/*
 * Fades in the splash content while the mark grows, then reports that the splash is over. The
 * first show starts both the animation and a separate timer, and it is the timer, not the end of
 * the animation, that calls onDone. With the default durations the finished picture stands for 200
 * ms, from 900 to 1100.
 */
#include "screens/cashier/splash_screen.h"

#include "components/ui_text.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tamrik {

namespace {

// Starts fast and slows down towards the end.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Shoots past 1 and swings back before it settles, which gives the mark its bounce.
QEasingCurve elasticOut()
{
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setAmplitude(1.0);
    curve.setPeriod(0.4);
    return curve;
}

} // namespace

SplashScreen::SplashScreen(std::function<void()> onDone, SplashDurations durations, QWidget *parent)
    : BrandBackdrop(parent), _onDone(std::move(onDone)), _durations(durations)
{
    setObjectName(QStringLiteral("splashScreen"));
    auto *outer = new QVBoxLayout(this);
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("splashContent"));
    outer->addWidget(_content, 0, Qt::AlignCenter);

    auto *column = new QVBoxLayout(_content);
    column->setSpacing(14);
    _mark = new BrandMark(BrandMark::Style::Solid, 96, _content);
    _mark->setObjectName(QStringLiteral("splashMark"));
    column->addWidget(_mark, 0, Qt::AlignHCenter);

    _name = new QLabel(_content);
    _name->setObjectName(QStringLiteral("splashName"));
    _name->setStyleSheet(QStringLiteral("color: white; font-size: 34px; font-weight: 900;"));
    column->addWidget(_name, 0, Qt::AlignHCenter);
    _subtitle = new QLabel(_content);
    _subtitle->setObjectName(QStringLiteral("splashSubtitle"));
    _subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 16px;"));
    column->addWidget(_subtitle, 0, Qt::AlignHCenter);

    auto *bar = new QProgressBar(_content);
    // An empty range makes Qt show a busy bar without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(140, 4);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,255,255,0.3); border: none; }"
                                      "QProgressBar::chunk { background: white; }"));
    column->addSpacing(10);
    column->addWidget(bar, 0, Qt::AlignHCenter);

    _fade = new QGraphicsOpacityEffect(_content);
    // Opacity and scale get their starting values here, so the content is not painted at full
    // strength before the animation has begun.
    _fade->setOpacity(0.0);
    _content->setGraphicsEffect(_fade);
    _mark->setMarkScale(0.8);

    _c = new QVariantAnimation(this);
    _c->setStartValue(0.0);
    _c->setEndValue(1.0);
    _c->setDuration(_durations.animationMs);
    connect(_c, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = v.toDouble();
        _fade->setOpacity(easeOut().valueForProgress(t));
        // Runs from 0.8 at the start to 1.0 at the end. An overshoot of the curve to 1.3 gives 0.8
        // + 0.2 * 1.3 = 1.06, so the mark is briefly larger than its final size.
        _mark->setMarkScale(0.8 + 0.2 * elasticOut().valueForProgress(t));
    });
    relabel();
}

void SplashScreen::showEvent(QShowEvent *event)
{
    BrandBackdrop::showEvent(event);
    relabel();
    // A window can be shown more than once; neither the animation nor the timer starts again.
    if (_started)
        return;
    _started = true;
    _c->start();
    QPointer<SplashScreen> self(this);
    QTimer::singleShot(_durations.doneMs, this, [self] {
        // Visibility is tested when the timer fires. As the timer runs once, a splash hidden at
        // that moment does not call onDone later either.
        if (!self || self->_done || !self->isVisible())
            return;
        // Set before the callback, which may remove the splash.
        self->_done = true;
        if (self->_onDone)
            self->_onDone();
    });
}

void SplashScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    BrandBackdrop::changeEvent(event);
}

void SplashScreen::relabel()
{
    _name->setText(uiText(this, QStringLiteral("Tamrik"), QStringLiteral("تمريك")));
    _subtitle->setText(uiText(this, QStringLiteral("Cashier system"), QStringLiteral("نظام الكاشير")));
}

} // namespace tamrik
