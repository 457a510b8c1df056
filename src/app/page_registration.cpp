/*
 * Fills the page registry in navigation order. The first five entries share the TPageIndex class,
 * have no icon and use tag 0. The entry with an empty parent is the home page; the others are
 * groups under "TOP". Each group's items follow with their own page class, icon index, usage set
 * and tag. Items name their group by its ID, which can differ from the caption the group shows.
 */
#include "app/page_registration.h"

#include "app/page_index.h"
#include "app/page_registry.h"
#include "candidates/ui/page_candadd.h"
#include "candidates/ui/page_candedit.h"
#include "candidates/ui/page_candlist.h"
#include "data/ui/page_setup.h"
#include "exchange/ui/page_receive.h"
#include "exchange/ui/page_send.h"
#include "exchange/ui/page_sendtoqzv.h"
#include "printing/ui/page_printlist.h"
#include "printing/ui/page_printone.h"
#include "selection/ui/page_commchoose.h"
#include "selection/ui/page_comminfo.h"
#include "selection/ui/page_committee.h"
#include "selection/ui/page_commsugg.h"
#include "selection/ui/page_namedunitlist.h"

namespace app {

namespace {

// A usage set with only bit 0 set, i.e. byte 1.
const TPageUsages kAny{TPageUsage::puAny};
// Bits 2 and 3, i.e. byte 12; these entries are enabled only for those two kinds of user.
const TPageUsages kSelecting{TPageUsage::puUnit, TPageUsage::puChoose};

} // namespace

void RegisterPages()
{
    // One class reference, made once, is shared by every group entry.
    const TPageClass index = PageClassOf<TPageIndex>();

    RegisterPage("TOP", "", "首页", index, -1, kAny, 0);
    RegisterPage("候选人提名", "TOP", "候选人提名", index, -1, kAny, 0);
    RegisterPage("提名管理", "TOP", "提名管理", index, -1, kAny, 0);
    RegisterPage("打印功能", "TOP", "打印功能", index, -1, kAny, 0);
    // The ID and the caption differ here; the items below use the ID "系统功能".
    RegisterPage("系统功能", "TOP", "数据交互", index, -1, kAny, 0);

    RegisterPage("新增候选人", "候选人提名", "新增候选人", PageClassOf<candidates::TPageCandAdd>(), 1, kAny, 0);
    RegisterPage("候选人列表", "候选人提名", "候选人列表", PageClassOf<candidates::TPageCandList>(), 0, kAny, 0);
    // A negative tag means this page gets no navigation item.
    RegisterPage("编辑候选人", "候选人提名", "候选人信息", PageClassOf<candidates::TPageCandEdit>(), -1, kAny, -1);
    // RegisterPage returns the stored entry, so the modal flag is set on the registry entry
    // itself.
    RegisterPage("系统设置", "候选人提名", "提名设置", PageClassOf<data::TPageSetup>(), 3, kAny, 0)->ModalDialog = true;

    // kSelecting: these management pages are enabled only for the two selecting kinds of user.
    RegisterPage("学术团体列表", "提名管理", "学术团体列表", PageClassOf<selection::TPageNamedUnitList>(), 6,
                 kSelecting, 0);
    RegisterPage("苍岳联合会信息", "提名管理", "苍岳联合会信息", PageClassOf<selection::TPageCommInfo>(), 7, kSelecting,
                 0);
    RegisterPage("提名委员会", "提名管理", "提名委员会", PageClassOf<selection::TPageCommittee>(), 8, kSelecting, 0);
    RegisterPage("委员会分组", "提名管理", "委员会分组", PageClassOf<selection::TPageCommChoose>(), 9, kSelecting, 0);
    RegisterPage("提名意见", "提名管理", "提名意见", PageClassOf<selection::TPageChooseSugg>(), 10, kSelecting, 0);

    RegisterPage("打印候选人名单", "打印功能", "打印候选人名单", PageClassOf<printing::TPagePrintList>(), 2, kAny, 0);
    RegisterPage("打印提名书", "打印功能", "打印提名书", PageClassOf<printing::TPagePrintOne>(), 11, kAny, 0);

    RegisterPage("数据存盘", "系统功能", "数据存盘", PageClassOf<exchange::TPageSend>(), 4, kAny, 0);
    RegisterPage("数据读取", "系统功能", "数据读取", PageClassOf<exchange::TPageReceive>(), 5, kAny, 0);
    RegisterPage("数据校验", "系统功能", "数据校验", PageClassOf<exchange::TPageSendtoQZV>(), 4, kAny, 0);
}

} // namespace app
