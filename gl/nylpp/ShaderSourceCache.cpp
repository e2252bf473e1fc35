#include "gl/nylpp/ShaderSourceCache.h"

#include "gl/nylpp/ThreadLocalComponents.h"

#include <QFile>
#include <QHash>

#include <atomic>
#include <memory>
#include <set>

static void initialiseGlShaderResources()
{
    Q_INIT_RESOURCE(gl_shaders);
}

namespace Zdk::NYLpp {

namespace ThreadLocalComponents {

std::uint64_t nextComponentIndex()
{
    static std::atomic<std::uint64_t> counter{0};
    return counter++;
}

} // namespace ThreadLocalComponents

namespace {

void ensureResources()
{
    static const bool done = (initialiseGlShaderResources(), true);
    (void)done;
}

void expandInto(const QByteArray& text, std::string& out, std::set<QString>& included)
{
    out.reserve(out.size() + std::size_t(text.size()));
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QByteArray line = text.mid(start, end - start);
        int i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (line.mid(i, 7) == "import ") {
            const QString name = QString::fromUtf8(line.mid(i + 7)).trimmed();
            const QString path = QStringLiteral(":/") + name;
            if (!included.contains(path)) {
                included.insert(path);
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    expandInto(file.readAll(), out, included);
            }
        } else {
            out.append(line.constData(), std::size_t(line.size()));
        }
        start = end;
    }
}

struct ResourceShaderCache {
    QHash<QString, std::shared_ptr<const std::string>> texts;

    const std::string& source(const QString& path)
    {
        if (auto it = texts.find(path); it != texts.end())
            return **it;
        ensureResources();
        // Only compiled-in resources are read; a path of the file system, or
        // a resource that cannot be read, gives an empty text that is not
        // remembered, so a later request tries again.
        static const std::string empty;
        QFile file(path);
        if (!path.startsWith(QStringLiteral(":/")) || !file.open(QIODevice::ReadOnly))
            return empty;
        auto text = std::make_shared<std::string>();
        std::set<QString> included;
        expandInto(file.readAll(), *text, included);
        texts.insert(path, text);
        return *text;
    }
};

} // namespace

SourcePiece shaderSource(const QString& path)
{
    const std::string& text = ThreadLocalComponents::get<ResourceShaderCache>().source(path);
    return {text.data(), std::uint32_t(text.size()), true};
}

std::string expandShaderImports(const std::string& text)
{
    ensureResources();
    std::string out;
    std::set<QString> included;
    expandInto(QByteArray::fromStdString(text), out, included);
    return out;
}

} // namespace Zdk::NYLpp
