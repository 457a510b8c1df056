#pragma once

#include "core/error.h"

struct sqlite3;

namespace db {

// Every failure of the database layer is thrown as a DbError whose text can be shown to the user
// as it is. Failures of the engine carry their kind, so that a page can tell a read-only or locked
// file from a value it should ask the user to correct, and the engine's result code.
class DbError : public core::Error
{
public:
    enum class Kind {
        Other, // the layer's own checks, statements the engine refused
        Constraint, // a stored value broke a rule of the table (length, required, unique)
        InvalidValue, // a value that cannot be stored as it is (control characters, broken text)
        Locked, // another program holds the file
        ReadOnly, // the file or its folder cannot be written
        DiskFull,
        Corrupt, // the file is damaged
        NotADatabase, // not a database of this program, or a wrong password
        WrongVersion, // a database of this program made for another version of its schema
        IoError,
    };

    explicit DbError(const QString& message, Kind kind = Kind::Other, int engineCode = 0)
        : core::Error(message)
        , m_kind(kind)
        , m_engineCode(engineCode)
    {
    }

    Kind kind() const { return m_kind; }
    // The engine's extended result code, 0 for the layer's own failures.
    int engineCode() const { return m_engineCode; }

private:
    Kind m_kind;
    int m_engineCode;
};

// The one translation of an engine failure into what the user reads: the wording of its kind, with
// the engine's own text following in brackets. `context` (for example which file could not be
// opened) comes first when given. Constraint failures keep the texts that the pages rewrite.
DbError engineError(sqlite3* db, int resultCode, const QString& context = {});

// The kind of an engine failure, from its extended result code and the system's error number.
DbError::Kind classifyEngineFailure(int extendedCode, int systemErrno);

} // namespace db
