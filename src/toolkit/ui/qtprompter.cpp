/*
 * Shows modal Qt dialogs that follow the Windows message-box conventions. Style bits 0..2 choose
 * the buttons, bits 4..6 the icon and bits 8..9 the default button, and the answer is the number
 * paired with the clicked button. Every dialog is parented by owner(), which prefers the set
 * parent and otherwise takes the active window while skipping busy notes. Busy notes are non-modal
 * tool windows kept in busy_ under increasing handles until closeBusy or the destructor deletes
 * them.
 */
#include "toolkit/ui/qtprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace mapedit {

namespace {

using Buttons = std::vector<std::pair<QMessageBox::StandardButton, int>>;

// The buttons of each style in the Windows message box's order, with the answer each gives.
Buttons buttonsOf(int style) {
    // Style values without a case of their own give a lone OK button.
    switch (style & 7) {
        case MsgStyle::OkCancel:
            return {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
        case 2:
            return {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
        case MsgStyle::YesNoCancel:
            return {{QMessageBox::Yes, MsgAnswer::Yes},
                    {QMessageBox::No, MsgAnswer::No},
                    {QMessageBox::Cancel, MsgAnswer::Cancel}};
        case MsgStyle::YesNo:
            return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
        case 5:
            return {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
        default:
            return {{QMessageBox::Ok, MsgAnswer::Ok}};
    }
}

QMessageBox::Icon iconOf(int style) {
    switch (style & 0x70) {
        case MsgStyle::Critical:
            return QMessageBox::Critical;
        case MsgStyle::Question:
            return QMessageBox::Question;
        case MsgStyle::Exclamation:
            return QMessageBox::Warning;
        case MsgStyle::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QString plain(const QString& text) {
    // CR LF becomes LF first, so it makes one line break and not two; then any lone CR becomes LF.
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

}  // namespace

QtPrompter::QtPrompter(QWidget* parent, bool nativeDialogs)
    : parent_(parent), native_(nativeDialogs) {}

QtPrompter::~QtPrompter() {
    // A QPointer goes null for a note its user already closed (WA_DeleteOnClose), and deleting
    // null does nothing.
    for (const auto& note : std::as_const(busy_)) delete note.data();
}

QWidget* QtPrompter::owner() const {
    if (parent_) return parent_.data();
    // Never a busy note: closing it would take the dialogs and notes it owns along.
    QWidget* window = QApplication::activeWindow();
    // Walks up from a busy note to its parent; a busy note with no parent leaves no owner at all.
    while (window && window->objectName() == QLatin1String(kBusyName)) {
        window = window->parentWidget();
    }
    return window;
}

QString QtPrompter::titleOr(const QString& title) const {
    return title.isEmpty() ? QString::fromUtf8(kApplicationTitle) : title;
}

int QtPrompter::run(const QString& text, int style, const QString& title, bool* silence) {
    QMessageBox box(owner());
    box.setWindowTitle(titleOr(title));
    // Texts carry file and class names; they must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(plain(text));
    box.setIcon(iconOf(style));

    const Buttons buttons = buttonsOf(style);
    std::vector<QAbstractButton*> added;
    // A lone button is what Escape gives. Otherwise Cancel or Abort's 3 set it in the loop below,
    // and with Yes/No alone it stays 0.
    int escapeAnswer = buttons.size() == 1 ? buttons.front().second : 0;
    for (const auto& [standard, answer] : buttons) {
        added.push_back(box.addButton(standard));
        if (answer == MsgAnswer::Cancel || answer == 3) escapeAnswer = answer;
    }
    // For example, style 0x100 with Yes/No picks index 1, No, while 0x300 with OK/Cancel is
    // clamped to the last button, Cancel.
    const std::size_t defaultIndex = std::min<std::size_t>((style >> 8) & 3, added.size() - 1);
    box.setDefaultButton(static_cast<QPushButton*>(added[defaultIndex]));

    QCheckBox* check = nullptr;
    if (silence) {
        // The box takes this check box over through setCheckBox, so it is not deleted here.
        check = new QCheckBox(QString::fromUtf8(kSilenceText));
        check->setObjectName(QLatin1String(kSilenceName));
        box.setCheckBox(check);
    }

    box.exec();
    // check is set whenever silence was given, so it is never null here.
    if (silence) *silence = check->isChecked();
    const QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (added[i] == clicked) return buttons[i].second;
    }
    // Closed without a button: what Escape would give, else the button that was the default.
    return escapeAnswer != 0 ? escapeAnswer : buttons[defaultIndex].second;
}

int QtPrompter::message(const QString& text, int style, const QString& title) {
    return run(text, style, title, nullptr);
}

int QtPrompter::messageWithSilence(const QString& text, int style, const QString& title,
                                   bool* silence) {
    bool dummy = false;
    // A null silence still shows the check box; its state goes to a local and is dropped.
    return run(text, style, title, silence ? silence : &dummy);
}

std::optional<QString> QtPrompter::input(const QString& prompt, const QString& title,
                                         const QString& preset) {
    QInputDialog dialog(owner());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(plain(prompt));
    dialog.setTextValue(preset);
    // Cancelling or closing gives nullopt, so an accepted empty text stays distinct from no
    // answer.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

QColor QtPrompter::colorFromBgr(quint32 bgr) {
    // Any high byte set, as in a system colour, gives black. Otherwise 0x00BBGGRR is split, so
    // 0x000080FF becomes red 255, green 128, blue 0.
    if (bgr & 0xFF000000u) return QColor(0, 0, 0);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

quint32 QtPrompter::bgrFromColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    // Alpha is dropped and bits 24..31 stay 0, so colorFromBgr reads the result back as the same
    // colour.
    return static_cast<quint32>(rgb.red()) | (static_cast<quint32>(rgb.green()) << 8) |
           (static_cast<quint32>(rgb.blue()) << 16);
}

std::optional<quint32> QtPrompter::pickColor(quint32 bgr) {
    QColorDialog dialog(colorFromBgr(bgr), owner());
    if (!native_) dialog.setOption(QColorDialog::DontUseNativeDialog);
    // An accepted but invalid colour counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) {
        return std::nullopt;
    }
    return bgrFromColor(dialog.selectedColor());
}

QString QtPrompter::browseForFolder(const QString& prompt) {
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!native_) options |= QFileDialog::DontUseNativeDialog;
    // Qt returns an empty string when this dialog is cancelled.
    return QFileDialog::getExistingDirectory(owner(), plain(prompt), QString(), options);
}

int QtPrompter::showBusy(const QString& text) {
    auto* note = new QWidget(owner(), Qt::Tool | Qt::WindowStaysOnTopHint);
    note->setObjectName(QLatin1String(kBusyName));
    // A note the user closes frees itself, and busy_ holds it through QPointer so that closeBusy
    // and the destructor notice it is gone.
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setWindowTitle(titleOr({}));
    auto* layout = new QVBoxLayout(note);
    auto* label = new QLabel(plain(text), note);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    note->show();
    // The caller goes on with long work at once; let the note paint before that.
    note->repaint();
    // User input is left out of this event pass, so no click is handled while the note paints.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Handles start at 1 and only grow, so a closed handle is not handed out again.
    const int handle = nextBusy_++;
    busy_.insert(handle, note);
    return handle;
}

void QtPrompter::closeBusy(int handle) {
    // take removes the entry; an unknown or already closed handle yields null, and nothing is
    // deleted.
    const QPointer<QWidget> note = busy_.take(handle);
    delete note.data();
}

void QtPrompter::beep() {
    QApplication::beep();
}

}  // namespace mapedit
