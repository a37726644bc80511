#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace mapedit {

// Message-box styles and answers keep their Windows numbers.
namespace MsgStyle {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
}  // namespace MsgStyle

namespace MsgAnswer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace MsgAnswer

// Everything the editor asks or tells the user in a dialog goes through a Prompter: Qt dialogs
// in the program, the console for the command line, a scripted one in tests.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box; returns the answer (MsgAnswer). An empty title means the application's.
    virtual int message(const QString& text, int style, const QString& title) = 0;

    // A message box with a "don't show this again" choice; *silence is set to the user's choice.
    virtual int messageWithSilence(const QString& text, int style, const QString& title,
                                   bool* silence) = 0;

    // An input box; nullopt when cancelled (callers that read a cancel as "", the answer of
    // Windows' input box, say so).
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& preset) = 0;

    // The colour dialog, preset with a BGR colour; nullopt when cancelled.
    virtual std::optional<quint32> pickColor(quint32 bgr) = 0;

    // The folder browser; empty when cancelled.
    virtual QString browseForFolder(const QString& prompt) = 0;

    // A non-modal note shown while something long runs; returns a handle for closeBusy.
    virtual int showBusy(const QString& text) = 0;
    virtual void closeBusy(int handle) = 0;

    // The system beep that confirms a load or save.
    virtual void beep() {}
};

// What a ScriptedPrompter was shown, in order.
struct PromptRecord {
    enum class Kind { Message, MessageWithSilence, Input, Color, Folder, Busy };
    Kind kind;
    QString text;  // message text or prompt
    QString title;
    int style = 0;   // message style; unused for other kinds
    QString preset;  // input preset, colour preset as decimal text
};

// Test double: answers from a queue, records everything shown. An empty queue answers with the
// dialog's default (first button, cancel for inputs, colour and folder) so a test that forgot an
// answer sees the transcript rather than a hang.
class ScriptedPrompter : public Prompter {
public:
    struct Silenced {
        int answer;
        bool silence;
    };
    struct Cancelled {};
    using Answer = std::variant<int, QString, quint32, Silenced, Cancelled>;

    void queue(Answer answer) { answers_.push_back(std::move(answer)); }
    void queueText(const QString& text) { answers_.push_back(text); }
    void queueButton(int answer) { answers_.push_back(answer); }
    void queueCancel() { answers_.push_back(Cancelled{}); }

    const std::vector<PromptRecord>& transcript() const { return transcript_; }
    // The texts shown, one per prompt, for compact assertions.
    QStringList texts() const;
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }
    int beeps() const { return beeps_; }
    void clear() {
        transcript_.clear();
        answers_.clear();
    }

    int message(const QString& text, int style, const QString& title) override;
    int messageWithSilence(const QString& text, int style, const QString& title,
                           bool* silence) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& preset) override;
    std::optional<quint32> pickColor(quint32 bgr) override;
    QString browseForFolder(const QString& prompt) override;
    int showBusy(const QString& text) override;
    void closeBusy(int handle) override;
    void beep() override { ++beeps_; }

private:
    const Answer* next();
    static int defaultButton(int style);

    std::deque<Answer> answers_;
    Answer current_;
    std::vector<PromptRecord> transcript_;
    int beeps_ = 0;
    int nextBusy_ = 1;
};

}  // namespace mapedit
