/*
 * Builds the map-resize dialog: a label with the current size, three spin boxes for the new
 * column, row and level counts, a three-by-three group of radio buttons for the part of the map
 * that stays put, and OK and Cancel buttons. The caller may preset the choice with SetSize and
 * SetAnchor and reads it back through CountX, CountY, CountL and Anchor. optAnchor_ holds the
 * buttons in grid order, which is also the order of the ResizeAnchor values.
 */
#include "app/ui/frmmapresize.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mapedit {

namespace {

// The most squares along one side a map may have (Map::DimensionsAllowed).
constexpr int kMostPerSide = 1000000;

// Object names of the anchors, row by row from the north-west corner.
const char* const kAnchorNames[9] = {"optAnchorNW", "optAnchorN", "optAnchorNE",
                                     "optAnchorW",  "optAnchorC", "optAnchorE",
                                     "optAnchorSW", "optAnchorS", "optAnchorSE"};
// What each anchor shows: an arrow away from the part that stays.
const char* const kAnchorArrows[9] = {"↖", "↑", "↗", "←", "●", "→", "↙", "↓", "↘"};
// Tooltips follow the same north-west-first order as the names and arrows, so index i in all three
// arrays describes one button.
const char* const kAnchorTips[9] = {"Nordwest", "Nord",    "Nordost", "West",  "Mitte",
                                    "Ost",      "Südwest", "Süd",     "Südost"};

QSpinBox* CountBox(const char* name, qint32 value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range is set before the value because a fresh QSpinBox allows only 0 to 99, so setting
    // 500 first would clamp it to 99. The lower bound of 1 keeps every side at least one square.
    box->setRange(1, kMostPerSide);
    box->setValue(value);
    box->setAccelerated(true);
    return box;
}

}  // namespace

frmMapResize::frmMapResize(qint32 countX, qint32 countY, qint32 countL, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmMapResize"));
    setWindowTitle(QString::fromUtf8(kResizeTitle));
    auto* layout = new QVBoxLayout(this);
    auto* now = new QLabel(
        QStringLiteral("Jetzt: %1 x %2 x %3").arg(countX).arg(countY).arg(countL), this);
    now->setObjectName(QStringLiteral("lblCurrentSize"));
    layout->addWidget(now);

    auto* form = new QFormLayout;
    updCountX_ = CountBox("updCountX", countX, this);
    updCountY_ = CountBox("updCountY", countY, this);
    updCountL_ = CountBox("updCountL", countL, this);
    form->addRow(QStringLiteral("Spalten (X):"), updCountX_);
    form->addRow(QStringLiteral("Zeilen (Y):"), updCountY_);
    form->addRow(QStringLiteral("Ebenen:"), updCountL_);
    layout->addLayout(form);

    auto* frame = new QGroupBox(QStringLiteral("Bleibt stehen"), this);
    frame->setObjectName(QStringLiteral("fraAnchor"));
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 9; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kAnchorArrows[i]), frame);
        option->setObjectName(QLatin1String(kAnchorNames[i]));
        option->setToolTip(QString::fromUtf8(kAnchorTips[i]));
        // Each index maps to a grid cell at row i / 3 and column i % 3, so i = 5 lands in row 1,
        // column 2, the east middle.
        grid->addWidget(option, i / 3, i % 3);
        optAnchor_[static_cast<size_t>(i)] = option;
    }
    // The buttons share one parent and are auto-exclusive, so one is checked at a time; north-west
    // is the default.
    optAnchor_[0]->setChecked(true);
    layout->addWidget(frame);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

qint32 frmMapResize::CountX() const {
    return updCountX_->value();
}
qint32 frmMapResize::CountY() const {
    return updCountY_->value();
}
qint32 frmMapResize::CountL() const {
    return updCountL_->value();
}

ResizeAnchor frmMapResize::Anchor() const {
    for (int i = 0; i < 9; ++i) {
        // The checked button's grid index is cast straight to ResizeAnchor, so the enum must list
        // its values in the same row-by-row order.
        if (optAnchor_[static_cast<size_t>(i)]->isChecked()) return static_cast<ResizeAnchor>(i);
    }
    return ResizeAnchor::NorthWest;
}

void frmMapResize::SetAnchor(ResizeAnchor anchor) {
    // Checking one button unchecks the others. The value indexes optAnchor_ directly, so it must
    // be one of the nine anchors.
    optAnchor_[static_cast<size_t>(anchor)]->setChecked(true);
}

void frmMapResize::SetSize(qint32 x, qint32 y, qint32 l) {
    // QSpinBox clamps each value to 1..kMostPerSide, so 0 shows as 1.
    updCountX_->setValue(x);
    updCountY_->setValue(y);
    updCountL_->setValue(l);
}

}  // namespace mapedit
