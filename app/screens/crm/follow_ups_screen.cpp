/*
 * Shows follow-ups as a scrolling list of tiles and offers a form to add one and a button to end
 * one. redraw() picks one of three stacked pages, a spinner, a message or the list, and rebuilds
 * every tile from the records when the list is shown. Ending a follow-up goes through runAction()
 * under a key made from its id, and the tile reads the same key to disable its button. The form
 * collects its fields into a JSON body and hands that to the shared dialog; a save reported by it
 * reloads the list.
 */
#include "screens/crm/follow_ups_screen.h"

#include "components/accessible_names.h"
#include "components/flow_row.h"
#include "components/page_title_bar.h"
#include "components/row_list.h"
#include "components/spinner.h"
#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/failure_text.h"
#include "l10n/app_localizations.h"
#include "models/iso_date_time.h"
#include "models/json_values.h"
#include "screens/crm/crm_dialog.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {

// The leading FF is needed: QColor::fromRgba keeps the alpha byte, so a six-digit value would give
// a fully transparent colour.
constexpr QRgb kGrey = 0xFF6B7280;
constexpr QRgb kLightGrey = 0xFFE5E7EB;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kGreen = 0xFF16A34A;
constexpr int kDialogWidth = 460;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Used both to start the request and to draw the button, so the two cannot drift apart. Id "7"
// gives "complete/7".
QString completeKey(const QString &id)
{
    return QStringLiteral("complete/") + id;
}

// The words sent to the service, in the order the form lists them.
const QStringList kTypes = {QStringLiteral("call"), QStringLiteral("email"), QStringLiteral("meeting"),
                            QStringLiteral("note")};

// Narrows the record's type to one of the four known words, so the chip's text, its colour and the
// icon agree. A missing type or an unknown one such as "visit" is drawn as "note".
QString typeOf(const QJsonObject &followUp)
{
    const QString type = jsonTextForm(followUp.value(QStringLiteral("type")));
    return kTypes.contains(type) ? type : QStringLiteral("note");
}

// HexArgb writes the alpha first, as #AARRGGBB, the form that Qt style sheets read; the plain
// name() would drop it.
QString tint(const QColor &color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(alpha);
    return c.name(QColor::HexArgb);
}

QLabel *chip(const QString &objectName, const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Names come from records, so any markup in them has to appear as typed instead of being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

// The new-follow-up form: type, customer, an optional due date and notes; nothing is required.
class FollowUpDialog final : public CrmDialog
{
public:
    // The base receives a copy of the pointer rather than a moved one, because the customer picker
    // below still reads from it.
    FollowUpDialog(std::shared_ptr<PosController> controller, Pickers &pickers, bool english)
        : CrmDialog(QStringLiteral("followUpDialog"), kDialogWidth, english, controller), _pickers(pickers)
    {
        setTexts({t(u"New follow-up", u"متابعة جديدة"), t(u"Save", u"حفظ"), t(u"Saving…", u"جارٍ الحفظ…")});

        _type = new QComboBox;
        _type->setObjectName(QStringLiteral("fuType"));
        _type->setMinimumHeight(40);
        // The translated text is what the user sees and the type word is the item's data, so
        // _save() does not depend on the language. The first item, "call", is selected from the
        // start.
        for (const QString &type : kTypes)
            _type->addItem(FollowUpsScreen::_typeAr(type), type);
        fields()->addWidget(labelled(t(u"Follow-up type", u"نوع المتابعة"), _type));

        // The list the controller holds now; nothing is loaded for the form.
        _customer = customerChoice(QStringLiteral("fuCustomerChoice"), controller->customers(), true);
        fields()->addWidget(labelled(t(u"Customer", u"العميل"), _customer));

        _due = calendarButton(QStringLiteral("fuDue"));
        connect(_due, &QPushButton::clicked, this, [this] { _pickDue(); });
        fields()->addWidget(_due);

        _notes = textArea(QStringLiteral("fuNotes"), 3);
        fields()->addWidget(labelled(t(u"Notes", u"ملاحظات"), _notes));

        showDue();
        // Comes after the last field has its text, so the height is measured on the finished form.
        fitContent();
    }

    // An unset customer or due date is sent as an explicit null, while blank notes are left out.
    // An untouched form with no customer chosen sends type "call", customerId null and dueDate
    // null.
    void _save() override
    {
        QJsonObject body;
        body.insert(QStringLiteral("type"), _type->currentData().toString());
        const QVariant customer = _customer->currentData();
        body.insert(QStringLiteral("customerId"), customer.isValid() ? QJsonValue(customer.toString()) : QJsonValue());
        body.insert(QStringLiteral("dueDate"), _dueDate ? QJsonValue(_dueDate->toString(kDateFormat)) : QJsonValue());
        const QString notes = _notes->toPlainText().trimmed();
        if (!notes.isEmpty())
            body.insert(QStringLiteral("notes"), notes);
        // The body is captured by value because the request outlives this call.
        submit([body](PosController &pos) { return pos.createFollowUp(body); });
    }

private:
    void _pickDue()
    {
        const QPointer<FollowUpDialog> self(this);
        // Reopening the picker starts from the date already chosen, otherwise from today.
        const QDate initial = _dueDate.value_or(QDate::currentDate());
        // Passes the lambda itself, not the task it returns: a lambda coroutine reads its captures
        // from the closure, which must therefore live until the coroutine ends. The pickers are
        // captured on their own, so reaching them does not go through the dialog.
        startDetached(
            [self, initial, &pickers = _pickers]() -> QCoro::Task<void> {
                QCoro::Task<std::optional<QDate>> asked =
                    pickers.pickDate(self, initial, kFirstPickableDate, kLastPickableDate);
                const std::optional<QDate> picked = co_await asked;
                // A dismissed picker keeps the date; a chosen date can be changed, never removed.
                if (self && picked) {
                    self->_dueDate = *picked;
                    self->showDue();
                }
            },
            QStringLiteral("[crm]"));
    }

    void showDue()
    {
        // The date is isolated so that its digits and hyphens keep their order inside the
        // right-to-left Arabic sentence.
        _due->setText(_dueDate ? t(u"Due: ", u"الاستحقاق: ") + isolated(_dueDate->toString(kDateFormat))
                               : t(u"Due date (optional)", u"تاريخ الاستحقاق (اختياري)"));
    }

    Pickers &_pickers;
    std::optional<QDate> _dueDate;
    QComboBox *_type = nullptr;
    QComboBox *_customer = nullptr;
    QPushButton *_due = nullptr;
    QPlainTextEdit *_notes = nullptr;
};

} // namespace

FollowUpsScreen::FollowUpsScreen(PosScope scope, Pickers &pickers, QWidget *parent)
    : CrmListPage(scope, pickers, QStringLiteral("followups"), parent)
{
    setObjectName(QStringLiteral("followUpsScreen"));
    _titleBar = new PageTitleBar(this, QString(), this);
    _addButton = new QPushButton(this);
    _addButton->setObjectName(QStringLiteral("fuAdd"));
    _addButton->setIcon(appIcon(AppIcon::Plus, Qt::white, 18));
    AppTheme::markFilled(_addButton);
    connect(_addButton, &QPushButton::clicked, this, &FollowUpsScreen::_openCreate);
    _titleBar->setActions({_addButton});

    _body = new QStackedWidget(this);
    _spinnerPage = new QWidget(_body);
    auto *spinnerBox = new QVBoxLayout(_spinnerPage);
    auto *spinner = new Spinner(AppTheme::kPrimary, 32, _spinnerPage);
    spinner->setObjectName(QStringLiteral("fuLoading"));
    spinnerBox->addWidget(spinner, 0, Qt::AlignCenter);
    _body->addWidget(_spinnerPage);

    _message = new QLabel(_body);
    _message->setObjectName(QStringLiteral("fuMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    // Error texts are shown here too, and they must not be read as rich text.
    _message->setTextFormat(Qt::PlainText);
    _message->setStyleSheet(QStringLiteral("color: #6B7280;"));
    _body->addWidget(_message);

    const RowList list = makeRowList(_body, QStringLiteral("fuList"));
    _listPage = list.scroll;
    _rows = list.rows;
    _rowsLayout = list.layout;
    _rowsLayout->setContentsMargins(16, 16, 16, 16);
    _rowsLayout->setSpacing(4);
    _body->addWidget(_listPage);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_titleBar);
    page->addWidget(_body, 1);

    // Stays last, because a load calls redraw(), which uses the widgets built above.
    _load();
}

bool FollowUpsScreen::_completed(const QJsonObject &followUp)
{
    const QJsonValue completed = followUp.value(QStringLiteral("completed"));
    // Only a JSON true counts. A number 1 or the text "true" leaves the follow-up open, with its
    // end button still on offer.
    return completed.isBool() && completed.toBool();
}

// A completed follow-up is not overdue however old its date, nor is one whose date is missing or
// unreadable. The comparison is strict and between moments: at 10:00 a due time of 09:59 is
// overdue, one of 10:00 is not.
bool FollowUpsScreen::_overdue(const QJsonObject &followUp, const QDateTime &now)
{
    if (_completed(followUp))
        return false;
    const std::optional<QDateTime> due = parseIsoDateTime(jsonTextForm(followUp.value(QStringLiteral("dueDate"))));
    return due && *due < now;
}

// Gives the name in either language. Being static, it has no page to ask through t(), which lets
// the form use it as well.
QString FollowUpsScreen::_typeAr(const QString &type)
{
    if (type == QLatin1String("call"))
        return globalText(QStringLiteral("Call"), QStringLiteral("اتصال"));
    if (type == QLatin1String("email"))
        return globalText(QStringLiteral("Email"), QStringLiteral("بريد"));
    if (type == QLatin1String("meeting"))
        return globalText(QStringLiteral("Meeting"), QStringLiteral("اجتماع"));
    return globalText(QStringLiteral("Note"), QStringLiteral("ملاحظة"));
}

// The last colour serves "note" and any other word, the same fallback as in the name and the icon.
QColor FollowUpsScreen::_typeColor(const QString &type)
{
    if (type == QLatin1String("call"))
        return QColor::fromRgba(0xFF0891B2);
    if (type == QLatin1String("email"))
        return QColor::fromRgba(0xFF8B5CF6);
    if (type == QLatin1String("meeting"))
        return QColor::fromRgba(0xFFF59E0B);
    return QColor::fromRgba(0xFF64748B);
}

AppIcon FollowUpsScreen::_typeIcon(const QString &type)
{
    if (type == QLatin1String("call"))
        return AppIcon::Phone;
    if (type == QLatin1String("email"))
        return AppIcon::Mail;
    if (type == QLatin1String("meeting"))
        return AppIcon::People;
    return AppIcon::StickyNote;
}

// The states are tested in order of precedence: loading hides everything else, then an error, then
// the empty list. Records kept from an earlier load therefore stay hidden behind the error message
// after a failed reload. The early returns leave old tiles in the hidden list page, and the next
// drawing of the list replaces them.
void FollowUpsScreen::redraw()
{
    _titleBar->setTitle(t(u"Follow-ups", u"المتابعات"));
    _addButton->setText(t(u"Add follow-up", u"إضافة متابعة"));
    _addButton->setVisible(canCreate());

    if (loading()) {
        _body->setCurrentWidget(_spinnerPage);
        return;
    }
    if (loadError()) {
        _message->setText(t(u"Loading failed\n", u"تعذّر التحميل\n") + *loadError());
        _body->setCurrentWidget(_message);
        return;
    }
    if (records().isEmpty()) {
        _message->setText(t(u"No follow-ups — add the first one.", u"لا توجد متابعات — أضف الأولى."));
        _body->setCurrentWidget(_message);
        return;
    }
    // Takes from the front and leaves the layout's last item, so the new tiles, inserted from
    // index 0, go before it. With a count of 4, three passes remove the first three.
    while (_rowsLayout->count() > 1) {
        QLayoutItem *item = _rowsLayout->takeAt(0);
        // Out of the page now, deleted later: the redraw may come from a tap on a button of this very tile.
        if (QWidget *tile = item->widget()) {
            tile->hide();
            tile->setParent(nullptr);
            tile->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    // Read once, so every tile of this drawing is judged against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    int index = 0;
    for (const QJsonObject &followUp : records())
        _rowsLayout->insertWidget(index++, _tile(followUp, now));
    _body->setCurrentWidget(_listPage);
}

// Builds one row: a round type badge, a column of chips, notes and creation time, and a control at
// the end. Completion greys the badge and fades the whole tile, but the type chip keeps its
// colour. Parts whose data is missing are left out instead of being shown blank.
QWidget *FollowUpsScreen::_tile(const QJsonObject &followUp, const QDateTime &now)
{
    const QString type = typeOf(followUp);
    const QColor color = _typeColor(type);
    const bool completed = _completed(followUp);
    const bool overdue = _overdue(followUp, now);

    auto *tile = new QFrame(_rows);
    tile->setObjectName(QStringLiteral("followUpTile"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);

    auto *badge = new QLabel(tile);
    badge->setObjectName(QStringLiteral("fuBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    const QColor badgeLine = completed ? QColor::fromRgba(kLightGrey) : color;
    const QString badgeFill = completed ? QColor::fromRgba(kLightGrey).name() : tint(color, 0.13);
    badge->setStyleSheet(
        QStringLiteral("background: %1; border: 2px solid %2; border-radius: 20px;").arg(badgeFill, badgeLine.name()));
    badge->setPixmap(appIconPixmap(_typeIcon(type), completed ? QColor::fromRgba(kGrey) : color, 20));
    row->addWidget(badge, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *line = new FlowRow(8, tile);
    line->addItem(chip(QStringLiteral("fuTypeChip"), _typeAr(type),
                       QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 2px 8px; "
                                      "font-size: 12px; font-weight: bold;")
                           .arg(color.name(), tint(color, 0.12)),
                       line));
    const QJsonValue customer = followUp.value(QStringLiteral("customer"));
    if (customer.isObject()) {
        const QJsonValue name = customer.toObject().value(QStringLiteral("name"));
        // Tested before the conversion to text, so a null or missing name makes no chip at all.
        if (!name.isNull() && !name.isUndefined())
            line->addItem(
                chip(QStringLiteral("fuCustomer"), jsonTextForm(name), QStringLiteral("font-weight: bold;"), line));
    }
    const std::optional<QDateTime> due = parseIsoDateTime(jsonTextForm(followUp.value(QStringLiteral("dueDate"))));
    if (due) {
        // The date as the service wrote it: a zoned time keeps its own day, not the local one.
        QString text = t(u"Due: ", u"الاستحقاق: ") + isolated(due->toString(kDateFormat));
        if (overdue)
            text += t(u" (overdue)", u" (متأخر)");
        // Overdue turns both text and border red; otherwise the text is grey and the border a
        // lighter grey.
        const QString ink = QColor::fromRgba(overdue ? kRed : kGrey).name();
        const QString border = QColor::fromRgba(overdue ? kRed : kLightGrey).name();
        line->addItem(chip(QStringLiteral("fuDueChip"), text,
                           QStringLiteral("color: %1; border: 1px solid %2; border-radius: 6px; padding: 2px 8px; "
                                          "font-size: 11px;")
                               .arg(ink, border),
                           line));
    }
    column->addWidget(line);
    const QString notes = jsonTextForm(followUp.value(QStringLiteral("notes")));
    if (!notes.isEmpty()) {
        auto *label = new QLabel(notes, tile);
        label->setObjectName(QStringLiteral("fuNotesText"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addSpacing(4);
        column->addWidget(label);
    }
    // Creation is a moment, so unlike the due date it is shown in local time: 22:30 UTC on 10 May
    // reads as 01:30 on 11 May at UTC+3.
    if (const auto created = parseIsoDateTime(jsonTextForm(followUp.value(QStringLiteral("createdAt"))))) {
        auto *label = new QLabel(created->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), tile);
        label->setObjectName(QStringLiteral("fuCreated"));
        label->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
        column->addSpacing(2);
        column->addWidget(label);
    }
    row->addLayout(column, 1);

    const std::optional<QString> id = idOf(followUp);
    // Three outcomes: completed shows a fixed check mark, an open record with an id and the edit
    // right shows the end button, and any other open record shows nothing here.
    if (completed) {
        auto *done = new QToolButton(tile);
        done->setObjectName(QStringLiteral("fuCompleted"));
        done->setAutoRaise(true);
        // A disabled button greys its icon unless it has a picture of its own for that state.
        QIcon check = appIcon(AppIcon::Check, QColor::fromRgba(kGreen), 24);
        check.addPixmap(appIconPixmap(AppIcon::Check, QColor::fromRgba(kGreen), 24), QIcon::Disabled);
        done->setIcon(check);
        done->setIconSize(QSize(24, 24));
        setToolTipName(done, t(u"Completed", u"مكتملة"));
        done->setEnabled(false);
        row->addWidget(done, 0, Qt::AlignTop);
    } else if (canEdit() && id) {
        auto *end = new QToolButton(tile);
        end->setObjectName(QStringLiteral("fuEnd"));
        end->setAutoRaise(true);
        end->setIcon(appIcon(AppIcon::Circle, QColor::fromRgba(kGrey), 24));
        end->setIconSize(QSize(24, 24));
        setToolTipName(end, t(u"End follow-up", u"إنهاء المتابعة"));
        // The tile is rebuilt by each redraw, so the state is taken from the running keys and not
        // remembered by the button.
        end->setEnabled(!running(completeKey(*id)));
        // Captures the record by value, since a later load may replace the list before the tap
        // comes.
        connect(end, &QToolButton::clicked, this, [this, followUp] { _complete(followUp); });
        row->addWidget(end, 0, Qt::AlignTop);
    }
    if (completed) {
        // The effect applies to the tile with everything inside it, and the tile owns it once it
        // is set.
        auto *fade = new QGraphicsOpacityEffect(tile);
        fade->setOpacity(0.6);
        tile->setGraphicsEffect(fade);
    }
    return tile;
}

// Checks the record again instead of relying on which button was drawn: a completed one, one
// without an id or a page without a controller sends nothing.
void FollowUpsScreen::_complete(const QJsonObject &followUp)
{
    const std::optional<QString> id = idOf(followUp);
    const std::shared_ptr<PosController> pos = controller();
    if (_completed(followUp) || !id || !pos)
        return;
    const QString followUpId = *id;
    // The lambda holds the controller and its own copy of the id, and runChange() keeps the lambda
    // until the request has ended, so both outlast the tap.
    runAction(completeKey(followUpId), [pos, followUpId] { return pos->completeFollowUp(followUpId); });
}

void FollowUpsScreen::_openCreate()
{
    // Without a controller no form opens, since it needs one for its customer list and for
    // sending.
    const std::shared_ptr<PosController> pos = controller();
    if (!pos)
        return;
    // The language is handed over as a plain value at opening. openDialog() then takes charge of
    // the form and reloads this list after a save.
    openDialog(new FollowUpDialog(pos, pickers(), english()));
}

} // namespace tamrik
