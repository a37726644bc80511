/*
 * Answers the editor's message boxes, input boxes, colour and folder choices on a text console.
 * message prints title and text, turns the low three bits of the style into a set of buttons, and
 * either reads a typed word that matches one of a button's words or, without a terminal or at end
 * of input, returns defaultAnswer. All output goes through write and all input through readLine,
 * on the streams chosen at construction; streams opened by the default constructor belong to the
 * prompter and are deleted with it.
 */
#include "toolkit/consoleprompter.h"

#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "toolkit/conv.h"

namespace mapedit {

namespace {

// A button's answer value, its shown label and the lower-case words a user may type for it.
struct Button {
    int answer;
    const char* label;
    std::initializer_list<const char*> words;
};

const Button kOk{MsgAnswer::Ok, "OK", {"o", "ok"}};
const Button kCancel{MsgAnswer::Cancel, "Abbrechen", {"a", "abbrechen", "c", "cancel"}};
const Button kYes{MsgAnswer::Yes, "Ja", {"j", "ja", "y", "yes"}};
const Button kNo{MsgAnswer::No, "Nein", {"n", "nein", "no"}};
// kAbort and kCancel share the label and the word "a", but no button set holds both, so a typed
// word always names one button.
const Button kAbort{3, "Abbrechen", {"a", "abbrechen", "abort"}};
const Button kRetry{4, "Wiederholen", {"w", "wiederholen", "r", "retry"}};
const Button kIgnore{5, "Ignorieren", {"i", "ignorieren", "ignore"}};

// Only the low three bits choose the set; 6 and 7 fall to the single OK button, like 0.
std::vector<Button> buttonsOf(int style) {
    switch (style & 7) {
        case MsgStyle::OkCancel:
            return {kOk, kCancel};
        case 2:
            return {kAbort, kRetry, kIgnore};
        case MsgStyle::YesNoCancel:
            return {kYes, kNo, kCancel};
        case MsgStyle::YesNo:
            return {kYes, kNo};
        case 5:
            return {kRetry, kCancel};
        default:
            return {kOk};
    }
}

// Message texts carry Windows' CR LF line ends; the console wants plain LF.
QString plain(const QString& text) {
    // CR LF first, then any lone CR, so "a\r\nb\rc" becomes "a\nb\nc" without doubled line ends.
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

// Empty when no button carries the answer, so the printed answer line then names nothing.
QString labelOf(int answer, const std::vector<Button>& buttons) {
    for (const Button& b : buttons) {
        if (b.answer == answer) return QString::fromUtf8(b.label);
    }
    return {};
}

}  // namespace

ConsolePrompter::ConsolePrompter(bool assumeYes)
    : in_(new QFile),
      out_(new QFile),
      ownsStreams_(true),
      interactive_(isatty(0) != 0),
      assumeYes_(assumeYes) {
    // stdin and stderr are wrapped in QFile; stderr is unbuffered so a prompt shows before the
    // read waits.
    static_cast<QFile*>(in_)->open(stdin, QIODevice::ReadOnly);
    static_cast<QFile*>(out_)->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ConsolePrompter::ConsolePrompter(QIODevice* input, QIODevice* output, bool interactive,
                                 bool assumeYes)
    : in_(input), out_(output), interactive_(interactive), assumeYes_(assumeYes) {}

ConsolePrompter::~ConsolePrompter() {
    if (ownsStreams_) {
        delete in_;
        delete out_;
    }
}

void ConsolePrompter::write(const QString& text) {
    if (out_) out_->write(text.toUtf8());
}

std::optional<QString> ConsolePrompter::readLine() {
    // A missing or unreadable input counts as end of input.
    if (!in_ || !in_->isReadable()) return std::nullopt;
    // atEnd is only trusted for files; on a pipe or terminal it may be true before data arrive, so
    // the read is tried.
    if (in_->atEnd() && !in_->isSequential()) return std::nullopt;
    const QByteArray line = in_->readLine();
    if (line.isEmpty()) return std::nullopt;  // end of input
    QString text = QString::fromUtf8(line);
    while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
    return text;
}

int ConsolePrompter::defaultAnswer(int style) const {
    switch (style & 7) {
        case MsgStyle::OkCancel:
            return assumeYes_ ? MsgAnswer::Ok : MsgAnswer::Cancel;
        case MsgStyle::YesNoCancel:
        case MsgStyle::YesNo:
            return assumeYes_ ? MsgAnswer::Yes : MsgAnswer::No;
        case 2:
            return 3;  // abort: retrying unattended could loop for good
        case 5:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

int ConsolePrompter::message(const QString& text, int style, const QString& title) {
    const std::vector<Button> buttons = buttonsOf(style);
    const QString shownTitle = title.isEmpty() ? QString::fromUtf8(kApplicationTitle) : title;
    write(shownTitle + QLatin1String(": ") + plain(text) + u'\n');
    // A single button leaves nothing to choose, so Ok is returned without reading input.
    if (buttons.size() == 1) return MsgAnswer::Ok;

    if (!interactive_) {
        const int answer = defaultAnswer(style);
        write(QLatin1String("Antwort: ") + labelOf(answer, buttons) + u'\n');
        return answer;
    }

    // DefaultButton2 makes the second button the one an empty line picks; it is shown in brackets,
    // e.g. "Ja / [Nein]? ".
    const std::size_t defaultIndex =
        (style & MsgStyle::DefaultButton2) && buttons.size() > 1 ? 1 : 0;
    QStringList choices;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const QString label = QString::fromUtf8(buttons[i].label);
        choices.append(i == defaultIndex ? u'[' + label + u']' : label);
    }
    const QString question = choices.join(QLatin1String(" / ")) + QLatin1String("? ");
    // The question repeats until a known word, an empty line or end of input arrives; an unknown
    // word just asks again.
    for (;;) {
        write(question);
        const auto line = readLine();
        if (!line) {
            write(QStringLiteral("\n"));
            return defaultAnswer(style);
        }
        // Matching ignores case and surrounding blanks, so " JA " picks Ja.
        const QString word = line->trimmed().toLower();
        if (word.isEmpty()) return buttons[defaultIndex].answer;
        for (const Button& b : buttons) {
            for (const char* w : b.words) {
                if (word == QLatin1String(w)) return b.answer;
            }
        }
    }
}

int ConsolePrompter::messageWithSilence(const QString& text, int style, const QString& title,
                                        bool* silence) {
    // A message on the console is gone once read, so there is nothing to silence.
    if (silence) *silence = false;
    return message(text, style, title);
}

std::optional<QString> ConsolePrompter::input(const QString& prompt, const QString& title,
                                              const QString& preset) {
    const QString shownTitle = title.isEmpty() ? QString::fromUtf8(kApplicationTitle) : title;
    write(shownTitle + QLatin1String(": ") + plain(prompt) + u'\n');
    // Without a terminal the prompt is still printed, but the input counts as cancelled.
    if (!interactive_) return std::nullopt;
    write(preset.isEmpty() ? QStringLiteral("> ") : u'[' + preset + QLatin1String("] > "));
    const auto line = readLine();
    if (!line) return std::nullopt;
    // An empty line takes the preset; any other text, inner and outer spaces included, is returned
    // as typed.
    return line->isEmpty() ? preset : *line;
}

std::optional<quint32> ConsolePrompter::pickColor(quint32 bgr) {
    if (!interactive_) return std::nullopt;
    write(QStringLiteral("Farbe (BGR, dezimal oder &H...) [%1] > ").arg(bgr));
    const auto line = readLine();
    if (!line) return std::nullopt;
    // A blank answer keeps the current colour.
    if (line->trimmed().isEmpty()) return bgr;
    const auto value = Conv::toInt32(*line);
    if (!value) return std::nullopt;
    // A number beyond 32 bits cancels; text with no number in front reads as 0. Only the low 24
    // bits are kept, so &H1FF0000 gives &HFF0000.
    return static_cast<quint32>(*value) & 0x00FFFFFFu;
}

QString ConsolePrompter::browseForFolder(const QString& prompt) {
    write(plain(prompt) + u'\n');
    if (!interactive_) return {};
    write(QStringLiteral("> "));
    // End of input gives an empty text, as does a line of blanks.
    return readLine().value_or(QString()).trimmed();
}

int ConsolePrompter::showBusy(const QString& text) {
    write(plain(text) + u'\n');
    // Handles count up from 1; closeBusy has nothing to close, since the text was only printed.
    return nextBusy_++;
}

void ConsolePrompter::closeBusy(int) {}

void ConsolePrompter::beep() {
    if (interactive_) write(QStringLiteral("\a"));
}

}  // namespace mapedit
