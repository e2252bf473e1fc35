#pragma once
// The interface of every document stored in a project archive. The project
// saves and relocates all registered documents together.
#include <QObject>
#include <QString>
#include <QVariant>

namespace Zdk {

class AbstractArchive;
class ResourceList;

class IProjectDocument {
public:
    // What a save has to do with the document.
    struct State {
        enum : int {
            Unchanged = 0,
            Modified = 1,
            // Written by an incremental save without counting as a user change.
            SaveRequired = 2,
        };
        int value = Unchanged;
        bool operator==(const State&) const = default;
    };

    IProjectDocument() = default;
    IProjectDocument(const IProjectDocument&) = delete;
    IProjectDocument& operator=(const IProjectDocument&) = delete;
    virtual ~IProjectDocument() = default;

    virtual QString displayName() const = 0;
    virtual State state() const = 0;
    // Writes the document's entries into `target`; throws on failure.
    virtual void save(AbstractArchive* current, AbstractArchive* target) = 0;
    // The template form; most documents have none.
    virtual void saveTemplate(AbstractArchive* templateArchive, ResourceList* resources, const QVariant& settings)
    {
        (void)templateArchive;
        (void)resources;
        (void)settings;
    }
    // Rebinds the document to the archive the project moved onto, checks its
    // entries are there and counts as unchanged afterwards; throws on failure.
    virtual void relocate(AbstractArchive* archive) = 0;
};

} // namespace Zdk

// Lets QObject-based documents be found with qobject_cast<IProjectDocument*>.
Q_DECLARE_INTERFACE(Zdk::IProjectDocument, "IProjectDocument")
