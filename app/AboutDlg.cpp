#include "AboutDlg.h"

#include "AppResources.h"
#include "ui_AboutDlg.h"

#include <QIcon>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutDlg>()) {
    InitHarmovoResources();
    m_ui->setupUi(this);
    m_ui->iconLabel->setPixmap(QIcon(":/harmovo.png").pixmap(32, 32));
    setFixedSize(size());
}

CAboutDlg::~CAboutDlg() = default;
