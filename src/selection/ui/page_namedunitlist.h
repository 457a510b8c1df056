#pragma once

#include "app/page.h"

class QGroupBox;
class QLineEdit;
class QTableView;

namespace db {
class Query;
}

namespace selection {

// "学术团体列表": the societies that recommended live candidates, with their numbers, and the
// candidates of the society chosen.
class TPageNamedUnitList : public app::TBasePage
{
    Q_OBJECT
public:
    TPageNamedUnitList(QWidget* owner, int tag);

    db::Query* QueryDepList = nullptr;
    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QTableView* DBGrid2 = nullptr;
    QGroupBox* GroupInfo = nullptr;
    QLineEdit* TESocietyName = nullptr;
    QLineEdit* TESocietyHead = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void ShowCurrentSociety();
    void DBGrid1CellClick();
    void ListCandidatesOfCurrentSociety();

    bool m_shown = false;
};

} // namespace selection
