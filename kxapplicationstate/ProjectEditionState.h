#pragma once
// Whether the open project is editable: the in-memory project setting
// "PROJECT_IS_IN_EDITION_STATE" and the events announcing its changes, and
// the listener that turns these and the other long operations into the
// application-wide busy flag.
#include "ecs/World.h"

#include <QString>

#include <vector>

namespace Zdk {

class KxPaintProject;

inline const QString kProjectIsInEditionState = QStringLiteral("PROJECT_IS_IN_EDITION_STATE");

// The edition state scripts see: false without a project.
bool isProjectInEditionState(const KxPaintProject* project);

// Keeps the setting and the events in step for whoever owns the edition (the
// paint editor); only transitions are announced.
class ProjectEditionState {
public:
    explicit ProjectEditionState(ecs::World& world);
    // The setting is written on `project` when there is one, before the event.
    void enter(KxPaintProject* project);
    void leave(KxPaintProject* project);
    bool isInEdition() const { return inEdition_; }

private:
    ecs::World& world_;
    bool inEdition_ = false;
};

// Sets the busy flag from the project, edition, baking and export events;
// the last event wins. Made right before the event loop, after every feature
// has connected its own listeners, so it runs after them.
class ProjectEditionStateListener {
public:
    explicit ProjectEditionStateListener(ecs::World& world);
    ~ProjectEditionStateListener();
    ProjectEditionStateListener(const ProjectEditionStateListener&) = delete;
    ProjectEditionStateListener& operator=(const ProjectEditionStateListener&) = delete;

private:
    template <class Event, bool Busy>
    void onEvent(Event&);
    template <class Event, bool Busy>
    void connect();

    ecs::World& world_;
    std::vector<ecs::ScopedConnection> connections_;
};

} // namespace Zdk
