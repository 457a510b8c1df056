/*
 * Builds the contact tab over DSContact as three groups of text boxes, each bound to one column,
 * with the mobile phone as the first field. The two name boxes, for spouse and contact, take
 * removeSpaces as their filter.
 */
#include "candidates/ui/tab_contact.h"

#include "candidates/candidate_creator.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace candidates {

TTabContact::TTabContact(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TRecordTab(owner, dataSets, "TTabContact", "联系方式")
{
    db::TableCopy* contact = DataSet("DSContact");
    TEditorGrid own(AddGroup("本人信息"));
    SetFirstField(TextBox(own, contact, "TEMobile", "移动电话*", "移动电话"));
    TextBox(own, contact, "TEPhone", "固定电话*", "固定电话");
    TextBox(own, contact, "TEFax", "传真", "传真");
    TextBox(own, contact, "TEEmail", "电子邮箱*", "电子邮箱");
    TextBox(own, contact, "TEAddress", "通讯地址*", "通讯地址", 2);
    TextBox(own, contact, "TEPostCode", "邮政编码*", "邮政编码");

    TEditorGrid family(AddGroup("家庭信息"));
    // Only the two name boxes take removeSpaces; every other box keeps its text as typed.
    TextBox(family, contact, "TESpouseName", "配偶姓名", "配偶姓名", 1, removeSpaces);
    // Starts a new row so the home address begins its own line after the spouse's name.
    family.newRow();
    TextBox(family, contact, "TEHomeAddress", "家庭地址", "家庭地址", 2);
    TextBox(family, contact, "TEHomePostCode", "邮政编码", "家庭邮政编码");

    TEditorGrid other(AddGroup("其它联系人信息"));
    TextBox(other, contact, "TEContactName", "联系人姓名", "联系人姓名", 1, removeSpaces);
    TextBox(other, contact, "TEContactPhone", "联系电话", "联系人联系方式");
    MainLayout()->addStretch(1);
    FinishBuilding();
}

} // namespace candidates
