/*
 * Builds the candidate's basic-information tab: it creates the editors, lays them out, binds each
 * one to a column of the DSCandidate or DSExtraInfo data set, and keeps the dependent lists and
 * states in step with the current candidate row. The constructor runs in a fixed order: queries,
 * editors, layout, rules, then the FollowCandidate connections and one direct FollowCandidate
 * call, and only then the bindings. So the subject lists, place boxes and "other title" field
 * already match the row when the bindings first show its values. District boxes are filled only
 * when they take focus, through the tab's event filter. The photo is picked from a file, checked
 * by CandidatePhoto, written through PhotoBinding and posted straight away.
 */
#include "candidates/ui/tab_candinfo.h"

#include "app/file_dialog.h"
#include "app/fonts.h"
#include "app/message_box.h"
#include "app/page.h"
#include "candidates/candidate_creator.h"
#include "candidates/candidate_info_rules.h"
#include "candidates/candidate_photo.h"
#include "candidates/check_list_text.h"
#include "candidates/district_list.h"
#include "candidates/ui/check_list_binding.h"
#include "candidates/ui/photo_frame.h"
#include "data/global_data.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "db/value.h"
#include "widgets/check_combo_box.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"
#include "widgets/field_width.h"
#include "widgets/lookup_items.h"
#include "widgets/nullable_date_edit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace candidates {

namespace {

// Names of the data sets the constructor takes from the owner's list with DataSet; the extra-info
// set may be absent, and BindEditors allows for that.
const QString kCandidate = QStringLiteral("DSCandidate");
const QString kExtraInfo = QStringLiteral("DSExtraInfo");

// The ID photo in its frame, bound to 照片.
class PhotoBinding : public widgets::FieldBinding
{
public:
    // load() runs in the constructor, so the frame shows the current 照片 value as soon as the
    // binding exists.
    PhotoBinding(db::TableCopy* copy, const QString& column, PhotoFrame* frame)
        : FieldBinding(copy, column, frame)
        , m_frame(frame)
    {
        load();
    }

protected:
    // The column holds the raw image bytes; the frame decodes and stores them as its bitmap.
    void showValue(const QVariant& value) override { m_frame->setBitmap(value.toByteArray()); }
    // Hands back the bytes the frame holds, so a value written through applyUserValue round-trips
    // unchanged.
    QVariant editorValue() const override { return m_frame->bitmap(); }

private:
    PhotoFrame* m_frame;
};

// Maps a refusal to the message shown to the user; None and any unlisted value give an empty text,
// and IPhotoDblClick only calls it for a refused outcome.
QString refusalText(PhotoRefusal refusal)
{
    switch (refusal) {
    case PhotoRefusal::Unreadable:
        return QStringLiteral("无法读取所选文件，照片没有改变。");
    case PhotoRefusal::NotJpeg:
        return QStringLiteral("所选文件不是 JPEG 格式的图片，照片没有改变。");
    case PhotoRefusal::Damaged:
        return QStringLiteral("所选 JPEG 图片已损坏或不完整，无法读取，照片没有改变。");
    case PhotoRefusal::TooLarge:
        return QStringLiteral("所选图片太大，无法读取，照片没有改变。");
    case PhotoRefusal::None:
        break;
    }
    return {};
}

// The width of `count` Chinese characters in the program's font, with room for a frame and button.
int charsWide(int count, int extra = 0)
{
    // Measures one CJK character repeated `count` times in the window font and adds `extra`
    // pixels; for example charsWide(12, 40) is twelve characters plus 40 pixels.
    return QFontMetrics(app::WindowFont()).horizontalAdvance(QString(count, QChar(0x4E2D))) + extra;
}

// A lookup key of the current row, or 0 when there is none.
qint64 keyOf(const db::TableCopy& table, const QString& column)
{
    // The value goes through its text form; an empty or non-numeric text makes toLongLong return
    // 0, which then matches no lookup item or district.
    return db::variantToText(table.value(column)).toLongLong();
}

} // namespace

// m_candidate and m_extraInfo are set in the initializer list because CreateEditors already needs
// m_candidate for the column lengths in GuardYearChecks.
TTabCandInfo::TTabCandInfo(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : TBaseTab(owner, dataSets)
    , m_candidate(DataSet(kCandidate))
    , m_extraInfo(DataSet(kExtraInfo))
{
    setObjectName(QStringLiteral("TTabCandInfo"));
    SetTabCaption(QStringLiteral("基本资料"));
    CreateQueries();
    CreateEditors();
    BuildLayout();
    // The rules, the lists and the states follow the candidate before the editors show its values.
    m_rules = new CandidateInfoRules(*m_candidate, this);
    connect(m_candidate, &db::RowSource::currentRowChanged, this,
            widgets::guarded(this, &TTabCandInfo::FollowCandidate));
    connect(m_candidate, &db::RowSource::rowsChanged, this, widgets::guarded(this, &TTabCandInfo::FollowCandidate));
    // The signals only cover later changes, so this direct call fills the lists for the row that
    // is already current.
    FollowCandidate();
    // Binding comes last, so each editor shows its value against fully filled item lists.
    BindEditors();
}

TTabCandInfo::~TTabCandInfo() = default;

void TTabCandInfo::CreateQueries()
{
    // Each subject query belongs to the tab and uses the global connection; its object name is set
    // so it can be found by name.
    auto query = [this](const char* name, const QStringList& lines) {
        auto* created = new db::Query(&data::GlobalData()->connection(), this);
        created->setObjectName(QString::fromLatin1(name));
        created->setSqlLines(lines);
        return created;
    };
    // The three queries form a chain: each parameter has the name of a candidate column (拟提名学部ID,
    // 一级学科ID, 二级学科ID), and UpdateSubjectLists feeds each one that column's current value.
    QuerySubject1 = query("QuerySubject1",
                          {"SELECT ID, 学部ID, 编码, 名称, (编码 || ' - ' || 名称) as Name", "FROM 视图一级学科",
                           "WHERE 学部ID=:拟提名学部ID", "ORDER BY 编码"});
    QuerySubject2 = query("QuerySubject2",
                          {"SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name, 父学科ID", "FROM 视图二级学科",
                           "WHERE 父学科ID=:一级学科ID", "ORDER BY 编码"});
    QuerySubject3 = query("QuerySubject3",
                          {"SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name, 父学科ID", "FROM 视图三级学科",
                           "WHERE 父学科ID=:二级学科ID", "ORDER BY 编码"});
}

// With a null lookup the box starts with no items; the subject boxes are created this way and
// filled later by UpdateSubjectLists.
QComboBox* TTabCandInfo::LookupBox(const char* name, const db::Query* lookup, int widthChars)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    // The box's width is its own, not that of its longest item (a country's full name would widen
    // the page beyond the window).
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    widgets::setMinimumChars(combo, widthChars);
    if (lookup) {
        // Each item shows 名称, and the ID is kept as item data; LookupBinding and
        // UpdateOtherTitle's findData both depend on that.
        widgets::fillLookupItems(combo, *lookup, QStringLiteral("ID"), QStringLiteral("名称"));
    }
    combo->setMaxVisibleItems(20);
    return combo;
}

// Editable with NoInsert, so typed text stays as the edit text and is never added as an item. The
// event filter fills the items when the box takes focus.
QComboBox* TTabCandInfo::DistrictBox(const char* name)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    widgets::setMinimumChars(combo, 8);
    combo->setMaxVisibleItems(20);
    combo->installEventFilter(this);
    return combo;
}

// Reads the 年 column of the given dictionary table in ascending order as the tick items. The query
// is local and goes away on return, so the list is read only once, when the tab is built.
widgets::CheckComboBox* TTabCandInfo::YearChecks(const char* name, const QString& dictionary)
{
    auto* checks = new widgets::CheckComboBox(this);
    checks->setObjectName(QString::fromLatin1(name));
    db::Query years(&data::GlobalData()->connection());
    years.setSql(QStringLiteral("SELECT 年 FROM %1 ORDER BY 年").arg(dictionary));
    years.open();
    QStringList items;
    for (years.first(); !years.eof(); years.next())
        items << years.field(QStringLiteral("年")).asString();
    checks->setItems(items);
    // The width leaves room for about twelve characters of joined years plus 40 pixels for the
    // frame and button.
    checks->setMinimumWidth(charsWide(12, 40));
    return checks;
}

void TTabCandInfo::CreateEditors()
{
    data::TGlobalData* global = data::GlobalData();

    // Not editable: only the two fixed texts can be chosen, and ComboTextBinding writes the chosen
    // text.
    CBGender = new QComboBox(this);
    CBGender->setObjectName(QStringLiteral("CBGender"));
    CBGender->addItems({QStringLiteral("男"), QStringLiteral("女")});

    DEBirthday = new widgets::NullableDateEdit(this);
    DEBirthday->setObjectName(QStringLiteral("DEBirthday"));
    DEBirthday->setPopupButtonsVisible(false);
    // An empty date opens its popup on 1950-01-01 rather than on today.
    DEBirthday->setEmptyPopupDate(QDate(1950, 1, 1));
    DEBirthday->setFixedWidth(charsWide(6, 40));

    LCBNation = LookupBox("LCBNation", global->QueryNation, 6);

    // Editable with a single offered type; any other document type is typed in, and NoInsert keeps
    // it from being added to the list.
    CBIdType = new QComboBox(this);
    CBIdType->setObjectName(QStringLiteral("CBIdType"));
    CBIdType->setEditable(true);
    CBIdType->setInsertPolicy(QComboBox::NoInsert);
    CBIdType->addItem(kIdCard);
    CBIdType->setMinimumWidth(charsWide(5, 40));

    TEIdNumber = new QLineEdit(this);
    TEIdNumber->setObjectName(QStringLiteral("TEIdNumber"));
    // Sized for 22 digits in the window font, so a full ID number fits.
    TEIdNumber->setMinimumWidth(QFontMetrics(app::WindowFont()).horizontalAdvance(QString(22, QLatin1Char('0'))));

    LCBNativePlaceCountry = LookupBox("LCBNativePlaceCountry", global->QueryCountry, 8);
    LCBNativePlaceProvince = LookupBox("LCBNativePlaceProvince", global->QueryProvince, 8);
    CBNativePlaceArea = DistrictBox("CBNativePlaceArea");
    LCBBornPlaceCountry = LookupBox("LCBBornPlaceCountry", global->QueryCountry, 8);
    LCBBornPlaceProvince = LookupBox("LCBBornPlaceProvince", global->QueryProvince, 8);
    CBBornPlaceArea = DistrictBox("CBBornPlaceArea");

    IPhoto = new PhotoFrame(this);
    IPhoto->setObjectName(QStringLiteral("IPhoto"));
    IPhoto->setToolTip(QStringLiteral("双击（或按回车键）选择 JPEG 格式的证件照"));
    // Both double-click and Enter on the frame emit activated, which leads to the file dialog in
    // IPhotoDblClick.
    connect(IPhoto, &PhotoFrame::activated, this, widgets::guarded(this, &TTabCandInfo::IPhotoDblClick));

    LCBProfTitle = LookupBox("LCBProfTitle", global->QueryHighProfTitle, 10);
    TEOtherProfTitle = new QLineEdit(this);
    TEOtherProfTitle->setObjectName(QStringLiteral("TEOtherProfTitle"));
    TEOtherProfTitle->setMinimumWidth(charsWide(12, 12));

    LCBSubject1 = LookupBox("LCBSubject1", nullptr, 12);
    LCBSubject2 = LookupBox("LCBSubject2", nullptr, 12);
    LCBSubject3 = LookupBox("LCBSubject3", nullptr, 12);
    // Each level records its query, its box and the candidate column that filters it. shownFor and
    // filled start empty and false, so the first UpdateSubjectLists call queries all three.
    m_subjects = {{QuerySubject1, LCBSubject1, QStringLiteral("拟提名学部ID"), {}, false},
                  {QuerySubject2, LCBSubject2, QStringLiteral("一级学科ID"), {}, false},
                  {QuerySubject3, LCBSubject3, QStringLiteral("二级学科ID"), {}, false}};
    TESpeciality = new QLineEdit(this);
    TESpeciality->setObjectName(QStringLiteral("TESpeciality"));

    CCBEqzv = YearChecks("CCBEqzv", QStringLiteral("字典玄苑提名年份"));
    CCBEylw = YearChecks("CCBEylw", QStringLiteral("字典紫垣提名年份"));
    GuardYearChecks(CCBEqzv, QStringLiteral("玄苑提名历史"), QStringLiteral("玄圃学苑"));
    GuardYearChecks(CCBEylw, QStringLiteral("紫垣提名历史"), QStringLiteral("紫垣书社"));
    // Focus given to the tab itself goes on to the gender box.
    setFocusProxy(CBGender);
}

// A year more would make the stored text longer than its column, and the whole save would fail.
void TTabCandInfo::GuardYearChecks(widgets::CheckComboBox* checks, const QString& column, const QString& caption)
{
    // A non-positive length means no known limit, and the guard then allows every tick.
    const int maxLength = m_candidate->maxLength(column);
    checks->setGuard([checks, maxLength, caption](const QVector<bool>& proposed) {
        // Only a tick can lengthen the text; unticking is always allowed.
        if (maxLength <= 0 || CheckListText::join(checks->items(), proposed).size() <= maxLength)
            return true;
        // The popup is closed before the modal message, so the refused tick does not stay open
        // under it.
        checks->hidePopup();
        app::MessageBox::error(QStringLiteral("“%1”最多只能选择%2个年份，无法再选择这一年。")
                                   .arg(caption)
                                   .arg(std::count(proposed.begin(), proposed.end(), true) - 1));
        return false;
    });
}

QGroupBox* TTabCandInfo::PlaceGroup(const QString& caption, QComboBox* country, QComboBox* province,
                                    QComboBox* district)
{
    auto* group = new QGroupBox(caption, this);
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Each caption label is tied to its editor through CaptionLabel; the three rows give country,
    // province and district of one place.
    form->addRow(app::TBasePage::CaptionLabel(QStringLiteral("国家*"), country, group), country);
    form->addRow(app::TBasePage::CaptionLabel(QStringLiteral("省市自治区*"), province, group), province);
    form->addRow(app::TBasePage::CaptionLabel(QStringLiteral("区县市"), district, group), district);
    return group;
}

void TTabCandInfo::BuildLayout()
{
    using app::TBasePage;
    // Two rows of their own: aligned in columns, the long ID number would widen the first row.
    auto* personal = new QHBoxLayout;
    personal->addWidget(TBasePage::CaptionLabel(QStringLiteral("性别*"), CBGender, this));
    personal->addWidget(CBGender);
    personal->addWidget(TBasePage::CaptionLabel(QStringLiteral("出生日期（公历）*"), DEBirthday, this));
    personal->addWidget(DEBirthday);
    personal->addWidget(TBasePage::CaptionLabel(QStringLiteral("民族*"), LCBNation, this));
    personal->addWidget(LCBNation, 1);
    auto* document = new QHBoxLayout;
    document->addWidget(TBasePage::CaptionLabel(QStringLiteral("证件类型*"), CBIdType, this));
    document->addWidget(CBIdType);
    document->addWidget(TBasePage::CaptionLabel(QStringLiteral("证件号码*"), TEIdNumber, this));
    document->addWidget(TEIdNumber, 1);
    auto* identity = new QVBoxLayout;
    identity->addLayout(personal);
    identity->addLayout(document);

    auto* places = new QHBoxLayout;
    places->addWidget(
        PlaceGroup(QStringLiteral("籍贯"), LCBNativePlaceCountry, LCBNativePlaceProvince, CBNativePlaceArea), 1);
    places->addWidget(PlaceGroup(QStringLiteral("出生地"), LCBBornPlaceCountry, LCBBornPlaceProvince, CBBornPlaceArea),
                      1);

    // The caption sits centered under the photo, and the stretch below keeps both at the top of
    // their column.
    auto* photoCaption = TBasePage::CaptionLabel(QStringLiteral("双击上传证件照*"), IPhoto, this);
    photoCaption->setAlignment(Qt::AlignHCenter);
    auto* photo = new QVBoxLayout;
    photo->addWidget(IPhoto, 0, Qt::AlignHCenter);
    photo->addSpacing(4);
    photo->addWidget(photoCaption);
    photo->addStretch(1);

    auto* title = new QHBoxLayout;
    title->addWidget(TBasePage::CaptionLabel(QStringLiteral("专业技术职务（职称）*"), LCBProfTitle, this));
    title->addWidget(LCBProfTitle);
    // Kept as a member because UpdateOtherTitle shows and hides it together with TEOtherProfTitle.
    m_otherTitleLabel = TBasePage::CaptionLabel(QStringLiteral("请填写："), TEOtherProfTitle, this);
    title->addWidget(m_otherTitleLabel);
    title->addWidget(TEOtherProfTitle);
    title->addStretch(1);

    // The photo stands beside the personal fields and the two place groups; the title row takes the
    // whole width below, so that the tab fits the window at its smallest.
    auto* left = new QVBoxLayout;
    left->addLayout(identity);
    left->addLayout(places);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addSpacing(12);
    top->addLayout(photo);

    auto* subjects = new QGroupBox(QStringLiteral("专业信息"), this);
    auto* subjectForm = new QFormLayout(subjects);
    subjectForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    subjectForm->addRow(TBasePage::CaptionLabel(QStringLiteral("一级学科*"), LCBSubject1, subjects), LCBSubject1);
    subjectForm->addRow(TBasePage::CaptionLabel(QStringLiteral("二级学科"), LCBSubject2, subjects), LCBSubject2);
    subjectForm->addRow(TBasePage::CaptionLabel(QStringLiteral("三级学科"), LCBSubject3, subjects), LCBSubject3);
    subjectForm->addRow(TBasePage::CaptionLabel(QStringLiteral("专业专长"), TESpeciality, subjects), TESpeciality);

    auto* history = new QGroupBox(QStringLiteral("曾作为两院有效候选人提名"), this);
    auto* historyForm = new QFormLayout(history);
    historyForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    historyForm->addRow(TBasePage::CaptionLabel(QStringLiteral("玄圃学苑"), CCBEqzv, history), CCBEqzv);
    historyForm->addRow(TBasePage::CaptionLabel(QStringLiteral("紫垣书社"), CCBEylw, history), CCBEylw);

    auto* bottom = new QHBoxLayout;
    // The subjects group takes three parts of the width and the history group two; history keeps
    // its own height at the top.
    bottom->addWidget(subjects, 3);
    bottom->addWidget(history, 2, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(title);
    layout->addLayout(bottom);
    // The final stretch keeps all groups at the top when the tab is taller than its content.
    layout->addStretch(1);
}

void TTabCandInfo::BindEditors()
{
    Bind<widgets::ComboTextBinding>(m_candidate, QStringLiteral("性别"), CBGender);
    Bind<widgets::DateBinding>(m_candidate, QStringLiteral("出生日期"), DEBirthday);
    Bind<widgets::LookupBinding>(m_candidate, QStringLiteral("民族ID"), LCBNation);
    Bind<widgets::ComboTextBinding>(m_candidate, QStringLiteral("证件类型"), CBIdType);
    // removeSpaces is handed to the binding as the ID number's filter.
    Bind<widgets::LineEditBinding>(m_candidate, QStringLiteral("证件号码"), TEIdNumber, removeSpaces);

    const PlaceColumns& native = CandidateInfoRules::nativePlace();
    const PlaceColumns& born = CandidateInfoRules::birthPlace();
    // Connected before the bindings: a "（手工填写）" choice is turned into typing before it is written.
    connect(CBNativePlaceArea, &QComboBox::activated, this,
            widgets::guarded([this, native](int index) { DistrictChosen(CBNativePlaceArea, native.district, index); }));
    connect(CBBornPlaceArea, &QComboBox::activated, this,
            widgets::guarded([this, born](int index) { DistrictChosen(CBBornPlaceArea, born.district, index); }));
    // These bindings come after the activated connections above, so DistrictChosen sees a "（手工填写）"
    // choice first.
    Bind<widgets::LookupBinding>(m_candidate, native.country, LCBNativePlaceCountry);
    Bind<widgets::LookupBinding>(m_candidate, native.province, LCBNativePlaceProvince);
    Bind<widgets::ComboTextBinding>(m_candidate, native.district, CBNativePlaceArea);
    Bind<widgets::LookupBinding>(m_candidate, born.country, LCBBornPlaceCountry);
    Bind<widgets::LookupBinding>(m_candidate, born.province, LCBBornPlaceProvince);
    Bind<widgets::ComboTextBinding>(m_candidate, born.district, CBBornPlaceArea);

    // Without the extra-info set the photo stays unbound and m_photo stays null, and
    // IPhotoDblClick then does nothing.
    if (m_extraInfo)
        m_photo = Bind<PhotoBinding>(m_extraInfo, QStringLiteral("照片"), IPhoto);
    Bind<widgets::LookupBinding>(m_candidate, QStringLiteral("技术职称ID"), LCBProfTitle);
    Bind<widgets::LineEditBinding>(m_candidate, QStringLiteral("技术职称其他"), TEOtherProfTitle);
    Bind<widgets::LookupBinding>(m_candidate, QStringLiteral("一级学科ID"), LCBSubject1);
    Bind<widgets::LookupBinding>(m_candidate, QStringLiteral("二级学科ID"), LCBSubject2);
    Bind<widgets::LookupBinding>(m_candidate, QStringLiteral("三级学科ID"), LCBSubject3);
    Bind<widgets::LineEditBinding>(m_candidate, QStringLiteral("专业专长"), TESpeciality);
    Bind<CheckListBinding>(m_candidate, QStringLiteral("玄苑提名历史"), CCBEqzv);
    Bind<CheckListBinding>(m_candidate, QStringLiteral("紫垣提名历史"), CCBEylw);
}

void TTabCandInfo::TabActived()
{
    // Focus always returns to the first field, gender, whenever the tab becomes active.
    CBGender->setFocus(Qt::OtherFocusReason);
}

void TTabCandInfo::FollowCandidate()
{
    // Subjects come first because their lists feed the subject boxes' LookupBinding; the place and
    // title updates only change enabled and visible states.
    UpdateSubjectLists();
    UpdatePlaceBoxes();
    UpdateOtherTitle();
}

// A list is queried again only when the value it depends on is another than the one it shows.
void TTabCandInfo::UpdateSubjectLists()
{
    for (SubjectLevel& level : m_subjects) {
        // With no current row the parameter is null, and each query is run with it.
        const QVariant parameter = m_candidate->recNo() >= 0 ? m_candidate->value(level.parameter) : QVariant();
        // Values are compared through their text form, so a value the list already shows skips the
        // query. For example, if 一级学科ID changes from 5 to 7, only the second level runs again,
        // unless 二级学科ID changed too.
        const bool same = level.filled && db::variantToText(parameter) == db::variantToText(level.shownFor);
        if (same)
            continue;
        level.query->setParam(level.parameter, parameter);
        level.query->open();
        // The items are rebuilt from the reopened query; shownFor and filled are set only
        // afterwards, so an exception here leaves the level marked for another try.
        widgets::fillLookupItems(level.combo, *level.query, QStringLiteral("ID"), QStringLiteral("名称"));
        level.shownFor = parameter;
        level.filled = true;
    }
}

void TTabCandInfo::UpdatePlaceBoxes()
{
    const auto follow = [this](const PlaceColumns& place, QComboBox* province, QComboBox* district) {
        const bool home
            = m_candidate->recNo() >= 0 && CandidateInfoRules::isHomeCountry(m_candidate->value(place.country));
        province->setEnabled(home);
        district->setEnabled(home);
    };
    follow(CandidateInfoRules::nativePlace(), LCBNativePlaceProvince, CBNativePlaceArea);
    follow(CandidateInfoRules::birthPlace(), LCBBornPlaceProvince, CBBornPlaceArea);
}

void TTabCandInfo::UpdateOtherTitle()
{
    // The stored title ID is looked up among the item data; with no row, or an ID not in the list,
    // the index is -1 and the other-title field is hidden.
    const int index
        = m_candidate->recNo() >= 0 ? LCBProfTitle->findData(keyOf(*m_candidate, QStringLiteral("技术职称ID"))) : -1;
    // The hand-filled choice is recognized by its item text, not by its ID.
    const bool handFilled = index >= 0 && LCBProfTitle->itemText(index) == kHandFilled;
    m_otherTitleLabel->setVisible(handFilled);
    TEOtherProfTitle->setVisible(handFilled);
}

bool TTabCandInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the box fills it; coming back from its own list or from another window does not.
    const auto reason
        = event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event)->reason() : Qt::NoFocusReason;
    if (event->type() == QEvent::FocusIn && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        if (watched == CBNativePlaceArea)
            widgets::runGuarded(
                [this] { FillDistricts(CBNativePlaceArea, CandidateInfoRules::nativePlace().province); });
        else if (watched == CBBornPlaceArea)
            widgets::runGuarded([this] { FillDistricts(CBBornPlaceArea, CandidateInfoRules::birthPlace().province); });
    }
    // The event is always passed on, so the box still receives its focus.
    return TBaseTab::eventFilter(watched, event);
}

// The districts of the chosen province, then "（手工填写）"; what the box holds stays.
void TTabCandInfo::FillDistricts(QComboBox* district, const QString& provinceColumn)
{
    // The text is saved before clearing, because clear() would wipe the edit text as well.
    const QString text = district->currentText();
    // With no row or no province the key is 0, and DistrictList is asked for that key.
    const qint64 province = m_candidate->recNo() >= 0 ? keyOf(*m_candidate, provinceColumn) : 0;
    // Signals are blocked while the box is cleared and refilled, so the binding does not write an
    // empty or passing value into the column.
    const QSignalBlocker blocker(district);
    district->clear();
    for (const DistrictList::Item& item : DistrictList::of(data::GlobalData()->connection(), province))
        district->addItem(item.name, item.id);
    // If the text is not a listed district, findText gives -1 and no item is current; setEditText
    // then puts the typed text back in either case.
    district->setCurrentIndex(district->findText(text));
    district->setEditText(text);
}

// "（手工填写）" is no district: the box keeps what it held, ready for typing over it.
void TTabCandInfo::DistrictChosen(QComboBox* district, const QString& column, int index)
{
    // Every choice but the hand-filled item returns here and is written by the binding as usual.
    if (district->itemData(index).toInt() != kHandFilledTag)
        return;
    // The column's stored text replaces the item text in the edit field, then it is selected so
    // typing replaces it.
    district->setEditText(m_candidate->text(column));
    district->lineEdit()->selectAll();
    district->setFocus();
}

void TTabCandInfo::IPhotoDblClick()
{
    if (!m_photo)
        return;
    // A cancelled dialog returns an empty path, and nothing changes.
    const QString path = app::FileDialog::getOpenFileName(
        this, QStringLiteral("选择照片文件"), QStringLiteral("JPEG 格式图片文件 (*.jpg *.jpeg *.JPG *.JPEG)"));
    if (path.isEmpty())
        return;
    // The file is read and checked first; a refusal shows its message and leaves the photo
    // unchanged.
    const PhotoOutcome outcome = CandidatePhoto().fromFile(path);
    if (outcome.refused()) {
        app::MessageBox::error(refusalText(outcome.refusal));
        return;
    }
    // The bytes go through the binding as a user edit, and the extra-info row is posted at once,
    // so the new photo is written to its data set without a separate save.
    m_photo->applyUserValue(outcome.bitmap);
    m_extraInfo->post();
}

} // namespace candidates
