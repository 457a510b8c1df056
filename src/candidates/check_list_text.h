#pragma once

#include <QStringList>
#include <QVector>

namespace candidates {

// The text a check list stores in its column, and the ticks read back from it.
//
// Stored: the texts of the ticked items in list order, joined by ","; an item text holding a space,
// a comma or a double quote is put in double quotes (inner quotes doubled). Read back: an item is
// ticked exactly when its text occurs anywhere in the stored text, so an empty text ticks nothing.
class CheckListText
{
public:
    static QString join(const QStringList& items, const QVector<bool>& ticks);
    static QVector<bool> ticks(const QStringList& items, const QString& stored);
};

} // namespace candidates
