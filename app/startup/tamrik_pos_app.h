#pragma once
// The UI root of the cashier window. It owns the start-up objects, follows the language controller (texts,
// direction, Qt's own translations) and shows the splash once, then the signed-in switch.
#include "startup/app_objects.h"
#include "startup/signed_in_switch.h"

#include <QStackedWidget>
#include <QWidget>

#include <optional>

namespace tamrik {

class SplashScreen;

class TamrikPosApp : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("تمريك — الكاشير");
    static constexpr double kMaxTextScale = 1.2;

    explicit TamrikPosApp(AppObjects objects, SignedInSwitch::SellingPage sellingPage = {}, QWidget *parent = nullptr);
    ~TamrikPosApp() override;

    AppObjects &objects() { return _objects; }
    bool splashDone() const { return _splashDone; }
    QWidget *currentPage() const { return _pages->currentWidget(); }
    // The signed-in switch, or none without a sign-in state or while the splash has not painted yet.
    SignedInSwitch *signedInSwitch() const { return qobject_cast<SignedInSwitch *>(_signedInSwitch); }

    // The system's text scale, limited to kMaxTextScale; none counts as 1.
    static double clampTextScale(std::optional<double> systemScale);
    void setTextScale(std::optional<double> systemScale);
    double textScale() const { return _textScale; }

    // Ends the splash at once (tests; the splash calls it when its animation is done).
    void finishSplash();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyLocale();
    void _buildSignedInSwitch();

    AppObjects _objects;
    QStackedWidget *_pages = nullptr;
    SplashScreen *_splash = nullptr;
    SignedInSwitch::SellingPage _sellingPage;
    QWidget *_signedInSwitch = nullptr;
    bool _splashDone = false;
    double _textScale = 1;
    QFont _baseFont;
};

} // namespace tamrik
