#pragma once

#include "candidates/ui/base_tab.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace core {
class CoreContext;
}

namespace candidates {

class AchievementEditing;
struct AchievementServices;

// "主要成就": the main achievements and contributions, a document of at most 4 pages and 3000
// characters written in the desktop's word processor and stored whole in
// 候选人补充信息.主要成就文档. While the document is open in the word processor the tab is editing:
// "编辑" and "清空" are disabled, the statistics are refreshed every minute and the editor page may
// not close.
class TTabWord : public TBaseTab
{
    Q_OBJECT
public:
    TTabWord(QWidget* owner, const QVector<db::TableCopy*>& dataSets);
    ~TTabWord() override;

    bool CloseQuery() override;
    bool IsEditing() const;
    // The working copy of the document while editing; empty otherwise.
    QString DocFile() const;

    // How new tabs reach the word processor and the page counter: LibreOffice on the desktop
    // unless replaced (tests play the word processor); an empty factory restores the desktop's.
    using ServicesFactory = std::function<AchievementServices(const core::CoreContext&)>;
    static void SetServicesFactory(ServicesFactory factory);

    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnClear = nullptr;
    QLabel* LblCount = nullptr;
    QTimer* Timer1 = nullptr;
    int CharCount = 0;
    int PageCount = 0;

private:
    void BuildLayout();
    void BtnEditClick();
    void BtnClearClick();
    void Timer1Timer();
    void ShowStatistics(int characters, int pages);
    void LimitsExceeded(int pages, int characters);
    void DocumentReturned(const QByteArray& document, int characters, int pages);
    void EditingFailed(const QString& message);
    void StoreDocument(const QVariant& document);
    void UpdateState();

    db::TableCopy* m_extraInfo = nullptr;
    std::unique_ptr<AchievementEditing> m_editing;
};

} // namespace candidates
