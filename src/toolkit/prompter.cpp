/*
 * ScriptedPrompter records each prompt in the transcript first and only then takes the next queued
 * answer. Each method uses the answer only when its type fits that dialog. An answer of another
 * type is still used up, and the method then falls back to the dialog's default. For example, a
 * Silenced answer given to message yields the default button, and a Cancelled answer given to
 * messageWithSilence does too.
 */
#include "toolkit/prompter.h"

namespace mapedit {

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    // One entry per record, busy notes included, so the list lines up with the transcript by
    // index.
    for (const auto& r : transcript_) out.append(r.text);
    return out;
}

// The queue's front is taken through a pointer rather than an optional<variant>, which GCC 12
// misreads as maybe-uninitialized in optimised builds.
const ScriptedPrompter::Answer* ScriptedPrompter::next() {
    if (answers_.empty()) return nullptr;
    // The front is moved into current_, so the returned pointer stays valid until the next call to
    // next.
    current_ = std::move(answers_.front());
    answers_.pop_front();
    return &current_;
}

int ScriptedPrompter::defaultButton(int style) {
    // The low three bits pick the button set. For example, style 292 (YesNo 4 + Question 32 +
    // DefaultButton2 256) gives 4, and bit 256 is set, so the answer is No (7). OkOnly and any
    // unknown set give Ok.
    switch (style & 7) {
        case MsgStyle::OkCancel:
            return (style & MsgStyle::DefaultButton2) ? MsgAnswer::Cancel : MsgAnswer::Ok;
        case MsgStyle::YesNoCancel:
        case MsgStyle::YesNo:
            return (style & MsgStyle::DefaultButton2) ? MsgAnswer::No : MsgAnswer::Yes;
        default:
            return MsgAnswer::Ok;
    }
}

int ScriptedPrompter::message(const QString& text, int style, const QString& title) {
    transcript_.push_back({PromptRecord::Kind::Message, text, title, style, {}});
    const Answer* a = next();
    if (a && std::holds_alternative<int>(*a)) return std::get<int>(*a);
    if (a && std::holds_alternative<Cancelled>(*a)) return MsgAnswer::Cancel;
    return defaultButton(style);
}

int ScriptedPrompter::messageWithSilence(const QString& text, int style, const QString& title,
                                         bool* silence) {
    transcript_.push_back({PromptRecord::Kind::MessageWithSilence, text, title, style, {}});
    const Answer* a = next();
    // Cleared first, so the caller sees false whenever the answer is not a Silenced one.
    if (silence) *silence = false;
    if (a && std::holds_alternative<Silenced>(*a)) {
        if (silence) *silence = std::get<Silenced>(*a).silence;
        return std::get<Silenced>(*a).answer;
    }
    if (a && std::holds_alternative<int>(*a)) return std::get<int>(*a);
    return defaultButton(style);
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title,
                                               const QString& preset) {
    transcript_.push_back({PromptRecord::Kind::Input, prompt, title, 0, preset});
    const Answer* a = next();
    if (a && std::holds_alternative<QString>(*a)) return std::get<QString>(*a);
    return std::nullopt;
}

std::optional<quint32> ScriptedPrompter::pickColor(quint32 bgr) {
    // The preset colour is recorded as decimal text: 255 becomes "255".
    transcript_.push_back({PromptRecord::Kind::Color, {}, {}, 0, QString::number(bgr)});
    const Answer* a = next();
    if (a && std::holds_alternative<quint32>(*a)) return std::get<quint32>(*a);
    return std::nullopt;
}

QString ScriptedPrompter::browseForFolder(const QString& prompt) {
    transcript_.push_back({PromptRecord::Kind::Folder, prompt, {}, 0, {}});
    const Answer* a = next();
    if (a && std::holds_alternative<QString>(*a)) return std::get<QString>(*a);
    return {};
}

int ScriptedPrompter::showBusy(const QString& text) {
    transcript_.push_back({PromptRecord::Kind::Busy, text, {}, 0, {}});
    // Handles count up from 1, one per call, and closeBusy ignores them.
    return nextBusy_++;
}

void ScriptedPrompter::closeBusy(int) {}

}  // namespace mapedit
