/*
 * Serves as the base of the record tabs: a scroll area holds a vertical stack of group boxes, and
 * each box is laid out by a TEditorGrid, which places caption/editor pairs in rows of a fixed
 * number of pairs across twice as many columns. The builder methods each create an editor, put its
 * caption and the editor into the grid and bind the editor to a column of a table copy, so a new
 * editor is both shown and saved. AlignCaptions gives the captions of every grid of the tab the
 * same widths when the tab is shown and when its font changes. UpdateStates runs once
 * FinishBuilding has marked the tab as built, and again on every row change of a table passed to
 * WatchRows.
 */
#include "candidates/ui/record_tab.h"

#include "app/page.h"
#include "candidates/record_choices.h"
#include "candidates/ui/popup_monthedit.h"
#include "data/global_data.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "db/value.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"
#include "widgets/limited_memo.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace candidates {

namespace {

// A memo accepts at most this many characters, or fewer when the column is shorter.
constexpr int kMemoLimit = 100;
// Item data given to the kHandFilled entry at the end of each district list.
constexpr int kHandFilledTag = 9999;

// Keeps a widget at least `chars` Chinese characters wide in whatever font it gets.
class CharsWide : public QObject
{
public:
    // Parented to the widget, so the filter is deleted with it; the width is applied at once and
    // again on each font change or polish.
    CharsWide(QWidget* widget, int chars)
        : QObject(widget)
        , m_chars(chars)
    {
        widget->installEventFilter(this);
        apply(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish)
            apply(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void apply(QWidget* widget) const
    {
        // Example: if '中' advances 12 px, eight of them give 96 px, plus 16 for the frame, a
        // minimum of 112 px.
        widget->setMinimumWidth(widget->fontMetrics().horizontalAdvance(QString(m_chars, QChar(u'中'))) + 16);
    }
    int m_chars;
};

// The Delete key empties a drop-down box and writes the empty value.
class DeleteClears : public QObject
{
public:
    explicit DeleteClears(QComboBox* box)
        : QObject(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the plain Delete key is taken; any other key, or Delete with a modifier, reaches
        // the box as usual.
        if (key->key() != Qt::Key_Delete || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        auto* binding = watched->findChild<widgets::FieldBinding*>(QString(), Qt::FindDirectChildrenOnly);
        if (binding)
            widgets::runGuarded([binding] { binding->applyUserValue(QVariant()); });
        // The key is consumed even when no binding is found, so the box never handles Delete
        // itself.
        return true;
    }
};

QComboBox* comboBox(QWidget* parent, const char* name, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    // NoInsert keeps typed text from adding items to editable boxes; the width policy sizes a box
    // by its minimum contents length, not by its items.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// How wide a short list's box needs to be: its longest item.
int longestItem(const QStringList& items)
{
    // The floor of 2 keeps even one-character lists some width: items of one character still give
    // 2, and so 4 in FixedList.
    qsizetype longest = 2;
    for (const QString& item : items)
        longest = std::max(longest, item.size());
    return static_cast<int>(longest);
}

} // namespace

TEditorGrid::TEditorGrid(QWidget* container, int pairs)
    : m_container(container)
    , m_layout(new QGridLayout(container))
    , m_pairs(pairs)
{
    m_layout->setObjectName(QStringLiteral("EditorGrid"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Pair p puts its caption in column 2p and its editor in column 2p+1; only the editor columns
    // stretch.
    for (int pair = 0; pair < pairs; ++pair)
        m_layout->setColumnStretch(2 * pair + 1, 1);
}

void TEditorGrid::add(QLabel* caption, QWidget* editor, int span, Fit fit)
{
    // A pair that does not fit in the rest of the row starts a new one. Example: with 3 pairs and
    // m_pair at 2, a span of 2 wraps, and the editor then covers columns 1 to 3.
    if (m_pair + span > m_pairs)
        newRow();
    m_layout->addWidget(caption, m_row, 2 * m_pair, Qt::AlignRight | Qt::AlignVCenter);
    // Natural keeps the editor at its own width on the left; otherwise the editor fills its cells.
    const Qt::Alignment alignment = fit == Fit::Natural ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment();
    m_layout->addWidget(editor, m_row, 2 * m_pair + 1, 1, 2 * span - 1, alignment);
    m_pair += span;
    // A full row is closed at once, so the next add starts in column 0.
    if (m_pair >= m_pairs)
        newRow();
}

void TEditorGrid::addRow(QWidget* widget)
{
    // A partly filled row is closed first; the widget then takes a whole row, and the increment
    // after it leaves m_pair at 0 on a fresh row.
    newRow();
    m_layout->addWidget(widget, m_row, 0, 1, 2 * m_pairs);
    ++m_row;
}

void TEditorGrid::newRow()
{
    // An empty row is not skipped, so calling this twice in a row adds no blank row.
    if (m_pair == 0)
        return;
    ++m_row;
    m_pair = 0;
}

TRecordTab::TRecordTab(QWidget* owner, const QVector<db::TableCopy*>& dataSets, const char* className,
                       const QString& caption)
    : TBaseTab(owner, dataSets)
{
    // The class name becomes the object name that TPageCandEdit::ShowField matches tabs by.
    setObjectName(QString::fromLatin1(className));
    SetTabCaption(caption);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the content follows the tab's width and only scrolls vertically.
    scroll->setWidgetResizable(true);
    m_content = new QWidget(scroll);
    m_mainLayout = new QVBoxLayout(m_content);
    scroll->setWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void TRecordTab::TabActived()
{
    if (QWidget* field = FirstField())
        field->setFocus(Qt::OtherFocusReason);
}

void TRecordTab::showEvent(QShowEvent* event)
{
    // Aligned before the base show so the first layout already has the shared widths.
    AlignCaptions();
    TBaseTab::showEvent(event);
}

void TRecordTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        AlignCaptions();
    TBaseTab::changeEvent(event);
}

// The captions of all the tab's editor grids take the same widths, so that editors line up from
// group to group.
void TRecordTab::AlignCaptions()
{
    // Only grids built by TEditorGrid carry this name.
    const QList<QGridLayout*> grids = m_content->findChildren<QGridLayout*>(QStringLiteral("EditorGrid"));
    QMap<int, int> widths;
    for (QGridLayout* grid : grids) {
        for (int index = 0; index < grid->count(); ++index) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            auto* label = qobject_cast<QLabel*>(grid->itemAt(index)->widget());
            // Only captions count: labels with a buddy, in a single even column. Widths are kept
            // per column, so column 2 takes the widest second caption of any grid.
            if (label && label->buddy() && columnSpan == 1 && column % 2 == 0)
                widths[column] = std::max(widths.value(column), label->sizeHint().width());
        }
    }
    for (QGridLayout* grid : grids) {
        for (auto it = widths.constBegin(); it != widths.constEnd(); ++it) {
            // A grid with fewer pairs skips the columns it lacks.
            if (it.key() < grid->columnCount())
                grid->setColumnMinimumWidth(it.key(), it.value());
        }
    }
}

void TRecordTab::SetFirstField(QWidget* field)
{
    m_firstField = field;
    // The focus proxy sends any focus given to the tab into its first field.
    setFocusProxy(field);
}

void TRecordTab::FinishBuilding()
{
    // UpdateStates runs only once the tab is complete; until then, row signals reaching
    // RefreshStates do nothing, so half-built editors are never touched.
    m_built = true;
    UpdateStates();
}

void TRecordTab::RefreshStates()
{
    if (m_built)
        UpdateStates();
}

QGroupBox* TRecordTab::AddGroup(const QString& caption, int position)
{
    auto* group = new QGroupBox(caption, m_content);
    // position is the index in the tab's stack of groups; QBoxLayout appends when it is negative.
    m_mainLayout->insertWidget(position, group);
    return group;
}

QHash<qint64, QString> TRecordTab::LookupNames(const db::RowSource& lookup)
{
    QHash<qint64, QString> names;
    const int id = lookup.columnIndex(QStringLiteral("ID"));
    const int name = lookup.columnIndex(QStringLiteral("名称"));
    for (int row = 0; row < lookup.rowCount(); ++row)
        names.insert(lookup.valueAt(row, id).toLongLong(), db::variantToText(lookup.valueAt(row, name)));
    return names;
}

void TRecordTab::FillLookup(QComboBox* box, const db::RowSource& lookup)
{
    box->clear();
    const int id = lookup.columnIndex(QStringLiteral("ID"));
    const int name = lookup.columnIndex(QStringLiteral("名称"));
    for (int row = 0; row < lookup.rowCount(); ++row)
        box->addItem(db::variantToText(lookup.valueAt(row, name)), lookup.valueAt(row, id).toLongLong());
    // No item is chosen until the binding loads a value.
    box->setCurrentIndex(-1);
}

void TRecordTab::FillDistrictList(QComboBox* box, const QVariant& provinceId)
{
    // The typed text is kept across the rebuild and put back at the end, which shows only in
    // editable boxes.
    const QString text = box->currentText();
    // Signals stay blocked while the items are replaced, so no slot sees the box empty or half
    // filled.
    const QSignalBlocker blocker(box);
    box->clear();
    // A null or empty province gives a list holding only kHandFilled.
    if (!provinceId.isNull() && !db::variantToText(provinceId).isEmpty()) {
        db::Query query(&data::GlobalData()->connection());
        query.setSql(QStringLiteral("SELECT ID, 名称 as Name FROM 字典省市地区 WHERE 属地ID=:province ORDER BY 编码"));
        query.setParam(QStringLiteral("province"), provinceId.toLongLong());
        query.open();
        for (query.first(); !query.eof(); query.next())
            box->addItem(query.field(QStringLiteral("Name")).asString(), query.field(QStringLiteral("ID")).asInteger());
    }
    // kHandFilled is always added as the last item, whatever the province.
    box->addItem(kHandFilled, kHandFilledTag);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

QLineEdit* TRecordTab::TextBox(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                               const QString& column, int span, std::function<QString(const QString&)> filter)
{
    auto* edit = new QLineEdit(grid.container());
    edit->setObjectName(QString::fromLatin1(name));
    // Each text box is at least eight Chinese characters wide.
    new CharsWide(edit, 8);
    grid.add(app::TBasePage::CaptionLabel(caption, edit, grid.container()), edit, span);
    Bind<widgets::LineEditBinding>(table, column, edit, std::move(filter));
    return edit;
}

TMonthEdit* TRecordTab::MonthField(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                                   const QString& column, int tag)
{
    auto* edit = new TMonthEdit(grid.container(), tag);
    edit->setObjectName(QString::fromLatin1(name));
    new CharsWide(edit, 6);
    // Month fields take one pair at their natural width, at least six characters wide.
    grid.add(app::TBasePage::CaptionLabel(caption, edit, grid.container()), edit, 1, TEditorGrid::Fit::Natural);
    Bind<widgets::LineEditBinding>(table, column, edit);
    return edit;
}

QComboBox* TRecordTab::LookupBox(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                                 const QString& column, const db::RowSource& lookup)
{
    QComboBox* box = comboBox(grid.container(), name, false);
    box->setMinimumContentsLength(8);
    FillLookup(box, lookup);
    grid.add(app::TBasePage::CaptionLabel(caption, box, grid.container()), box);
    Bind<widgets::LookupBinding>(table, column, box);
    return box;
}

QComboBox* TRecordTab::FixedList(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                                 const QString& column, const QStringList& items)
{
    QComboBox* box = comboBox(grid.container(), name, false);
    box->addItems(items);
    box->setCurrentIndex(-1);
    // Example: a longest item of 3 characters gives a contents length of 6.
    box->setMinimumContentsLength(2 * longestItem(items)); // counted in Latin letters
    grid.add(app::TBasePage::CaptionLabel(caption, box, grid.container()), box, 1, TEditorGrid::Fit::Natural);
    Bind<widgets::ComboTextBinding>(table, column, box);
    return box;
}

QComboBox* TRecordTab::DropDownText(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                                    const QString& column, const QStringList& items)
{
    QComboBox* box = comboBox(grid.container(), name, true);
    box->addItems(items);
    box->setCurrentIndex(-1);
    // Editable lists keep at least 8, so that typed text has room.
    box->setMinimumContentsLength(std::max(2 * longestItem(items), 8));
    grid.add(app::TBasePage::CaptionLabel(caption, box, grid.container()), box, 1, TEditorGrid::Fit::Natural);
    Bind<widgets::ComboTextBinding>(table, column, box);
    return box;
}

widgets::LimitedMemo* TRecordTab::Memo(TEditorGrid& grid, db::TableCopy* table, const char* name,
                                       const QString& caption, const QString& column)
{
    // A null table, or a length of zero or less, gives the limit of 100; a column of 50 gives 50,
    // and one of 200 still gives 100.
    const int columnLength = table ? table->maxLength(column) : 0;
    auto* memo = new widgets::LimitedMemo(columnLength > 0 ? std::min(kMemoLimit, columnLength) : kMemoLimit,
                                          grid.container());
    memo->setObjectName(QString::fromLatin1(name));
    const int lineHeight = memo->fontMetrics().lineSpacing();
    // Room for three lines, plus 12 px for the frame.
    memo->setMinimumHeight(3 * lineHeight + 12);
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QLabel* label = app::TBasePage::CaptionLabel(caption, memo, grid.container());
    // The caption and the memo each take a full-width row of their own.
    grid.addRow(label);
    grid.addRow(memo);
    Bind<widgets::PlainTextBinding>(table, column, memo);
    return memo;
}

QComboBox* TRecordTab::ManualEntryPair(TEditorGrid& grid, db::TableCopy* table, const char* name,
                                       const QString& caption, const QString& column, const db::RowSource& lookup,
                                       const char* otherName, const QString& otherColumn)
{
    // Starting a fresh row keeps the lookup box and its text box side by side, when the grid has
    // at least two pairs.
    grid.newRow();
    QComboBox* box = LookupBox(grid, table, name, caption, column, lookup);
    QLineEdit* other = TextBox(grid, table, otherName, kPleaseFill, otherColumn);
    other->setAccessibleName(caption + kPleaseFill);
    QLabel* otherLabel = CaptionOf(other);
    // The text box and its caption are shown only while the box shows kHandFilled.
    auto showOther = [box, other, otherLabel] {
        const bool handFilled = box->currentText() == kHandFilled;
        other->setVisible(handFilled);
        otherLabel->setVisible(handFilled);
    };
    // The text box is the connection's context, so the connection ends when it is destroyed; the
    // direct call sets the state they start in.
    connect(box, &QComboBox::currentIndexChanged, other, showOther);
    showOther();
    return box;
}

QLabel* TRecordTab::CaptionOf(const QWidget* editor)
{
    // The caption is found as the sibling label whose buddy is the editor; null when there is
    // none.
    for (QLabel* label : editor->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == editor)
            return label;
    }
    return nullptr;
}

QLabel* TRecordTab::Note(TEditorGrid& grid, const QString& text)
{
    auto* note = new QLabel(text, grid.container());
    note->setWordWrap(true);
    grid.addRow(note);
    return note;
}

void TRecordTab::ClearOnDelete(QComboBox* box)
{
    // The filter is parented to the box and lives as long as it.
    new DeleteClears(box);
}

void TRecordTab::WatchRows(db::TableCopy* table)
{
    if (!table)
        return;
    // Both a move to another row and a change in the rows refresh the states; a null table is
    // never watched.
    connect(table, &db::RowSource::currentRowChanged, this, widgets::guarded(this, &TRecordTab::RefreshStates));
    connect(table, &db::RowSource::rowsChanged, this, widgets::guarded(this, &TRecordTab::RefreshStates));
}

} // namespace candidates
