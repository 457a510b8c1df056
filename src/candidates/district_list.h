#pragma once

#include <QString>
#include <QVector>

namespace db {
class Connection;
}

namespace candidates {

// A dictionary entry meaning "type the value yourself".
inline const QString kHandFilled = QStringLiteral("（手工填写）");
// The key the district lists give their "（手工填写）" entry.
inline constexpr int kHandFilledTag = 9999;

// The districts a district box offers under a province, in their code order, with "（手工填写）"
// (kHandFilledTag) last. Without a province (0) only "（手工填写）" is offered.
class DistrictList
{
public:
    struct Item
    {
        qint64 id = 0;
        QString name;
    };

    static QVector<Item> of(db::Connection& connection, qint64 provinceId);
};

} // namespace candidates
