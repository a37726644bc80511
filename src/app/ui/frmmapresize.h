#pragma once

#include <QDialog>
#include <array>

#include "document/mapresizecommand.h"

class QRadioButton;
class QSpinBox;

namespace mapedit {

// "Kartengröße ändern...": the new columns, rows and levels, and which part of the map stays
// in place (nine anchors, the corners, the sides' middles and the centre).
class frmMapResize : public QDialog {
    Q_OBJECT
public:
    frmMapResize(qint32 countX, qint32 countY, qint32 countL, QWidget* parent = nullptr);

    qint32 CountX() const;
    qint32 CountY() const;
    qint32 CountL() const;
    ResizeAnchor Anchor() const;
    void SetAnchor(ResizeAnchor anchor);
    void SetSize(qint32 x, qint32 y, qint32 l);

private:
    QSpinBox* updCountX_;
    QSpinBox* updCountY_;
    QSpinBox* updCountL_;
    std::array<QRadioButton*, 9> optAnchor_{};
};

}  // namespace mapedit
