#pragma once

// The error handling of guarded slots, under the names the pages use. It lives in the core
// (core/error_handler.h), so that core objects connected to signals run guarded too.
#include "core/error_handler.h"

namespace widgets {

using core::currentExceptionText;
using core::ErrorHandler;
using core::guarded;
using core::handleCurrentException;
using core::handleCurrentExceptionLater;
using core::handleException;
using core::runGuarded;
using core::setErrorHandler;

} // namespace widgets
