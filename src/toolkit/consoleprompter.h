#pragma once

#include <QIODevice>
#include <QString>

#include "toolkit/prompter.h"

namespace mapedit {

// The prompter of the command line. Messages go to the error stream with their title. With a
// terminal on the input, questions are answered there; without one (a script, a pipe) every
// question gets the answer chosen at construction: the negative one (No, Cancel) unless
// assumeYes, and input boxes, colours and folders count as cancelled.
class ConsolePrompter : public Prompter {
public:
    // Standard input and standard error; interactive when standard input is a terminal.
    explicit ConsolePrompter(bool assumeYes = false);
    // Any streams; the caller keeps them open for the prompter's lifetime.
    ConsolePrompter(QIODevice* input, QIODevice* output, bool interactive, bool assumeYes);
    ~ConsolePrompter() override;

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

    // The answer given without a terminal for a message of this style.
    int defaultAnswer(int style) const;

    static constexpr const char* kApplicationTitle = "Orvo! Map Editor";

private:
    void write(const QString& text);
    std::optional<QString> readLine();

    QIODevice* in_;
    QIODevice* out_;
    bool ownsStreams_ = false;
    bool interactive_;
    bool assumeYes_;
    int nextBusy_ = 1;
};

}  // namespace mapedit
