#pragma once

#include "data/schema.h"

#include <QVariant>

namespace exchange {

// A value read from an exchange file, made fit for a column of the working database: whole
// numbers for number columns (a number written as text is taken), text within the column's
// length for text columns, a stored date for date columns, bytes for binary columns. A value that
// does not fit is refused (DbError, InvalidValue) naming table and column, before it is written.
QVariant fitToColumn(const QString& table, const data::ColumnDef& column, const QVariant& value);

} // namespace exchange
