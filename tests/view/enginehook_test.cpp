/*
 * Checks EngineHook, the object a hosting game drives by member name through late binding, with
 * FakeEditor recording each editor request as a string. The fixture gives the hook a game object
 * carrying key and path properties and presets an old inf path. The tests cover the members read
 * and called by name, the game function that opens the about box, and the order of steps in
 * HookProc. A last test checks GameMapNames, which reads the map names through the hook's game
 * object.
 */
#include "view/enginehook.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "document/modmapedit.h"
#include "toolkit/latebinding.h"

// Lets gtest print QString values as quoted text in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;

namespace {

// Records what the hook asks of the editor; the main window is a flag that a step of the
// event loop clears, as the user's close would.
struct FakeEditor : HookEditor {
    QStringList calls;
    bool visible = false;
    std::function<void()> whileShown;

    void ShowSplash(const QString& text) override { calls << QStringLiteral("splash:") + text; }
    void HideSplash() override { calls << QStringLiteral("hideSplash"); }
    void LoadCatalogueFromEngine() override { calls << QStringLiteral("catalogue"); }
    // The zero-delay timer runs on the next turn of the event loop: whileShown first runs while
    // the window still counts as visible, and then the window closes as a user would.
    void ShowMainWindow() override {
        calls << QStringLiteral("show");
        visible = true;
        QTimer::singleShot(0, [this] {
            if (whileShown) whileShown();
            visible = false;
        });
    }
    bool MainWindowVisible() const override { return visible; }
    void UnloadMainWindow() override { calls << QStringLiteral("unload"); }
    void ShowAbout() override { calls << QStringLiteral("about"); }
};

struct HookFixture : ::testing::Test {
    ModMapEdit state;
    FakeEditor editor;
    EngineHook hook{state, editor};
    QObject game;

    // HookProc is expected to copy GameKey and GamePath from this game object into the state.
    // GameInfFile starts non-empty so the test can see it cleared.
    HookFixture() {
        game.setProperty("GameKey", QStringLiteral("Demo"));
        game.setProperty("GamePath", QStringLiteral("/games/Demo"));
        SetByName(&hook, "OrvoGame", QVariant::fromValue(&game));
        state.GameInfFile = QStringLiteral("/old/orvoengine.inf");
    }
};

TEST_F(HookFixture, MembersByName) {
    EXPECT_EQ(CallByName(&hook, "Players").toString(), QStringLiteral("1"));
    // Index 1 has a caption and index 0 reads "1". Index 2 and -1 are out of range and give an
    // empty caption, yet the call still succeeds.
    const struct {
        int index;
        const char* caption;
    } functions[] = {{0, "1"}, {1, "Über..."}, {2, ""}, {-1, ""}};
    for (const auto& f : functions) {
        bool ok = false;
        EXPECT_EQ(CallByName(&hook, "GetGameFunctions", {f.index}, &ok).toString(),
                  QString::fromUtf8(f.caption))
            << f.index;
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(SetByName(&hook, "Characters", QStringLiteral("x")));
    EXPECT_EQ(hook.Characters, QStringLiteral("x"));
    EXPECT_TRUE(SetByName(&hook, "HClasses", QVariantList{QVariant::fromValue(&game)}));
    EXPECT_EQ(hook.HClasses.size(), 1);
}

// Only function 1 reaches the editor; 0 and 2 do nothing.
TEST_F(HookFixture, GameFunctionOneShowsTheAboutBox) {
    CallByName(&hook, "CallGameFunction", {2});
    CallByName(&hook, "CallGameFunction", {0});
    EXPECT_TRUE(editor.calls.isEmpty());
    CallByName(&hook, "CallGameFunction", {1});
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("about")});
}

// The splash comes from the earlier DebugMsg. A HookProc call made while the editor runs returns
// false, and CurrentHook points at the hook only for the length of the run.
TEST_F(HookFixture, HookProcRunsTheEditorUntilItsWindowIsHidden) {
    QObject* hookWhileShown = nullptr;
    QVariant nested;
    editor.whileShown = [&] {
        hookWhileShown = state.CurrentHook;
        nested = CallByName(&hook, "HookProc");
    };
    CallByName(&hook, "DebugMsg", {QStringLiteral("Lade Klassen...")});

    EXPECT_EQ(CallByName(&hook, "HookProc"), QVariant(true));

    EXPECT_EQ(editor.calls, (QStringList{QStringLiteral("splash:Lade Klassen..."),
                                         QStringLiteral("hideSplash"), QStringLiteral("catalogue"),
                                         QStringLiteral("show"), QStringLiteral("unload")}));
    EXPECT_EQ(hookWhileShown, &hook);
    EXPECT_EQ(nested, QVariant(false));  // no second editor inside the first
    EXPECT_TRUE(state.EngineHooked);
    EXPECT_EQ(state.CurrentHook, nullptr);
    EXPECT_EQ(state.GameKey, QStringLiteral("Demo"));
    EXPECT_EQ(state.GamePath, QStringLiteral("/games/Demo"));
    EXPECT_EQ(state.GameInfFile, QString());
}

// An empty list is returned for a null hook, for a hook without OrvoGame and for a game without
// Maps; otherwise each map's MapName is listed in order.
TEST(GameMapNamesTest, MapsOfTheHostedGame) {
    QObject hook, game, a, b;
    a.setProperty("MapName", QStringLiteral("Burg"));
    b.setProperty("MapName", QStringLiteral("Keller"));
    EXPECT_TRUE(GameMapNames(&hook).isEmpty());
    hook.setProperty("OrvoGame", QVariant::fromValue(&game));
    EXPECT_TRUE(GameMapNames(&hook).isEmpty());
    game.setProperty("Maps", QVariantList{QVariant::fromValue(&a), QVariant::fromValue(&b)});
    EXPECT_EQ(GameMapNames(&hook),
              (QStringList{QStringLiteral("Burg"), QStringLiteral("Keller")}));
    EXPECT_TRUE(GameMapNames(nullptr).isEmpty());
}

}  // namespace
