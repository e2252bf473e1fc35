#include "zdkqt/WildcardPattern.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(WildcardPattern, TranslationTable)
{
    struct Case {
        const char* pattern;
        int option;
        const char* expected;
    };
    const Case cases[] = {
        {"*.png", 0, R"(\A(?:.*\.png)\z)"},
        {"*.png", 1, R"(.*\.png)"},
        {"[!a]x?", 1, "[^a]x."},
        {"[]a]", 1, "[]a]"},
        {"[!]a]", 1, "[^]a]"},
        {R"([a\b])", 1, R"([a\\b])"},
        {"a/b(c)+{d}|e^f$", 1, R"(a/b\(c\)\+\{d\}\|e\^f\$)"},
        {"[abc", 1, "[abc"},
        {"[abc", 2, R"(\A(?:[abc)\z)"},
        {"", 0, R"(\A(?:)\z)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zdk::wildcardPatternToRegex(QString::fromUtf8(c.pattern), c.option), QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST(WildcardPattern, MatchesLikeAShell)
{
    const QRegularExpression png(Zdk::wildcardPatternToRegex(QStringLiteral("*.png"), 0));
    EXPECT_TRUE(png.match(QStringLiteral("tile.png")).hasMatch());
    EXPECT_FALSE(png.match(QStringLiteral("tile.png.bak")).hasMatch());
    EXPECT_FALSE(png.match(QStringLiteral("tilexpng")).hasMatch());
    const QRegularExpression single(Zdk::wildcardPatternToRegex(QStringLiteral("layer_[!0-4]?"), 0));
    EXPECT_TRUE(single.match(QStringLiteral("layer_7a")).hasMatch());
    EXPECT_FALSE(single.match(QStringLiteral("layer_3a")).hasMatch());
}
