/*
 * Tests CallByName and SetByName, which find a member of a QObject by name, ignoring case. A name
 * resolves to a static or dynamic property, or to an invokable method whose overload matches the
 * argument count; arguments are converted to typed parameters. The out flag reports success, and a
 * failure returns an invalid QVariant with the flag false. SetByName writes only properties that
 * already exist. FakeGame logs some calls, so the tests can check that a failed lookup reached no
 * method.
 */
#include "toolkit/latebinding.h"

#include <gtest/gtest.h>

using namespace mapedit;

namespace {

// GameKey is writable and Counter is read-only. The two GetPckFile overloads differ only in
// argument count. Only the two-argument GetPckFile and ReloadClasses write to calls.
class FakeGame : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString GameKey READ gameKey WRITE setGameKey)
    Q_PROPERTY(int Counter READ counter)

public:
    QString gameKey() const { return key_; }
    void setGameKey(const QString& key) { key_ = key; }
    // Counter has no WRITE accessor, so SetByName must refuse it.
    int counter() const { return 7; }

    Q_INVOKABLE QVariant GetPckFile(const QVariant& category, const QVariant& icon) {
        calls << category.toString() + "|" + icon.toString();
        return category.toString() + "/" + icon.toString();
    }
    Q_INVOKABLE QVariant GetPckFile(const QVariant& category) {
        return "one:" + category.toString();
    }
    Q_INVOKABLE void ReloadClasses() { calls << "ReloadClasses"; }
    Q_INVOKABLE int Twice(int value) { return 2 * value; }

    QStringList calls;

private:
    // The starting value "Demo" is what the property-read cases expect.
    QString key_ = "Demo";
};

}  // namespace

TEST(LateBindingTest, ReadsStaticAndDynamicPropertiesAnyCase) {
    FakeGame game;
    // GamePath is not a declared Q_PROPERTY, so setProperty adds it as a dynamic property.
    game.setProperty("GamePath", "/games/demo");
    struct Case {
        const char* member;
        QVariant value;
    } cases[] = {
        {"GameKey", QString("Demo")},         {"gamekey", QString("Demo")},         {"Counter", 7},
        {"GamePath", QString("/games/demo")}, {"GAMEPATH", QString("/games/demo")},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(CallByName(&game, c.member, {}, &ok), c.value) << c.member;
        EXPECT_TRUE(ok) << c.member;
    }
}

TEST(LateBindingTest, CallsMethodsByNameAndArgumentCount) {
    FakeGame game;
    bool ok = false;
    EXPECT_EQ(CallByName(&game, "GetPckFile", {"Textures", "Grass"}, &ok),
              QVariant(QString("Textures/Grass")));
    EXPECT_TRUE(ok);
    EXPECT_EQ(CallByName(&game, "getpckfile", {"Textures"}, &ok),
              QVariant(QString("one:Textures")));
    EXPECT_TRUE(ok);
    // A void method gives an invalid QVariant, yet ok is true, so callers must test ok and not
    // isValid to detect failure.
    EXPECT_FALSE(CallByName(&game, "ReloadClasses", {}, &ok).isValid());
    EXPECT_TRUE(ok);
    // Typed parameters take converted values; the result comes back as its own type.
    EXPECT_EQ(CallByName(&game, "Twice", {QString("21")}, &ok), QVariant(42));
    EXPECT_TRUE(ok);
    // The one-argument GetPckFile and Twice do not log, so only these two entries appear.
    EXPECT_EQ(game.calls, (QStringList{"Textures|Grass", "ReloadClasses"}));
}

TEST(LateBindingTest, MissingMembersAndBadArgumentsReportNotOk) {
    FakeGame game;
    bool ok = true;
    struct Case {
        const char* member;
        QVariantList args;
    } cases[] = {
        {"NoSuchMember", {}},
        {"GetPckFile", {1, 2, 3}},  // no overload of three arguments
        {"Twice", {QString("x")}},  // not a number for an int parameter
        {"", {}},
    };
    for (const auto& c : cases) {
        // ok is reset to true before each case, so the false must come from the call itself.
        ok = true;
        EXPECT_FALSE(CallByName(&game, c.member, c.args, &ok).isValid()) << c.member;
        EXPECT_FALSE(ok) << c.member;
    }
    EXPECT_FALSE(CallByName(nullptr, "GameKey", {}, &ok).isValid());
    EXPECT_FALSE(ok);
    // No failed call reached a logging method.
    EXPECT_TRUE(game.calls.isEmpty());
}

TEST(LateBindingTest, SetByNameWritesExistingPropertiesOnly) {
    FakeGame game;
    game.setProperty("Height", "3");
    EXPECT_TRUE(SetByName(&game, "gameKey", "Other"));
    EXPECT_EQ(game.gameKey(), "Other");
    // The lower-case name resolves to the existing dynamic property "Height" and updates it in
    // place; the next check shows no "height" property is added.
    EXPECT_TRUE(SetByName(&game, "height", "5"));
    EXPECT_EQ(game.property("Height"), QVariant(QString("5")));
    EXPECT_FALSE(game.dynamicPropertyNames().contains("height"));
    // Read-only, unknown and nameless members are refused and nothing is added.
    EXPECT_FALSE(SetByName(&game, "Counter", 3));
    EXPECT_FALSE(SetByName(&game, "Widht", "5"));
    EXPECT_FALSE(SetByName(&game, "", "5"));
    // After the refused calls, the only dynamic property is still the one set at the start.
    EXPECT_EQ(game.dynamicPropertyNames(), (QList<QByteArray>{"Height"}));
    EXPECT_FALSE(SetByName(nullptr, "GameKey", "x"));
}

#include "latebinding_test.moc"
