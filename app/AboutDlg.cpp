#include "AboutDlg.h"

#include "AppResources.h"
#include "ui_AboutDlg.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutDlg>()) {
    InitHarmovoResources();
    m_ui->setupUi(this);
    m_ui->iconLabel->setPixmap(HarmovoIcon().pixmap(32, 32));
    // The version is the project's, set once in the build.
    m_ui->versionLabel->setText(QStringLiteral("Harmovo, Version " HARMOVO_VERSION));
    setFixedSize(size());
}

CAboutDlg::~CAboutDlg() = default;
