#include "MIDIDevsDlg.h"

#include "MIDIInDevice.h"
#include "MIDIOutDevice.h"
#include "ui_MIDIDevsDlg.h"

#include <QComboBox>

namespace midi {
namespace {

template <class TDevice> void Fill(QComboBox& list, std::uint32_t preselected) {
    list.clear();
    for (std::uint32_t id = 0; id < TDevice::GetDeviceCount(); ++id) {
        SMIDIDevCaps caps;
        TDevice::GetDeviceCaps(id, caps);
        list.addItem(QString::fromStdString(caps.name));
    }
    list.setCurrentIndex(preselected < static_cast<std::uint32_t>(list.count())
                             ? static_cast<int>(preselected)
                             : -1);
}

// A list left without selection (its device vanished while it was open) changes nothing:
// opening "no device" would only fail.
void Take(const QComboBox& list, std::uint32_t& id, bool& changed) {
    const int chosen = list.currentIndex();
    if (list.count() == 0 || chosen < 0 || static_cast<std::uint32_t>(chosen) == id)
        return;
    id = static_cast<std::uint32_t>(chosen);
    changed = true;
}

} // namespace

CMIDIDevsDlg::CMIDIDevsDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::MIDIDevsDlg>()) {
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &CMIDIDevsDlg::accept);
    setFixedSize(size());
}

CMIDIDevsDlg::~CMIDIDevsDlg() = default;

bool CMIDIDevsDlg::IsOutDeviceSelected() const {
    return m_ui->outDeviceList->currentIndex() >= 0;
}

bool CMIDIDevsDlg::IsInDeviceSelected() const {
    return m_ui->inDeviceList->currentIndex() >= 0;
}

void CMIDIDevsDlg::Populate() {
    Fill<CMIDIOutDevice>(*m_ui->outDeviceList, m_OutDeviceId);
    Fill<CMIDIInDevice>(*m_ui->inDeviceList, m_InDeviceId);
}

void CMIDIDevsDlg::accept() {
    Take(*m_ui->outDeviceList, m_OutDeviceId, m_OutDeviceChanged);
    Take(*m_ui->inDeviceList, m_InDeviceId, m_InDeviceChanged);
    QDialog::accept();
}

} // namespace midi
