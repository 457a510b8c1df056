/*
 * Builds the nominators' opinion tab from three data sets. The candidate row supplies the channel,
 * the extra-info row holds the recommending body's memo, and the academician rows are shown in a
 * grid with editors below it. ReadLookups copies the division and academician lists once into
 * hashes and a vector. The grid model turns stored ids into names through the hashes, while the
 * academician combo is refilled for each division. Signals from the academician rows keep the
 * editors enabled only while a row exists and keep their list matched to that row's division.
 * ApplyChannel runs last and chooses which group shows.
 */
#include "candidates/ui/tab_sugg2.h"

#include "app/action_button.h"
#include "app/fonts.h"
#include "app/message_box.h"
#include "app/page.h"
#include "candidates/opinion_channel.h"
#include "data/global_data.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "db/value.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"
#include "widgets/limited_memo.h"
#include "widgets/lookup_items.h"
#include "widgets/row_source_model.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace candidates {

namespace {

// Column names of the row's division and academician ids, shared by the model, keyOf and the
// change handler.
const QString kDivision = QStringLiteral("提名院士所在学部ID");
const QString kAcademician = QStringLiteral("提名院士ID");
// Row limit handed to SetTabDataSet; kOpinionLimit caps both memos and matches the "限600字"
// caption.
constexpr int kMaxAcademicians = 6;
constexpr int kOpinionLimit = 600;

// The academicians' rows with their division and academician shown by name.
class AcademicianRowsModel : public widgets::RowSourceModel
{
public:
    // Keeps references to the tab's hashes, not copies, so the hashes must outlive the model and
    // any change to them shows in the grid.
    AcademicianRowsModel(db::RowSource* rows, const QHash<qint64, QString>& divisions,
                         const QHash<qint64, QString>& academicians, QObject* parent)
        : RowSourceModel(rows,
                         {{QStringLiteral("序号"), QStringLiteral("序号"), 4},
                          {kDivision, QStringLiteral("提名院士所在学部"), 14},
                          {kAcademician, QStringLiteral("提名院士姓名"), 0}},
                         parent)
        , m_divisions(divisions)
        , m_academicians(academicians)
    {
    }

    // For the display role in columns 1 and 2, the stored id text is turned into a number and
    // looked up; e.g. a division cell "3" shows m_divisionNames[3]. Other roles, column 0 and
    // empty cells pass through unchanged. An id missing from the hash shows as an empty string,
    // because QHash::value returns a default QString.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant shown = RowSourceModel::data(index, role);
        const QHash<qint64, QString>* names
            = index.column() == 1 ? &m_divisions : (index.column() == 2 ? &m_academicians : nullptr);
        if (role != Qt::DisplayRole || !names || shown.toString().isEmpty())
            return shown;
        return names->value(shown.toString().toLongLong());
    }

private:
    const QHash<qint64, QString>& m_divisions;
    const QHash<qint64, QString>& m_academicians;
};

// Gives 0 both when there is no current row and when the stored text is not a number, so
// FillAcademicians treats either case as "no division".
qint64 keyOf(const db::TableCopy& table, const QString& column)
{
    return table.recNo() >= 0 ? db::variantToText(table.value(column)).toLongLong() : 0;
}

} // namespace

// Order matters: the lookups are read before BuildAcademicians, whose model and
// FollowAcademicianRow use them, and both groups exist before ApplyChannel sets their titles and
// visibility.
TTabSugg2::TTabSugg2(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TBaseTab(owner, dataSets)
    , m_candidate(DataSet(QStringLiteral("DSCandidate")))
    , m_extraInfo(DataSet(QStringLiteral("DSExtraInfo")))
    , m_academicianRows(DataSet(QStringLiteral("DSAcadList")))
{
    setObjectName(QStringLiteral("TTabSugg2"));
    SetTabDataSet(m_academicianRows, kMaxAcademicians);
    ReadLookups();
    auto* layout = new QVBoxLayout(this);
    BuildRecommendation();
    BuildAcademicians();
    layout->addWidget(GroupRecommendSugg, 1);
    layout->addWidget(GroupAcadSugg, 3);
    ApplyChannel();
}

// The tab's own copies of the division and academician lists: filtering them never touches the
// shared lookups other pages show.
void TTabSugg2::ReadLookups()
{
    // Column positions are found once per query; each row then adds an id-to-name entry.
    const db::Query& divisions = *data::GlobalData()->QueryAllDepartment;
    const int divisionId = divisions.columnIndex(QStringLiteral("ID"));
    const int divisionName = divisions.columnIndex(QStringLiteral("名称"));
    for (int row = 0; row < divisions.rowCount(); ++row)
        m_divisionNames.insert(divisions.valueAt(row, divisionId).toLongLong(),
                               db::variantToText(divisions.valueAt(row, divisionName)));

    const db::Query& academicians = *data::GlobalData()->QueryAcad;
    const int id = academicians.columnIndex(QStringLiteral("ID"));
    const int name = academicians.columnIndex(QStringLiteral("姓名"));
    const int division = academicians.columnIndex(QStringLiteral("学部ID"));
    for (int row = 0; row < academicians.rowCount(); ++row) {
        // The division is read as text and then as a number, so a value that is not a number
        // becomes 0; such an academician appears only in the unfiltered list.
        Academician academician{academicians.valueAt(row, id).toLongLong(),
                                db::variantToText(academicians.valueAt(row, name)),
                                db::variantToText(academicians.valueAt(row, division)).toLongLong()};
        // The hash serves the grid's names; the vector keeps the query's order for the combo list.
        m_academicianNames.insert(academician.id, academician.name);
        m_academicians.push_back(academician);
    }
}

void TTabSugg2::BuildRecommendation()
{
    GroupRecommendSugg = new QGroupBox(QStringLiteral("推荐单位意见"), this);
    GroupRecommendSugg->setObjectName(QStringLiteral("GroupRecommendSugg"));
    MemoRecommendSugg = new widgets::LimitedMemo(kOpinionLimit, GroupRecommendSugg);
    MemoRecommendSugg->setObjectName(QStringLiteral("MemoRecommendSugg"));
    // The caption starts empty; ApplyChannel sets its text and the memo's accessible name from the
    // channel.
    LblRecommendSugg = app::TBasePage::CaptionLabel(QString(), MemoRecommendSugg, GroupRecommendSugg);
    LblRecommendSugg->setObjectName(QStringLiteral("LblRecommendSugg"));
    LblRecommendSugg->setWordWrap(true);
    auto* layout = new QVBoxLayout(GroupRecommendSugg);
    layout->addWidget(LblRecommendSugg);
    layout->addWidget(MemoRecommendSugg, 1);
    Bind<widgets::PlainTextBinding>(m_extraInfo, QStringLiteral("推荐单位意见"), MemoRecommendSugg);
}

void TTabSugg2::BuildAcademicians()
{
    using app::TBasePage;
    GroupAcadSugg = new QGroupBox(QStringLiteral("院士提名意见"), this);
    GroupAcadSugg->setObjectName(QStringLiteral("GroupAcadSugg"));

    DBGrid1 = new QTableView(GroupAcadSugg);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Tab leaves the grid instead of moving between its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto* model = new AcademicianRowsModel(m_academicianRows, m_divisionNames, m_academicianNames, DBGrid1);
    auto* grid = new widgets::GridBinding(DBGrid1, model);
    grid->applyColumnWidths();
    // Choosing a row (Enter or a double-click) goes on to its editors.
    connect(DBGrid1, &QAbstractItemView::activated, this, [this] {
        // Focus moves only while the editors are enabled, that is while a row exists.
        if (cxDBLookupComboBox2->isEnabled())
            cxDBLookupComboBox2->setFocus(Qt::OtherFocusReason);
    });

    TEOrder = new QLineEdit(GroupAcadSugg);
    TEOrder->setObjectName(QStringLiteral("TEOrder"));
    TEOrder->setReadOnly(true);
    TEOrder->setFocusPolicy(Qt::NoFocus);
    // Wide enough for four digits plus a 16-pixel margin.
    TEOrder->setFixedWidth(QFontMetrics(app::WindowFont()).horizontalAdvance(QStringLiteral("0000")) + 16);

    cxDBLookupComboBox2 = new QComboBox(GroupAcadSugg);
    cxDBLookupComboBox2->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    // The division list is filled once with every department; the academician combo is filled
    // later by FillAcademicians.
    widgets::fillLookupItems(cxDBLookupComboBox2, *data::GlobalData()->QueryAllDepartment, QStringLiteral("ID"),
                             QStringLiteral("名称"));
    cxDBLookupComboBox2->setMinimumWidth(widgets::lookupListWidth(cxDBLookupComboBox2));
    // Lets eventFilter catch Delete on this box.
    cxDBLookupComboBox2->installEventFilter(this);
    cxDBLookupComboBox2->setToolTip(QStringLiteral("按 Delete 键清空"));

    LCBAcad = new QComboBox(GroupAcadSugg);
    LCBAcad->setObjectName(QStringLiteral("LCBAcad"));
    LCBAcad->setMinimumWidth(QFontMetrics(app::WindowFont()).horizontalAdvance(QString(6, QChar(0x4E2D))) + 40);
    LCBAcad->setMaxVisibleItems(20);
    LCBAcad->installEventFilter(this);
    LCBAcad->setToolTip(QStringLiteral("按 Delete 键清空"));

    MemoAcadSugg = new widgets::LimitedMemo(kOpinionLimit, GroupAcadSugg);
    MemoAcadSugg->setObjectName(QStringLiteral("MemoAcadSugg"));

    auto* actions = new QHBoxLayout;
    actions->addWidget(TBasePage::CaptionLabel(QStringLiteral("序号*"), TEOrder, GroupAcadSugg));
    actions->addWidget(TEOrder);
    // One button per base action, named "Btn" plus the action's object name with the length of
    // "BaseAction" cut off its front; e.g. BaseActionAppend gives BtnAppend.
    for (QAction* action : {BaseActionAppend, BaseActionDelete, BaseActionMoveUp, BaseActionMoveDown}) {
        auto* button = new app::TActionButton(action, GroupAcadSugg);
        button->setObjectName(QStringLiteral("Btn") + action->objectName().mid(QStringLiteral("BaseAction").size()));
        button->setAutoDefault(true);
        actions->addWidget(button);
    }
    actions->addStretch(1);

    auto* editors = new QHBoxLayout;
    editors->addWidget(TBasePage::CaptionLabel(QStringLiteral("院士所在学部"), cxDBLookupComboBox2, GroupAcadSugg));
    editors->addWidget(cxDBLookupComboBox2);
    editors->addSpacing(16);
    editors->addWidget(TBasePage::CaptionLabel(QStringLiteral("院士姓名"), LCBAcad, GroupAcadSugg));
    editors->addWidget(LCBAcad);
    editors->addStretch(1);

    auto* layout = new QVBoxLayout(GroupAcadSugg);
    layout->addWidget(DBGrid1, 3);
    layout->addLayout(actions);
    layout->addLayout(editors);
    layout->addWidget(TBasePage::CaptionLabel(QStringLiteral("院士提名意见（限600字）"), MemoAcadSugg, GroupAcadSugg));
    layout->addWidget(MemoAcadSugg, 2);

    // The academicians offered follow the row's division before the editors show the row.
    connect(m_academicianRows, &db::TableCopy::fieldChanged, this,
            widgets::guarded(this, &TTabSugg2::cxDBLookupComboBox2PropertiesEditValueChanged));
    connect(m_academicianRows, &db::RowSource::currentRowChanged, this,
            widgets::guarded(this, &TTabSugg2::FollowAcademicianRow));
    connect(m_academicianRows, &db::RowSource::rowsChanged, this,
            widgets::guarded(this, &TTabSugg2::FollowAcademicianRow));
    // Called once directly, so the editors' enabled state and the academician list match the data
    // set before any signal arrives.
    FollowAcademicianRow();
    Bind<widgets::LineEditBinding>(m_academicianRows, QStringLiteral("序号"), TEOrder);
    // Both lookup bindings are kept so that eventFilter can write through them.
    m_divisionBinding = Bind<widgets::LookupBinding>(m_academicianRows, kDivision, cxDBLookupComboBox2);
    m_academicianBinding = Bind<widgets::LookupBinding>(m_academicianRows, kAcademician, LCBAcad);
    Bind<widgets::PlainTextBinding>(m_academicianRows, QStringLiteral("提名院士意见"), MemoAcadSugg);
    // A new row goes straight on to its division.
    connect(BaseActionAppend, &QAction::triggered, this, [this] {
        if (cxDBLookupComboBox2->isEnabled())
            cxDBLookupComboBox2->setFocus(Qt::OtherFocusReason);
    });
}

void TTabSugg2::ApplyChannel()
{
    // The candidate's channel id decides the tab caption, the recommendation captions and which of
    // the two groups is visible.
    const OpinionChannel channel = OpinionChannel::of(m_candidate->value(QStringLiteral("提名渠道ID")));
    SetTabCaption(channel.tabCaption);
    GroupRecommendSugg->setTitle(channel.recommendationCaption);
    LblRecommendSugg->setText(channel.recommendationMemoCaption);
    MemoRecommendSugg->setAccessibleName(channel.recommendationMemoCaption);
    GroupRecommendSugg->setVisible(channel.showsRecommendation);
    GroupAcadSugg->setVisible(channel.showsAcademicians);
    // The warning is shown while the tab is being built.
    if (channel.missing)
        app::MessageBox::warningNotice(QStringLiteral("请先设置提名渠道"));
}

void TTabSugg2::TabActived()
{
    // isVisibleTo asks whether the group would show with this tab shown, so the choice is correct
    // even while the tab itself is still hidden; otherwise the recommendation memo gets focus.
    QWidget* first = GroupAcadSugg->isVisibleTo(this) ? static_cast<QWidget*>(DBGrid1) : MemoRecommendSugg;
    first->setFocus(Qt::OtherFocusReason);
}

// The row editors work on the current row; without one there is nothing to edit.
void TTabSugg2::FollowAcademicianRow()
{
    // A current record or one being edited both count as a row.
    const bool row = m_academicianRows->recNo() >= 0 || m_academicianRows->isEditing();
    for (QWidget* editor : {static_cast<QWidget*>(cxDBLookupComboBox2), static_cast<QWidget*>(LCBAcad),
                            static_cast<QWidget*>(MemoAcadSugg)})
        editor->setEnabled(row);
    // With no row keyOf gives 0, so every academician is offered.
    FillAcademicians(keyOf(*m_academicianRows, kDivision));
}

// The academicians of the division; all of them while no division is chosen.
void TTabSugg2::FillAcademicians(qint64 division)
{
    // m_listedDivision starts at -1, so the first call fills the list even for division 0; a
    // repeated division leaves the combo untouched.
    if (division == m_listedDivision)
        return;
    m_listedDivision = division;
    QList<widgets::LookupItem> items;
    for (const Academician& academician : m_academicians) {
        // E.g. division 3 lists only academicians whose 学部ID is 3; 0 lists all of them in query
        // order.
        if (division == 0 || academician.division == division)
            items.push_back({academician.id, academician.name});
    }
    widgets::fillLookupItems(LCBAcad, items);
}

// The copy announces only changes, and only the division box writes the division: the user chose
// another division (or cleared it), so the academician chosen under the old one no longer fits.
void TTabSugg2::cxDBLookupComboBox2PropertiesEditValueChanged(const QString& column)
{
    // Changes to other columns return here, including the academician column cleared below, so the
    // handler does not act on its own write.
    if (column != kDivision)
        return;
    FillAcademicians(keyOf(*m_academicianRows, kDivision));
    // Only a set academician is cleared, so an empty one is not written again.
    if (!m_academicianRows->isNull(kAcademician))
        m_academicianRows->setValue(kAcademician, QVariant());
}

bool TTabSugg2::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in either combo writes a null value through that combo's binding, as if the user had
    // chosen nothing, and returning true consumes the key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        widgets::FieldBinding* binding = watched == cxDBLookupComboBox2 ? m_divisionBinding
            : watched == LCBAcad                                        ? m_academicianBinding
                                                                        : nullptr;
        if (binding) {
            widgets::runGuarded([binding] { binding->applyUserValue(QVariant()); });
            return true;
        }
    }
    // Other keys and other watched objects go to the base filter.
    return TBaseTab::eventFilter(watched, event);
}

} // namespace candidates
