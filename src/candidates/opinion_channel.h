#pragma once

#include <QString>
#include <QVariant>

namespace candidates {

// What the nominators' opinion tab shows for a candidate's nomination channel (提名渠道ID):
// academicians nominating (1) give each academician's opinion; a society (2) or a department or
// unit (5) gives the recommending body's opinion; without a channel the user is told to set one.
struct OpinionChannel
{
    static OpinionChannel of(const QVariant& channel);

    bool missing = false; // no channel: "请先设置提名渠道"
    bool showsRecommendation = true; // the group "推荐单位意见"
    bool showsAcademicians = true; // the group "院士提名意见"
    QString recommendationCaption = QStringLiteral("推荐单位意见");
    QString recommendationMemoCaption = QStringLiteral("推荐单位意见（限600字）");
    QString tabCaption;
};

// A count of attachment volumes that is the number 0 means the employer attaches nothing, so there
// is no secrecy to state; an empty or unreadable count says nothing either way.
bool isNoAttachment(const QString& count);

} // namespace candidates
