#pragma once

#include "candidates/ui/list_tab.h"

class QComboBox;

namespace candidates {

// "社会职务": at most five posts in the people's congress or the political consultative conference;
// a national post has no province, so the province box is shown only for the others.
class TTabSocietyJob : public TListTab
{
    Q_OBJECT
public:
    TTabSocietyJob(QWidget* owner, const QVector<db::TableCopy*>& dataSets);

protected:
    void UpdateStates() override;

private:
    QComboBox* LCBProvince = nullptr;
};

} // namespace candidates
