#pragma once

#include "core/core_context.h"
#include "printing/report_lib.h"

#include <QList>
#include <QString>

namespace printing {

// The statement of the candidate list for the setting 遴选部门类别ID: name, sex, speciality, title,
// division and (setting 1) the nominating academicians or (otherwise) the recommending body, of
// the candidates whose keys stand in the temporary table 打印名单, in Chinese order of the name.
QString CandidateListSql(qint64 departmentKind);

// Writes the list of the chosen candidates on a copy of the setting's list template from A5, in
// the look of row 5 with the list's borders, saves it in the work folder under the setting's file
// name (replacing the last list of that name) and presents it. The keys are bound values; their
// order does not matter. A failure leaves no half-written list and has no caption of its own.
PrintOutcome PrintCandidateList(const core::CoreContext& context, const QList<qint64>& candidateIds);

} // namespace printing
