#include "zdkqt/UrlConversion.h"

#include <gtest/gtest.h>

#include <vector>

void PrintTo(const QUrl& value, std::ostream* out)
{
    *out << value.toString().toStdString();
}

using Zdk::AbsoluteToRelative;
using Zdk::ParentUrl;
using Zdk::RelativeToAbsolute;

namespace {

std::vector<QString> warnings;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings.push_back(text);
}

struct CapturedWarnings {
    CapturedWarnings() { warnings.clear(); previous = qInstallMessageHandler(captureWarnings); }
    ~CapturedWarnings() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

QUrl url(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

} // namespace

TEST(UrlConversion, RelativeUrlsFromAReferenceFolder)
{
    struct Case {
        const char* url;
        const char* reference;
        const char* expected;
    };
    const Case cases[] = {
        {"file:///C:/a/b/c.txt", "file:///C:/a", "b/c.txt"},
        {"file:///C:/a/b/c.txt", "file:///C:/a/", "b/c.txt"},
        {"file:///C:/a/b/f.txt", "file:///C:/a/c", "../b/f.txt"},
        {"file:///C:/a/b/f.txt", "file:///C:/a/c/", "../../b/f.txt"},
        {"resource://ctx/p/q/r", "resource://ctx/p/s/t", "../../q/r"},
        {"file:///home/u/p/x.png", "file:///home/u/q", "../p/x.png"},
        {"file:///C:/a/b", "file:///C:/a/b", ""},
    };
    CapturedWarnings capture;
    for (const Case& c : cases)
        EXPECT_EQ(AbsoluteToRelative(url(c.url), url(c.reference)), url(c.expected)) << c.url << " from " << c.reference;
    EXPECT_TRUE(warnings.empty());
}

TEST(UrlConversion, RelativeUrlResolvesBackToTheOriginal)
{
    const char* pairs[][2] = {
        {"file:///C:/a/b/f.txt", "file:///C:/a/c"},
        {"file:///C:/a/b/c.txt", "file:///C:/a"},
        {"resource://ctx/p/q/r", "resource://ctx/p/s/t"},
        // Names that would read as a scheme, a query or a fragment if reparsed.
        {"/data/set/a:b.png", "/data/set"},
        {"/data/set/notes#1?.txt", "/data/other"},
        {"/data/set/100%.txt", "/data"},
    };
    for (const auto& pair : pairs) {
        auto make = [](const char* text) {
            return text[0] == '/' ? QUrl::fromLocalFile(QString::fromUtf8(text)) : url(text);
        };
        const QUrl relative = AbsoluteToRelative(make(pair[0]), make(pair[1]));
        EXPECT_TRUE(relative.isRelative()) << pair[0];
        EXPECT_EQ(RelativeToAbsolute(make(pair[1]), relative), make(pair[0])) << pair[0];
    }
}

TEST(UrlConversion, NoConversionWithoutACommonRoot)
{
    struct Case {
        const char* url;
        const char* reference;
        const char* warning;
    };
    const Case cases[] = {
        {"", "file:///C:/a", "AbsoluteToRelative: No Conversion. The url '' is empty!"},
        {"file:///C:/a", "", "AbsoluteToRelative: No Conversion. The reference '' is empty!"},
        {"a/b", "file:///C:/a", "AbsoluteToRelative: No Conversion. The url 'a/b' isn't absolute."},
        {"file:///C:/a", "a/b", "AbsoluteToRelative: No Conversion. The reference 'a/b' isn't absolute."},
        {"resource://ctx/x", "file:///C:/a",
         "AbsoluteToRelative: No Conversion. Scheme mismatch.(url = resource://ctx/x, reference = file:///C:/a)"},
        {"resource://one/x", "resource://two/y",
         "AbsoluteToRelative: No Conversion. Authority mismatch.(url = resource://one/x, reference = resource://two/y)"},
        {"file:///C:/x", "file:///D:/y",
         "AbsoluteToRelative: No Conversion. Drive mismatch.(url = file:///C:/x, reference = file:///D:/y)"},
        {"file:///C:/x", "file:///home/y",
         "AbsoluteToRelative: No Conversion. Drive mismatch.(url = file:///C:/x, reference = file:///home/y)"},
    };
    for (const Case& c : cases) {
        CapturedWarnings capture;
        EXPECT_EQ(AbsoluteToRelative(url(c.url), url(c.reference)), url(c.url)) << c.url;
        ASSERT_EQ(warnings.size(), 1u) << c.url;
        EXPECT_EQ(warnings[0], QStringLiteral("[DBG WARNING][UrlConversion] ") + QString::fromUtf8(c.warning));
    }
}

TEST(UrlConversion, ParentUrlEndsWithASlash)
{
    EXPECT_EQ(ParentUrl(url("file:///C:/a/b")), url("file:///C:/a/"));
    EXPECT_EQ(ParentUrl(url("file:///C:/a/b/")), url("file:///C:/a/"));
    EXPECT_EQ(RelativeToAbsolute(url("resource://ctx/dir"), QStringLiteral("x/y.png")), url("resource://ctx/dir/x/y.png"));
}

TEST(UrlConversion, DisplayedUrlsReadAsWritten)
{
    const struct {
        QUrl url;
        const char* shown;
    } cases[] = {
        {QUrl::fromLocalFile(QStringLiteral("/home/me/my mesh #2 50%.obj")), "/home/me/my mesh #2 50%.obj"},
        {QUrl::fromLocalFile(QStringLiteral("/tmp/caf\u00e9.fbx")), "/tmp/caf\u00e9.fbx"},
        {url("memory:/fuzz/a%20b%25.obj"), "memory:/fuzz/a b%.obj"},
        {url("resource://ctx/dir/scene%231.assbin"), "resource://ctx/dir/scene#1.assbin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Zdk::displayedUrl(c.url), QString::fromUtf8(c.shown)) << c.shown;
}
