#pragma once

#include <QWidget>

class QLabel;

namespace mapedit {

// The engine hook's splash window: "Orvo!Engine wird initialisiert..." and a status line.
class frmLoading : public QWidget {
    Q_OBJECT
public:
    explicit frmLoading(QWidget* parent = nullptr);

    void SetStatus(const QString& text);
    QString Status() const;

private:
    QLabel* Label1_;
    QLabel* lblStatus_;
};

}  // namespace mapedit
