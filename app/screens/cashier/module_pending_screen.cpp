/*
 * Fills a placeholder page with a title bar on top and, centred below it, an icon in a tinted box,
 * a heading and a note. The constructor does all the work and connects nothing, so title and note
 * keep the language they were made in.
 */
#include "screens/cashier/module_pending_screen.h"

#include "components/page_title_bar.h"
#include "components/ui_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamrik {

namespace {
constexpr int kIconBox = 88;
constexpr int kIconSize = 44;
} // namespace

// title is moved from here, so the body reads _title instead.
ModulePendingScreen::ModulePendingScreen(QString title, AppIcon icon, QColor accent, QWidget *parent)
    : QWidget(parent), _title(std::move(title))
{
    setObjectName(QStringLiteral("modulePending"));
    setAutoFillBackground(true);

    auto *iconBox = new QLabel(this);
    iconBox->setObjectName(QStringLiteral("modulePendingIcon"));
    iconBox->setFixedSize(kIconBox, kIconBox);
    iconBox->setAlignment(Qt::AlignCenter);
    QColor tint = accent;
    // The box takes the accent at 12 percent opacity; HexArgb below writes the alpha into the
    // style sheet, which plain name() would drop.
    tint.setAlphaF(0.12);
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(tint.name(QColor::HexArgb)));
    // Drawn for the screen's pixel ratio to stay sharp.
    iconBox->setPixmap(appIconPixmap(icon, accent, kIconSize, devicePixelRatioF()));

    auto *heading = new QLabel(_title, this);
    heading->setObjectName(QStringLiteral("modulePendingTitle"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setBold(true);
    // A base size of 10 points becomes 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);

    // The language is asked of the parent, not of this page.
    auto *note = new QLabel(noteText(uiIsEnglish(parent)), this);
    note->setObjectName(QStringLiteral("modulePendingNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #6B7280;"));

    auto *centre = new QVBoxLayout;
    centre->setSpacing(16);
    centre->addStretch(1);
    centre->addWidget(iconBox, 0, Qt::AlignHCenter);
    centre->addWidget(heading);
    centre->addWidget(note);
    centre->addStretch(1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new PageTitleBar(this, _title, this));
    page->addLayout(centre, 1);
}

QString ModulePendingScreen::noteText(bool english)
{
    return english ? QStringLiteral("This module is being added as a native screen inside the app.\nComing soon — "
                                    "with no browser opening at all.")
                   : QStringLiteral("هذه الوحدة قيد الإضافة كشاشة أصلية داخل التطبيق.\nستتوفّر قريباً — بدون أي "
                                    "فتح للمتصفح.");
}

} // namespace tamrik
