#pragma once

#include "data/database_builder.h"

#include <QString>

namespace data {

// What an issue does with a file that is already at the target path.
enum class ExistingDatabase {
    Refuse, // leave it and report
    Keep, // leave it and call that success
    Replace, // build the new one beside it and rename it over
};

struct IssueOutcome
{
    enum class Status { Created, KeptExisting, Exists, InUse, Failed };
    Status status = Status::Failed;
    QString message; // in Chinese, for the user

    bool succeeded() const { return status == Status::Created || status == Status::KeptExisting; }
};

// Issues a fresh working database at `path`: the schema, reference data, templates and the issued
// settings of `options`. A database the program works on (its instance lock held elsewhere) is
// never replaced; a failure leaves the file at `path` as it was.
IssueOutcome IssueDatabase(const QString& path, const BuildOptions& options, ExistingDatabase existing);

} // namespace data
