#pragma once
// Stand-in for the kit's temporary-directory manager until zdkqt/ has it:
// one run folder in the system temporary location, and its change signal.
#include "zdkqt/TempDirEntry.h"

#include <QObject>

#include <memory>
#include <optional>

namespace Zdk {

class TempDirManager_ : public QObject {
    Q_OBJECT
public:
    TempDirManager_();
    ~TempDirManager_() override;
    static TempDirManager_* instance();
    std::optional<QString> tempDirPath() const;

signals:
    void tempDirChanged();

private:
    std::unique_ptr<TempDirEntry> entry_;
};

} // namespace Zdk
