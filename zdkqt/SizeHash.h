#pragma once

#include <QSize>

// Hash of a size for Qt's hash containers. Declared beside QSize (global
// namespace) so that argument-dependent lookup finds it.
uint qHash(const QSize& size) noexcept;
