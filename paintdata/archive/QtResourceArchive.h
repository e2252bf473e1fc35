#pragma once

#include "paintdata/archive/AbstractArchive.h"

namespace Zdk {

// Entries are the resources compiled into the program (qt:///icons/a.png is
// the resource /icons/a.png); always FixedReadOnly.
class QtResourceArchive : public AbstractArchive {
public:
    explicit QtResourceArchive(const QUrl& root);

    bool isValid() const override;

protected:
    bool entryExists(const QUrl& url) const override;
    QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const override;
    bool closeDevice(QIODevice* device) const override;
    void clear_() override;
    bool isLocationReadOnly(const QUrl& url) const override;
};

} // namespace Zdk
