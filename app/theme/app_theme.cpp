/*
 * Builds the application's look and installs it. light() fills a value with palette, stylesheet
 * and font without touching the application; apply() then registers the fonts, installs AppStyle
 * and sets the three on the application. The work of drawing is split: the stylesheet covers
 * buttons, cards, tabs, menus and scroll bars, while AppStyle paints the frame and fill of text
 * fields. The mark functions only set dynamic properties, which the stylesheet's attribute
 * selectors match, so a look depends on the property being there when the style polishes the
 * widget.
 */
#include "theme/app_theme.h"

#include "components/focus_ring.h"
#include "core/fonts.h"
#include "theme/button_label.h"
#include "theme/label_alignment.h"
#include "theme/placeholder_colour.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

namespace tamrik {

namespace {

// Gives #rrggbb without the alpha channel, so a translucent colour would come out opaque; the
// translucent tints in the stylesheet are written as rgba() instead.
QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// Stylesheet borders are whole pixels; the text field's 1.6 px focus outline is painted here instead.
class AppStyle final : public QProxyStyle
{
public:
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelLineEdit) {
            const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            // A field without a frame has line width 0 and falls through to the base style.
            if (frame && frame->lineWidth > 0) {
                const bool focused = option->state & State_HasFocus;
                const qreal width = focused ? AppTheme::kFocusBorderWidth : AppTheme::kBorderWidth;
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                // A pen is centred on its path, so the box is drawn in by half the width: 0.8 px
                // per side for the 1.6 px focus outline. Without this the outer half of the stroke
                // would fall outside the widget and be clipped.
                const QRectF box = QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2);
                QPainterPath path;
                path.addRoundedRect(box, AppTheme::kFieldRadius, AppTheme::kFieldRadius);
                // Fill first, outline second, so that the fill does not cover the inner half of
                // the stroke.
                painter->fillPath(path,
                                  option->state & State_Enabled ? AppTheme::kBackground : AppTheme::kLine.lighter(105));
                painter->setPen(QPen(focused ? AppTheme::kPrimary : AppTheme::kLine, width));
                painter->drawPath(path);
                painter->restore();
                return;
            }
        }
        if (element == PE_FrameLineEdit)
            return; // drawn with the panel above
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    using QProxyStyle::polish;
    // A scroll area that only holds a page draws no focus: as a Tab stop it would take a press and show
    // nothing. Lists and text views keep theirs; a field inside scrolls into view when it takes the focus.
    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        // The casts also match subclasses: a QListView passes as an item view and a QTextBrowser
        // as a QTextEdit, so both keep their focus policy.
        if (qobject_cast<QAbstractScrollArea *>(widget) && !qobject_cast<QAbstractItemView *>(widget) &&
            !qobject_cast<QTextEdit *>(widget) && !qobject_cast<QPlainTextEdit *>(widget))
            widget->setFocusPolicy(Qt::NoFocus);
    }
};

QString buildStyleSheet()
{
    // The first arg call fills %1 to %9 and the second %10 to %17. Each call gives its values, in
    // order, to the lowest numbers still present in the text, so each number must stay in use: if
    // %6 vanished, the disabled text colour would land in %7 and the values after it would shift
    // too. The QLineEdit rule sets only padding and colour; a border or background there would
    // take the drawing away from AppStyle.
    return QStringLiteral(R"(
* { font-family: "Cairo"; }
QFrame[tamrikCard="true"] {
  background: %1; border: 1px solid %2; border-radius: %3px;
}
QPushButton {
  background: transparent; color: %4; border: none; border-radius: %5px;
  font-weight: bold; padding: 6px 12px; min-height: 24px;
}
QPushButton:hover { background: rgba(234, 88, 12, 0.08); }
QPushButton:pressed { background: rgba(234, 88, 12, 0.16); }
QPushButton:disabled { background: transparent; color: %17; }
QPushButton[tamrikButton="danger"] { color: %7; }
QPushButton[tamrikButton="danger"]:hover { background: rgba(220, 38, 38, 0.08); }
QPushButton[tamrikButton="danger"]:disabled { color: %17; }
QPushButton[tamrikButton="filled"] {
  background: %8; color: %9; font-size: %10px; padding: 8px 18px;
}
QPushButton[tamrikButton="filled"]:hover { background: %11; }
QPushButton[tamrikButton="filled"]:pressed { background: %12; }
QPushButton[tamrikButton="filled"]:disabled { background: %2; color: %17; }
QPushButton[tamrikButton="outlined"] { color: %4; border: 1px solid %2; padding: 8px 18px; }
QPushButton[tamrikButton="outlined"]:hover { background: #FFF7ED; }
QPushButton[tamrikButton="outlined"]:disabled { color: %17; }
QPushButton[tamrikButton="outlined"]:checked { background: %8; color: %9; border-color: %8; }
QPushButton[tamrikButton="outlined"]:checked:hover { background: %11; }
QTabWidget::pane { border: none; border-top: 1px solid %2; background: %1; }
QTabBar::tab {
  background: transparent; color: #6B7280; border: none; border-bottom: 2px solid transparent;
  padding: 10px 18px; font-weight: bold;
}
QTabBar::tab:selected { color: %4; border-bottom: 2px solid %8; }
QTabBar::tab:hover:!selected { color: %13; }
QWidget[tamrikTitleBar="true"] { background: %1; color: %13; border: none; }
QFrame[frameShape="4"], QFrame[frameShape="5"] { color: %2; max-height: 1px; }
QLineEdit { padding: 6px 10px; color: %13; }
QToolTip { background: %13; color: %1; border: none; }
QScrollBar:vertical { background: transparent; width: %14px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: %14px; margin: 0; }
QScrollBar::handle { background: %15; border-radius: 4px; }
QScrollBar::handle:vertical { min-height: 40px; margin: 0 2px; }
QScrollBar::handle:horizontal { min-width: 40px; margin: 2px 0; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QComboBox::drop-down {
  subcontrol-origin: padding; subcontrol-position: center right; width: 28px; border: none; background: transparent;
}
QComboBox::down-arrow { image: url(:/theme/drop_down_arrow.png); width: 12px; height: 12px; }
QMenu { background: %1; color: %13; border: 1px solid %2; padding: 4px 0; }
QMenu::item { background: transparent; padding: 6px 24px 6px 16px; }
QMenu::item:selected { background: %16; color: %13; }
QMenu::item:disabled { color: %6; }
QMenu::separator { height: 1px; background: %2; margin: 4px 8px; }
)")
        .arg(hex(AppTheme::kSurface), hex(AppTheme::kLine), QString::number(AppTheme::kCardRadius),
             hex(AppTheme::kTextButtonText), QString::number(AppTheme::kButtonRadius), hex(AppTheme::kDisabledText),
             hex(AppTheme::kError), hex(AppTheme::kPrimary), hex(AppTheme::kOnPrimary))
        .arg(QString::number(AppTheme::kFilledButtonFontPx), hex(AppTheme::kPrimary.darker(108)),
             hex(AppTheme::kPrimary.darker(118)), hex(AppTheme::kText), QString::number(AppTheme::kScrollBarThickness),
             hex(AppTheme::kScrollHandle), hex(AppTheme::kHighlightSoft), hex(AppTheme::kDisabledButtonText));
}

// A look set after the button was polished only shows once the style sees the button again.
void markButton(QPushButton *button, const char *look)
{
    button->setProperty("tamrikButton", QLatin1String(look));
    // A button not yet polished reads the property at its first polish, so it needs nothing more
    // here.
    if (button->testAttribute(Qt::WA_WState_Polished)) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

} // namespace

AppTheme AppTheme::light()
{
    AppTheme theme;
    QPalette &p = theme.palette;
    // The three groups get the same colours, so a window that loses activation does not change its
    // look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, kBackground);
        p.setColor(group, QPalette::WindowText, kText);
        p.setColor(group, QPalette::Base, kSurface);
        p.setColor(group, QPalette::AlternateBase, kBackground);
        p.setColor(group, QPalette::Text, kText);
        p.setColor(group, QPalette::Button, kSurface);
        p.setColor(group, QPalette::ButtonText, kText);
        p.setColor(group, QPalette::Highlight, kPrimary);
        p.setColor(group, QPalette::HighlightedText, kOnPrimary);
        p.setColor(group, QPalette::Light, kSurface);
        p.setColor(group, QPalette::Midlight, kLine);
        p.setColor(group, QPalette::Mid, kLine);
        p.setColor(group, QPalette::Dark, kLine.darker(120));
        p.setColor(group, QPalette::PlaceholderText, kPlaceholderText);
        p.setColor(group, QPalette::ToolTipBase, kText);
        p.setColor(group, QPalette::ToolTipText, kSurface);
        p.setColor(group, QPalette::Link, kOutlinedText);
    }
    // Must follow the loop, which also writes the normal text colours into the Disabled group and
    // would overwrite these.
    p.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
    theme.styleSheet = buildStyleSheet();
    // The size is in points, unlike the pixel sizes in the stylesheet.
    theme.font = QFont(kAppFontFamily, 10);
    return theme;
}

void AppTheme::apply(QApplication &app) const
{
    // Comes first because both the font and the stylesheet refer to the family by name, which
    // resolves only once it is registered.
    registerAppFonts();
    QApplication::setStyle(new AppStyle); // the application owns the style
    app.setPalette(palette);
    app.setFont(font);
    app.setStyleSheet(styleSheet);
    alignLabelsToLayoutStart(app);
    keepButtonLabelsTogether(app);
    // A style sheet that colours a field's text gives its placeholder that colour at half strength, about
    // 3:1 on the light fields.
    keepPlaceholdersIn(app, kPlaceholderText);
    showKeyboardFocus(app);
}

void AppTheme::markCard(QFrame *frame)
{
    // Unlike markButton, this does not polish the frame again, so call it before the frame is
    // first shown.
    frame->setProperty("tamrikCard", true);
}

void AppTheme::markFilled(QPushButton *button)
{
    // The three button looks share one property, so a later mark replaces an earlier one; a button
    // cannot be both filled and danger.
    markButton(button, "filled");
}

void AppTheme::markOutlined(QPushButton *button)
{
    markButton(button, "outlined");
}

void AppTheme::markDanger(QPushButton *button)
{
    markButton(button, "danger");
}

QString AppTheme::disabledButtonRule(const QString &paleFill)
{
    // The leading space lets the rule be appended to another one. A paleFill of #FFEDD5 gives a
    // background of #FFEDD5 under text in #434b57. The fill goes in unchecked, so it must be a
    // valid CSS colour.
    return QStringLiteral(" QPushButton:disabled { background: %1; color: %2; }")
        .arg(paleFill, hex(kDisabledButtonText));
}

void AppTheme::markTitleBar(QWidget *bar)
{
    bar->setProperty("tamrikTitleBar", true);
    // A plain QWidget subclass does not paint a stylesheet background by itself; this attribute
    // makes Qt draw it, and without it the bar could show the page behind it.
    bar->setAttribute(Qt::WA_StyledBackground);
}

} // namespace tamrik
