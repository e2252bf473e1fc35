#pragma once
// The paint editor's part that follows what the user edits: it owns the
// layer-stack state document of the open project and keeps, per layer stack,
// which object was being edited, so that coming back to a stack edits it again.
#include "paintdata/Object.h"

#include <QObject>

#include <memory>

namespace Zdk {

class KxPaintProject;
class LayersStackStateDocument;

class DocumentEditor : public QObject {
    Q_OBJECT
public:
    explicit DocumentEditor(QObject* parent = nullptr);
    ~DocumentEditor() override;

    // A new state document for the opened project; the previous one goes.
    void createStateDocument(KxPaintProject* project);
    void destroyStateDocument();
    LayersStackStateDocument* stateDocument() const { return stateDocument_.get(); }

public slots:
    void onEditedStackChanged(const Zdk::Object& stack);

private:
    void storeState();
    void restoreState();

    std::unique_ptr<LayersStackStateDocument> stateDocument_;
    // The stack whose state is on screen.
    Object shownStack_;
    // Set when a stack was chosen before its state could be read.
    bool restorePending_ = false;
};

} // namespace Zdk
