#include "AboutDlg.h"

#include "ui_AboutDlg.h"

#include <QIcon>

#include <mutex>

// The icon is compiled into this static library, whose resource registration the linker would
// otherwise drop. (Outside any namespace, as the registration function is global.)
static void InitResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(harmovo); });
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutDlg>()) {
    InitResources();
    m_ui->setupUi(this);
    m_ui->iconLabel->setPixmap(QIcon(":/harmovo.png").pixmap(32, 32));
    setFixedSize(size());
}

CAboutDlg::~CAboutDlg() = default;
