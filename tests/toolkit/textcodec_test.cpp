/*
 * Tests TextCodec's Windows-1252 decoding and encoding, the splitting and CRLF joining of lines,
 * and the message that lists the characters the code page cannot store.
 */
#include "toolkit/textcodec.h"

#include <gtest/gtest.h>

using namespace mapedit;

// Every byte from 0 to 255 survives decoding and re-encoding. A character outside the code page
// encodes as "?".
TEST(TextCodecTest, Windows1252UmlautsAndEveryByteRoundTrip) {
    EXPECT_EQ(TextCodec::decode("\xD6"
                                "ffnen \x80"),
              QString::fromUtf8("Öffnen €"));
    EXPECT_EQ(TextCodec::encode(QString::fromUtf8("Schließen ä")), QByteArray("Schlie\xDF"
                                                                              "en \xE4"));
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(TextCodec::encode(TextCodec::decode(all)), all);
    EXPECT_EQ(TextCodec::encode(QString::fromUtf8("→")), QByteArray("?"));
}

// A final line end adds no empty last line, but an empty line before it is kept. Empty text gives
// no lines, and joinLines ends every line, including the last, with CRLF.
TEST(TextCodecTest, SplitLinesAcceptsEveryLineEnd) {
    EXPECT_EQ(TextCodec::splitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(TextCodec::splitLines("a\r\n"), QStringList({"a"}));
    EXPECT_EQ(TextCodec::splitLines("a\r\n\r\n"), QStringList({"a", ""}));
    EXPECT_EQ(TextCodec::splitLines(""), QStringList());
    EXPECT_EQ(TextCodec::joinLines({"a", ""}), "a\r\n\r\n");
}

// unencodable lists each offending character once, in order of first appearance; "?" and the 1252
// characters pass. refusal is empty when nothing is listed, and otherwise is the German message
// followed by the list.
TEST(TextCodecTest, RefusalNamesEachCharacterTheCodePageCannotHoldOnce) {
    struct Case {
        const char* text;
        const char* unencodable;
    } cases[] = {
        {"Größe € „Zitat“ ? ÿ", ""},
        {"Łódź ✓", "Łź✓"},
        {"Ωmega Ω", "Ω"},
        {"Łoś", "Łś"},
        {"Drache 🐉!", "🐉"},  // outside the basic plane: its pair stays whole
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TextCodec::unencodable(text), QString::fromUtf8(c.unencodable));
        EXPECT_EQ(TextCodec::refusal(text),
                  *c.unencodable ? QString::fromUtf8("Ungültige Daten.\r\nDiese Zeichen können "
                                                     "nicht gespeichert werden: ") +
                                       QString::fromUtf8(c.unencodable)
                                 : QString());
    }
}
