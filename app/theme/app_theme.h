#pragma once
// The one light theme of every screen: a palette, a stylesheet and a proxy style that draws text fields,
// all in the Cairo font. main applies it once; widgets opt into the card, button and title-bar looks by
// property (markCard, markFilled, markOutlined, markDanger, markTitleBar). Colours that carry a meaning are
// set by the screens.
//
// Buttons: a plain QPushButton is a text button, bold darker-orange text on whatever surface it stands on.
// markFilled makes it the brand-orange filled button, markOutlined the outlined one, markDanger a text
// button in the error red.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QFrame;
class QPushButton;
class QWidget;

namespace tamrik {

class AppTheme
{
public:
    static inline const QColor kPrimary{0xF9, 0x73, 0x16}; // brand orange
    static inline const QColor kOnPrimary{Qt::white};
    static inline const QColor kSecondary{0xFB, 0x71, 0x85};
    static inline const QColor kOnSecondary{Qt::black};
    static inline const QColor kError{0xDC, 0x26, 0x26};
    static inline const QColor kOnError{Qt::white};
    static inline const QColor kSurface{Qt::white};
    static inline const QColor kOnSurface{Qt::black};
    static inline const QColor kBackground{0xF5, 0xF6, 0xFA}; // page background, text field fill
    static inline const QColor kText{0x1F, 0x24, 0x30};
    static inline const QColor kLine{0xE5, 0xE7, 0xEB}; // lines, borders, dividers
    static inline const QColor kOutlinedText{0xEA, 0x58, 0x0C};
    // Text buttons share the outlined text colour: the brand orange on white is below 3:1.
    static inline const QColor kTextButtonText = kOutlinedText;
    static inline const QColor kDisabledText{0x9C, 0xA3, 0xAF};
    // A placeholder: at least 4.5:1 on the white fields and on the page-grey fill.
    static inline const QColor kPlaceholderText{0x64, 0x6B, 0x78};
    static inline const QColor kScrollHandle{0xD1, 0xD5, 0xDB};
    // The highlighted row of a menu or a list: pale, so its dark text stays readable.
    static inline const QColor kHighlightSoft{0xFF, 0xED, 0xD5};
    // A disabled button's text: at least 4.5:1 on white, on the page, and on every pale fill the screens give
    // their disabled coloured buttons.
    static inline const QColor kDisabledButtonText{0x43, 0x4B, 0x57};

    static constexpr int kCardRadius = 12;
    static constexpr int kDialogRadius = 16;
    static constexpr int kButtonRadius = 10;
    static constexpr int kFilledButtonFontPx = 15;
    static constexpr qreal kBorderWidth = 1.0;
    static constexpr qreal kFocusBorderWidth = 1.6;
    static constexpr int kFieldRadius = 10;
    static constexpr int kScrollBarThickness = 10;

    QPalette palette;
    QString styleSheet;
    QFont font;

    static AppTheme light();

    // Registers the fonts if needed and sets palette, font, style and stylesheet on the application.
    void apply(QApplication &app) const;

    static void markCard(QFrame *frame);
    static void markFilled(QPushButton *button);
    static void markOutlined(QPushButton *button);
    static void markDanger(QPushButton *button);
    static void markTitleBar(QWidget *bar);
    // The stylesheet rule of a coloured button while disabled: its pale fill (a CSS colour) under text that
    // reads on it.
    static QString disabledButtonRule(const QString &paleFill);
};

} // namespace tamrik
