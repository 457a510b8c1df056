#pragma once

#include "core/error.h"

namespace core {

// A failure outside the database layer (files, folders, documents), with a text for the user.
class AppError : public Error
{
public:
    using Error::Error;
};

} // namespace core
