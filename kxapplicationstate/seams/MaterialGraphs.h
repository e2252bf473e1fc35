#pragma once
// Stand-in for the material graph resources of the material engine
// (mattraengine/) until they register as resources: the description of the
// graph a URL names, as far as colour decisions read it. The engine installs
// the lookup; without one no graph is known.
#include "paintdata/resource/FileUrl.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace Zdk {

struct MaterialGraphInput
{
    QString identifier;
    QString userTag;        // "key=value;..." items set by the graph's author
    QStringList guiChannels;
    bool isImage = false;
};

struct MaterialGraphDescription
{
    std::vector<MaterialGraphInput> inputs;
};

// Looks a graph up as the typed lookup does in mode 1, reading it under its read lock.
using MaterialGraphLookup = std::function<std::optional<MaterialGraphDescription>(const FileUrl& url)>;

void setMaterialGraphLookup(MaterialGraphLookup lookup);
std::optional<MaterialGraphDescription> findMaterialGraph(const FileUrl& url);

} // namespace Zdk
