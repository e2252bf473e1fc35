#pragma once
// assimp's reader of its own binary dumps (the format of the scene a project
// keeps) trusts every length it reads: a forged string length makes it write
// far past a buffer on its stack, and forged counts make it allocate without
// bound. assimp also picks that reader by content, whatever the file is
// called. So a dump is read only where one is expected, and first by a
// throw-away process that checks what it read and writes it out again: the
// dump read here is that rewritten one, whose lengths are the writer's own.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace Zdk {

// Whether `head`, the first bytes of a file, starts like an assimp binary dump.
bool looksLikeSceneDump(const char* head, std::size_t headSize);

// The dump as read, checked and written again by a child process; nothing,
// with the reason in `error`, when the child could not do so.
std::optional<QByteArray> rewrittenSceneDump(const QByteArray& dump, QString& error);

} // namespace Zdk
