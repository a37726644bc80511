/*
 * Runs the test of the open map in the hosting game. It returns false at once unless an engine
 * hook is set and GeoFile is non-empty. It then shows a once-only hint, asks to save (Cancel ends
 * it) and saves, then shows a second once-only hint. Finally it starts the game on the selected
 * square with the tool windows hidden. The hook's splash is hidden and the tool windows are
 * restored whether or not the game started.
 */
#include "view/testrun.h"

#include "document/modmapedit.h"
#include "document/selection.h"
#include "toolkit/filetools.h"
#include "toolkit/latebinding.h"
#include "toolkit/prompter.h"
#include "view/enginehook.h"

namespace mapedit {

bool RunTestMap(ModMapEdit& state, FileTools& fileTools, Prompter& prompter, TestRunHost& host,
                const Selection& selection, const QString& caption) {
    if (!state.EngineHooked || state.GeoFile.isEmpty()) return false;

    fileTools.ShowMessageOnce(
        QString::fromLatin1(kStartHintKey),
        QStringLiteral("Sie werden die Karte im Spiel auf dem Kartenfeld beginnen, das zuletzt "
                       "hier im Karten-Editor ausgewählt wurde."),
        MsgStyle::Information, QStringLiteral("Startposition"));

    // Any answer other than Ok ends the run before saving, and returns false.
    if (prompter.message(
            QStringLiteral("Sie müssen die Karte jetzt speichern, um sie testen zu können."),
            MsgStyle::OkCancel | MsgStyle::Information, caption) != MsgAnswer::Ok) {
        return false;
    }
    // A failed save does not stop the run; the user is told that the game uses the map as last
    // saved.
    if (!host.SaveMapForTest()) {
        prompter.message(QStringLiteral("Die Karte konnte nicht gespeichert werden. Im Spiel "
                                        "wird die Karte so getestet, wie sie zuletzt "
                                        "gespeichert wurde."),
                         MsgStyle::Information, caption);
    }

    fileTools.ShowMessageOnce(
        QString::fromLatin1(kToolsHintKey),
        QStringLiteral("Im Spiel stehen Ihnen einige zusätzliche Funktionen zum Testen zur "
                       "Verfügung. Sie können Sie über das Symbol in der linken oberen Ecke des "
                       "Fensters erreichen. Klicken Sie das Symbol einfach an, um ein Menü zu "
                       "öffnen. Gehen Sie aber vorsichtig mit den Funktionen um, da Sie das "
                       "Spiel sonst sehr schnell in einen inkonsistenten Zustand bringen "
                       "können!"),
        MsgStyle::Information, QStringLiteral("Hinweise zu Test-Tools"));

    // The tool windows stay hidden until the game call has returned.
    host.HideToolWindows();
    QObject* hook = state.CurrentHook;
    bool started = false;
    // When HookedGame yields no game, nothing is called and started stays false, but the splash
    // and tool windows are still handled. The result is true only when the call sets started.
    if (QObject* game = HookedGame(hook)) {
        // Whatever the game does with the square, the editor's selection stays as it was.
        CallByName(game, "StartTestGame",
                   {state.MapName, 1, 1, selection.SelX, selection.SelY, selection.SelL},
                   &started);
    }
    // Skipped when there is no hook.
    if (hook) CallByName(hook, "HideSplash");
    host.RestoreToolWindows();
    return started;
}

}  // namespace mapedit
