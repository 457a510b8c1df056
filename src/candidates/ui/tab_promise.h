#pragma once

#include "candidates/ui/base_tab.h"

namespace widgets {
class LimitedMemo;
}

namespace candidates {

// "个人声明": the candidate's three statements in 候选人 — on the ethics of their research, on posts
// in the civil service and on leading posts in the armed forces — each in a memo limited to its
// column's length.
class TTabPromise : public TBaseTab
{
    Q_OBJECT
public:
    TTabPromise(QWidget* owner, const QVector<db::TableCopy*>& dataSets);

    void TabActived() override;

    widgets::LimitedMemo* MemoEthics = nullptr;
    widgets::LimitedMemo* MemoCivilPosts = nullptr;
    widgets::LimitedMemo* MemoArmyPosts = nullptr;

private:
    widgets::LimitedMemo* Statement(const char* name, const QString& caption, const QString& column);
};

} // namespace candidates
