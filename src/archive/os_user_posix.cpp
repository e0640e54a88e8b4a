#include "archive/os_user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tessaro::archive {

std::string CurrentUserName() {
    // The account the process runs as, not what the environment claims.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr) {
        return found->pw_name;
    }
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0')
        return user;
    return "uid " + std::to_string(geteuid());
}

}  // namespace tessaro::archive
