#pragma once
// Runs a check as a user whom file permissions bind. The super-user ignores
// them, so as root the check runs in a child process that has dropped to the
// unprivileged "nobody" user; as anyone else it runs in this process. Either
// way the check runs, instead of being skipped under one kind of user.
#include <functional>
#include <string>

namespace Zdk::Testing {

// The check returns an empty text when it passes, else what failed; a child
// that dies or cannot drop its privileges is reported the same way. Inside
// the child, temporary files go to /tmp, which every user may write.
std::string runUnprivileged(const std::function<std::string()>& check);

} // namespace Zdk::Testing
