/*
 * The page for adding a candidate. The user fills in name, gender, birth date, ID type and number
 * and the nominating department, and Entered gathers these into a NewCandidate whose completeness
 * enables 保存并继续. Saving warns about an unusual ID length, rejects an ID number that already
 * exists, creates the candidate and opens its editor page. Cancelling opens the candidate list.
 * TCloseUpComboBox adds a closedUp signal, so the page can remind the user to prefer the ID card
 * after a choice from the ID-type list.
 */
#include "candidates/ui/page_candadd.h"

#include "app/action_button.h"
#include "app/form_main.h"
#include "app/message_box.h"
#include "candidates/candidate_creator.h"
#include "data/global_data.h"
#include "widgets/enter_key.h"
#include "widgets/error_handler.h"
#include "widgets/field_width.h"
#include "widgets/nullable_date_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace candidates {

namespace {

// Removes spaces as the user types, keeping the cursor after the same characters.
void removeSpacesWhileTyping(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString cleaned = removeSpaces(text);
        // The setText below fires textChanged again; by then the text is clean, and this return
        // ends the round.
        if (cleaned == text)
            return;
        // The cursor keeps its place among the remaining characters. In "ab cd" with the cursor
        // after "c" (position 4), the left part "ab c" becomes "abc", so the cursor goes to 3 in
        // "abcd".
        const int cursor = removeSpaces(text.left(edit->cursorPosition())).size();
        edit->setText(cleaned);
        edit->setCursorPosition(cursor);
    });
}

} // namespace

void TCloseUpComboBox::showPopup()
{
    QComboBox::showPopup();
    // Marked only after the base class has opened the list.
    m_listOpen = true;
}

// Qt hides the list also when the box itself is hidden (its page replaced, the window closed).
void TCloseUpComboBox::hidePopup()
{
    // Only a close while the box is visible and its list is open counts as the user's. The flag is
    // cleared before the base call, so a second hidePopup emits nothing.
    const bool closedByUser = m_listOpen && isVisible();
    m_listOpen = false;
    QComboBox::hidePopup();
    if (closedByUser)
        Q_EMIT closedUp();
}

TPageCandAdd::TPageCandAdd(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    ActionSave = CreateAction(QStringLiteral("ActionSave"), QStringLiteral("保存并继续"), 0);
    ActionCancel = CreateAction(QStringLiteral("ActionCancel"), QStringLiteral("取消新增"), 1);
    connect(ActionSave, &QAction::triggered, this, widgets::guarded(this, &TPageCandAdd::ActionSaveExecute));
    connect(ActionCancel, &QAction::triggered, this, widgets::guarded(this, &TPageCandAdd::ActionCancelExecute));
    BuildLayout();
    // Done after BuildLayout has created the box, so the ID card is preselected.
    CBIDType->setCurrentText(kIdCard);
    UpdateActions();
}

void TPageCandAdd::BuildLayout()
{
    auto* group = new QGroupBox(QStringLiteral("新增候选人"), this);

    TEName = new QLineEdit(group);
    TEName->setObjectName(QStringLiteral("TEName"));
    TEName->setMaxLength(30);
    removeSpacesWhileTyping(TEName);

    CBGender = new QComboBox(group);
    CBGender->setObjectName(QStringLiteral("CBGender"));
    CBGender->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Index -1 leaves no gender chosen, so the user must pick one.
    CBGender->setCurrentIndex(-1);

    DEBirthday = new widgets::NullableDateEdit(group);
    DEBirthday->setObjectName(QStringLiteral("DEBirthday"));
    DEBirthday->setPopupButtonsVisible(false);
    DEBirthday->setEmptyPopupDate(QDate(1950, 1, 1));
    DEBirthday->setInvalidInputWarning(false); // an unreadable birth date just becomes empty

    CBIDType = new TCloseUpComboBox(group);
    CBIDType->setObjectName(QStringLiteral("CBIDType"));
    CBIDType->setEditable(true);
    CBIDType->setInsertPolicy(QComboBox::NoInsert); // a typed type is not added to the list
    CBIDType->addItem(kIdCard);
    CBIDType->lineEdit()->setMaxLength(10);
    // The reminder comes only when the user closes the list, not while a type is typed into the
    // editable box.
    connect(CBIDType, &TCloseUpComboBox::closedUp, this, &TPageCandAdd::CBIDTypePropertiesCloseUp);

    TEIDNumber = new QLineEdit(group);
    TEIDNumber->setObjectName(QStringLiteral("TEIDNumber"));
    TEIDNumber->setMaxLength(30);
    removeSpacesWhileTyping(TEIDNumber);

    LCBDep = new QComboBox(group);
    LCBDep->setObjectName(QStringLiteral("LCBDep"));
    LCBDep->setMaxVisibleItems(9);
    FillComboBox(LCBDep, QStringLiteral("SELECT ID, 名称 AS Name FROM 视图有效学部 ORDER BY 编码"), QString());
    // No department is chosen at the start; Entered then gives department 0.
    LCBDep->setCurrentIndex(-1);
    // Enter in the last field goes on as "保存并继续" does, when it may.
    widgets::onEnterKey(LCBDep, [this] {
        // The enabled state may lag behind the latest input, so it is worked out again before
        // deciding.
        UpdateActions();
        if (ActionSave->isEnabled())
            ActionSave->trigger();
    });

    // The fields keep the widths of what they hold; a wider page leaves the room at the right.
    widgets::setMinimumChars(TEName, 15);
    widgets::setFixedChars(CBGender, 2);
    widgets::setMinimumChars(CBIDType, 10);
    widgets::setMinimumChars(TEIDNumber, 12);
    // The birth date's long caption takes two lines where the row is short of room (933 pixels).
    QLabel* birthdayLabel = CaptionLabel(QStringLiteral("出生日期（公历）*"), DEBirthday, group);
    birthdayLabel->setWordWrap(true);
    // The label is at least as wide as "（公历）*", the part that moves to the second line when the
    // caption wraps.
    birthdayLabel->setMinimumWidth(birthdayLabel->fontMetrics().horizontalAdvance(QStringLiteral("（公历）*")));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    grid->addWidget(CaptionLabel(QStringLiteral("姓名*"), TEName, group), 0, 0);
    grid->addWidget(TEName, 0, 1);
    grid->addWidget(CaptionLabel(QStringLiteral("性别*"), CBGender, group), 0, 2);
    grid->addWidget(CBGender, 0, 3);
    grid->addWidget(birthdayLabel, 0, 4);
    grid->addWidget(DEBirthday, 0, 5);
    grid->addWidget(CaptionLabel(QStringLiteral("证件类型*"), CBIDType, group), 1, 0);
    grid->addWidget(CBIDType, 1, 1);
    grid->addWidget(CaptionLabel(QStringLiteral("证件号码*"), TEIDNumber, group), 1, 2);
    // The ID number spans columns 3 to 5 and the department spans columns 1 to 5, so both line up
    // under the first row; column 6 takes the spare width.
    grid->addWidget(TEIDNumber, 1, 3, 1, 3);
    grid->addWidget(CaptionLabel(QStringLiteral("拟提名学部*"), LCBDep, group), 2, 0);
    grid->addWidget(LCBDep, 2, 1, 1, 5);
    grid->setColumnStretch(6, 1);

    ButtonSaveContinue = new app::TActionButton(ActionSave, group);
    ButtonSaveContinue->setObjectName(QStringLiteral("ButtonSaveContinue"));
    ButtonCancelAdd = new app::TActionButton(ActionCancel, group);
    ButtonCancelAdd->setObjectName(QStringLiteral("ButtonCancelAdd"));
    // Row 3 spans all seven columns so the buttons sit at the right of the group.
    grid->addLayout(RightAlignedButtons({ButtonSaveContinue, ButtonCancelAdd}), 3, 0, 1, 7);

    // Narrow margins: the first row of fields takes nearly all of the page's width at 933 pixels.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addStretch();
}

NewCandidate TPageCandAdd::Entered() const
{
    NewCandidate candidate;
    candidate.name = TEName->text();
    candidate.gender = CBGender->currentText();
    candidate.birthday = widgets::NullableDateEdit::parse(DEBirthday->lineEdit()->text()); // as it stands in the box
    candidate.idType = CBIDType->currentText();
    candidate.idNumber = TEIDNumber->text();
    // With no department chosen, the key is 0.
    candidate.departmentId = LCBDep->currentIndex() >= 0 ? LCBDep->currentData().toLongLong() : 0;
    return candidate;
}

bool TPageCandAdd::ActionSaveUpdate() const
{
    // Enabling and saving use the same completeness test on the same gathered values.
    return Entered().isComplete();
}

void TPageCandAdd::UpdateActions()
{
    ActionSave->setEnabled(ActionSaveUpdate());
}

void TPageCandAdd::CBIDTypePropertiesCloseUp()
{
    if (CBIDType->currentText() != kIdCard)
        app::MessageBox::notice(QStringLiteral("如有身份证，请首选身份证"));
}

void TPageCandAdd::ActionSaveExecute()
{
    NewCandidate candidate = Entered();
    // Checked again because the action can be triggered while its enabled state lags behind the
    // input.
    if (!candidate.isComplete())
        return;
    // The warning only informs, and saving goes on.
    if (candidate.needsIdLengthWarning())
        app::MessageBox::notice(QStringLiteral("提示:身份证号码长度非18位，请核实"));
    candidate.idNumber = candidate.idNumber.trimmed();
    // The trimmed number is written back, so the box shows what is checked and stored.
    TEIDNumber->setText(candidate.idNumber);

    CandidateCreator creator(data::GlobalData()->context());
    // The duplicate check uses the trimmed number; on a duplicate nothing is created and the page
    // keeps what was entered.
    if (creator.isDuplicate(candidate.idNumber)) {
        app::MessageBox::error(QStringLiteral("身份证件号 %1 已存在，请勿重复添加候选人！").arg(candidate.idNumber));
        return;
    }
    const qint64 id = creator.create(candidate);
    // The new record's key is narrowed to int for NewPage, which then opens the editor page on the
    // new candidate.
    app::FormMain()->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(id), false);
}

void TPageCandAdd::ActionCancelExecute()
{
    // Nothing entered is kept; the candidate list page is opened.
    app::FormMain()->NewPage(QStringLiteral("候选人列表"), 0, false);
}

} // namespace candidates
