#pragma once

#include <string>

namespace tessaro::archive {

// The name of the user this program runs as, for "added by" and the audit trail.
[[nodiscard]] std::string CurrentUserName();

}  // namespace tessaro::archive
