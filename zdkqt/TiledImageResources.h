#pragma once
// What tile assembly needs of the resource-image layer. That layer sits above
// the kit: it writes surfaces in its own "image" file format, resolves
// resource URLs and creates image resources, and hands the kit an
// implementation of this interface.
#include "zdkqt/surfaces/Surface.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QIODevice;
namespace Zdk {

class ResourceContext;

class ITiledImageResources {
public:
    // One tile file and its tile key (u, v).
    struct TileFile {
        QString localPath;
        QPoint key;
    };
    struct ImageDescription {
        QString name;
        int option = 0;
        std::vector<TileFile> tiles;
    };

    virtual ~ITiledImageResources() = default;

    // Writes the surface in the resource-image file format into the open
    // device; may put its own message into errorText on failure.
    virtual bool writeSurfaceImage(const Surfaces::Surface& surface, QIODevice& device, QString& errorText) = 0;
    // The URL inside the context's archive for a relative URL, else the URL.
    virtual QUrl resolvedUrl(const QUrl& url, const ResourceContext* context) = 0;
    // A new multi-tile image resource, or null when it cannot be created.
    // Resources are QObjects, so that they can own the files they read.
    virtual std::unique_ptr<QObject> createTiledResourceImage(const ImageDescription& description,
                                                              ResourceContext* context) = 0;
    // Stores the usage flags of the resource (16 is the texture usage).
    virtual void setUsage(QObject& resource, int usage) = 0;

    // The suffix of the files written by writeSurfaceImage.
    static inline const QString imageFileSuffix = QStringLiteral("image");
};

} // namespace Zdk
