#pragma once

#include "core/error.h"

namespace db {

// Every failure of the database layer is thrown as a DbError carrying the engine's own text,
// so that the page (or the general error handler) can show it as it is.
class DbError : public core::Error
{
public:
    using core::Error::Error;
};

} // namespace db
