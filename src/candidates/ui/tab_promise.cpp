/*
 * Builds the personal-statement tab as three memo groups stacked in a vertical layout, each bound
 * to a column of DSCandidate. Statement adds each group to the tab's layout, so that layout must
 * exist before the first call, and the calls fix the on-screen order. Each memo's length limit is
 * the column's maximum length.
 */
#include "candidates/ui/tab_promise.h"

#include "app/page.h"
#include "db/table_copy.h"
#include "widgets/field_binding.h"
#include "widgets/limited_memo.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace candidates {

TTabPromise::TTabPromise(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TBaseTab(owner, dataSets)
{
    setObjectName(QStringLiteral("TTabPromise"));
    SetTabCaption(QStringLiteral("个人声明"));
    // Parented to the tab, so layout() in Statement returns it; creating it after the statements
    // would leave their groups out of it.
    new QVBoxLayout(this);
    MemoEthics = Statement(
        "MemoEthics",
        QStringLiteral("对本人既往学风道德情况的声明（学风道德状况；本人及团队、学生以往违反科学道德情况）"),
        QStringLiteral("学风道德"));
    MemoCivilPosts = Statement(
        "MemoCivilPosts",
        QStringLiteral("在公务员和参照公务员法管理的党政机关（包括人大、政协、民主党派、社会团体等）任职情况"),
        QStringLiteral("机关干部"));
    MemoArmyPosts = Statement("MemoArmyPosts", QStringLiteral("在军队系统担任领导干部情况（兼任专业技术职务请注明）"),
                              QStringLiteral("军队干部"));
    // Both the focus proxy and TabActived send focus to the first statement.
    setFocusProxy(MemoEthics);
}

widgets::LimitedMemo* TTabPromise::Statement(const char* name, const QString& caption, const QString& column)
{
    // Looked up again for each statement and used without a null check.
    db::TableCopy* candidate = DataSet(QStringLiteral("DSCandidate"));
    // The group's caption wraps: the longest does not fit on one line of a small window.
    auto* group = new QGroupBox(this);
    // The limit follows the column's stored length rather than a fixed number, so memo and column
    // agree.
    auto* memo = new widgets::LimitedMemo(candidate->maxLength(column), group);
    memo->setObjectName(QString::fromLatin1(name));
    QLabel* title = app::TBasePage::CaptionLabel(caption, memo, group);
    title->setWordWrap(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(title);
    groupLayout->addWidget(memo);
    // Appended in call order, so the statements appear in the order the constructor calls them.
    layout()->addWidget(group);
    Bind<widgets::PlainTextBinding>(candidate, column, memo);
    return memo;
}

void TTabPromise::TabActived()
{
    MemoEthics->setFocus(Qt::OtherFocusReason);
}

} // namespace candidates
