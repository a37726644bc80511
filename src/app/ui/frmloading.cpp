/*
 * A splash widget with a bold heading and a status line; SetStatus replaces the status text and
 * Status reads it back.
 */
#include "app/ui/frmloading.h"

#include <QLabel>
#include <QVBoxLayout>

#include "toolkit/ui/windowposition.h"

namespace mapedit {

frmLoading::frmLoading(QWidget* parent) : QWidget(parent, Qt::SplashScreen) {
    setObjectName(QStringLiteral("frmLoading"));
    setWindowTitle(QStringLiteral("Orvo!Engine"));
    Label1_ = new QLabel(QStringLiteral("Orvo!Engine wird initialisiert..."), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1_->font();
    bold.setBold(true);
    Label1_->setFont(bold);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    // The minimum width keeps the splash from shrinking below 320 pixels for short status texts.
    lblStatus_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(Label1_);
    layout->addWidget(lblStatus_);
}

void frmLoading::SetStatus(const QString& text) {
    lblStatus_->setText(text);
    // Only a shown window is moved back on screen, since a longer text can widen it.
    if (isVisible()) KeepOnScreen(*this);
}

QString frmLoading::Status() const {
    return lblStatus_->text();
}

}  // namespace mapedit
