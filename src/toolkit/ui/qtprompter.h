#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "toolkit/prompter.h"

namespace mapedit {

// The prompter of the program: Qt's message box, input dialog, colour dialog and folder dialog,
// with the Windows message box's styles, answers and button order.
class QtPrompter : public Prompter {
public:
    // parent owns the dialogs; without one they belong to the active window. nativeDialogs false
    // uses Qt's own colour and folder dialogs, which tests can reach.
    explicit QtPrompter(QWidget* parent = nullptr, bool nativeDialogs = true);
    ~QtPrompter() override;

    void setParentWidget(QWidget* parent) { parent_ = parent; }

    int message(const QString& text, int style, const QString& title) override;
    int messageWithSilence(const QString& text, int style, const QString& title,
                           bool* silence) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& preset) override;
    std::optional<quint32> pickColor(quint32 bgr) override;
    QString browseForFolder(const QString& prompt) override;
    int showBusy(const QString& text) override;
    void closeBusy(int handle) override;
    void beep() override;

    static constexpr const char* kApplicationTitle = "Orvo! Map Editor";
    static constexpr const char* kSilenceText = "Diese Meldung nicht mehr anzeigen";
    // objectName of the silence check box and of busy notes.
    static constexpr const char* kSilenceName = "chkSilence";
    static constexpr const char* kBusyName = "frmBusyNote";

    // BGR (&H00BBGGRR) and back; a system colour (&H80000000 range) has no RGB value here and
    // comes out black.
    static QColor colorFromBgr(quint32 bgr);
    static quint32 bgrFromColor(const QColor& color);

private:
    int run(const QString& text, int style, const QString& title, bool* silence);
    QWidget* owner() const;
    QString titleOr(const QString& title) const;

    QPointer<QWidget> parent_;
    bool native_;
    QHash<int, QPointer<QWidget>> busy_;
    int nextBusy_ = 1;
};

}  // namespace mapedit
