#pragma once

// Soft assertions: a failed expression is logged as a warning
// ("Z_ASSERT file @ line\nfailed expression: expr") and execution goes on.
// Each macro evaluates to the truth of its expression, so a caller can still
// step around what it cannot do:  if (!Z_ASSERT_PTR(_ds)) return;

namespace ZCore {

// Logs the warning; file is __FILE__, shortened to the path inside the
// source tree without its extension ("core/common/ObjectPool").
void softAssertFailed(const char* file, int line, const char* expression);

// The shortened source path used by the warning.
const char* softAssertSourceName(const char* file);

} // namespace ZCore

#define Z_ASSERT(expr) \
    (static_cast<bool>(expr) ? true : (::ZCore::softAssertFailed(__FILE__, __LINE__, #expr), false))

#define Z_ASSERT_PTR(ptr) \
    (((ptr) != nullptr) ? true : (::ZCore::softAssertFailed(__FILE__, __LINE__, "(" #ptr ") != nullptr"), false))
