/*
 * Maps a nomination channel value to what the opinion tab shows, and reads an attachment count.
 */
#include "candidates/opinion_channel.h"

#include "db/value.h"

namespace candidates {

OpinionChannel OpinionChannel::of(const QVariant& channel)
{
    OpinionChannel view;
    const QString text = db::variantToText(channel).trimmed();
    // A null value or whitespace-only text counts as no channel.
    if (text.isEmpty()) {
        view.missing = true;
        return view;
    }
    bool number = false;
    const qint64 id = text.toLongLong(&number);
    // Non-numeric text, like any number other than 1, 2 or 5, keeps the defaults: both groups
    // shown, default captions and an empty tab caption.
    if (!number)
        return view;
    if (id == 1) {
        view.showsRecommendation = false;
        view.tabCaption = QStringLiteral("院士意见");
    } else if (id == 2) {
        view.showsAcademicians = false;
        view.recommendationCaption = QStringLiteral("学术团体推荐意见");
        view.recommendationMemoCaption = QStringLiteral("对被提名人成就、贡献和学风道德的评价，600字以内");
        view.tabCaption = QStringLiteral("推荐意见");
    } else if (id == 5) {
        view.showsAcademicians = false;
        view.recommendationCaption = QStringLiteral("部门（单位）推荐意见");
        view.tabCaption = QStringLiteral("推荐意见");
    }
    return view;
}

bool isNoAttachment(const QString& count)
{
    bool number = false;
    const int volumes = count.trimmed().toInt(&number);
    // Example: " 0 " gives true, while "", "abc" and "2" give false.
    return number && volumes == 0;
}

} // namespace candidates
