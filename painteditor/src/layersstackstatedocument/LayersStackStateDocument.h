#pragma once
// The project document that remembers, per layer stack, what the layer stack
// panel showed beside the painting data: the edited object and which layers
// had their mask selected. Its data lives in a context of its own, so none of
// its changes reach the painting undo stack.
#include "kxapplicationstate/IProjectDocument.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "paintdata/Object.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

namespace Zdk {

class AbstractArchive;
class DataContext;

class LayersStackStateDocument : public QObject, public IProjectDocument {
    Q_OBJECT
    Q_INTERFACES(Zdk::IProjectDocument)
public:
    static inline const QString entry = QStringLiteral("editor/layersstackstate.bin");
    static inline const QString logChannel = QStringLiteral("Layer utils");

    // Reads the stored state or starts empty (load failures are logged, never
    // thrown) and registers the document and its data context with the project.
    explicit LayersStackStateDocument(KxPaintProject* project);
    ~LayersStackStateDocument() override;

    DataContext* dataContext() const { return context_.get(); }
    // The state of a layer stack, appended when the stack has none yet. Callers
    // change it directly, without undo.
    Object stackState(const Object& stack);

    QString displayName() const override;
    State state() const override;
    void save(AbstractArchive* current, AbstractArchive* target) override;
    void relocate(AbstractArchive* archive) override;

signals:
    // Emitted by save before anything is written; receivers store the state on screen.
    void requestedStateUptoDate();

private:
    void loadFromArchive(AbstractArchive* archive);
    void initializeNewState();
    std::uint64_t contentHash() const;

    // Guarded: a project closed before its documents must not be reached through a stale pointer.
    QPointer<KxPaintProject> project_;
    std::unique_ptr<DataContext> context_;
    std::uint64_t savedHash_ = 0;
};

} // namespace Zdk
