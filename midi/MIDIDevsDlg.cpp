#include "MIDIDevsDlg.h"

#include "MIDIInDevice.h"
#include "MIDIOutDevice.h"
#include "ui_MIDIDevsDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace midi {
namespace {

const char* const kNoInput = "None";
constexpr int kGapAboveButtons = 4;
const char* const kNoInputFound =
    "No MIDI input found: the on-screen piano and the computer keyboard still play.";

// Lists the devices present now and preselects one; an id past the list leaves the list
// without selection. Returns the number of devices listed.
template <class TDevice> int Fill(QComboBox& list, std::uint32_t preselected) {
    list.clear();
    for (std::uint32_t id = 0; id < TDevice::GetDeviceCount(); ++id) {
        SMIDIDevCaps caps;
        TDevice::GetDeviceCaps(id, caps);
        list.addItem(QString::fromStdString(caps.name));
    }
    list.setCurrentIndex(preselected < static_cast<std::uint32_t>(list.count())
                             ? static_cast<int>(preselected)
                             : -1);
    return list.count();
}

// A list left without selection (its device vanished while it was open) changes nothing:
// opening "no device" would only fail.
void Take(const QComboBox& list, int devices, std::uint32_t& id, bool& changed) {
    const int chosen = list.currentIndex();
    if (devices == 0 || chosen < 0 || static_cast<std::uint32_t>(chosen) == id)
        return;
    id = static_cast<std::uint32_t>(chosen);
    changed = true;
}

} // namespace

CMIDIDevsDlg::CMIDIDevsDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::MIDIDevsDlg>()) {
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &CMIDIDevsDlg::accept);
    m_ui->noInputLabel->setText(kNoInputFound);
    m_ui->noInputLabel->hide();
    setFixedSize(size());
}

CMIDIDevsDlg::~CMIDIDevsDlg() = default;

bool CMIDIDevsDlg::IsOutDeviceSelected() const {
    return m_ui->outDeviceList->currentIndex() >= 0;
}

bool CMIDIDevsDlg::IsInDeviceSelected() const {
    const int chosen = m_ui->inDeviceList->currentIndex();
    return chosen >= 0 && chosen < m_inDevices;
}

void CMIDIDevsDlg::Populate() {
    m_outDevices = Fill<CMIDIOutDevice>(*m_ui->outDeviceList, m_OutDeviceId);
    QComboBox& inputs = *m_ui->inDeviceList;
    m_inDevices = Fill<CMIDIInDevice>(inputs, m_InDeviceId);
    // Last, so every device keeps its id as its index.
    inputs.addItem(kNoInput);
    if (m_InDeviceNone || m_inDevices == 0)
        inputs.setCurrentIndex(m_inDevices);
    m_ui->noInputLabel->setVisible(m_inDevices == 0);
    inputs.setAccessibleDescription(m_inDevices == 0 ? kNoInputFound : "");
    if (m_inDevices == 0)
        MakeRoomForNoInputLine();
}

void CMIDIDevsDlg::MakeRoomForNoInputLine() {
    // The line wraps as its font needs; the buttons move down (and the dialog grows) only as
    // far as that takes.
    QLabel& line = *m_ui->noInputLabel;
    const int needed = line.heightForWidth(line.width());
    const int extra = line.y() + needed + kGapAboveButtons - m_ui->okButton->y();
    if (needed <= line.height() || extra <= 0)
        return;
    line.resize(line.width(), needed);
    for (QPushButton* button : {m_ui->okButton, m_ui->cancelButton})
        button->move(button->x(), button->y() + extra);
    setFixedSize(width(), height() + extra);
}

void CMIDIDevsDlg::accept() {
    Take(*m_ui->outDeviceList, m_outDevices, m_OutDeviceId, m_OutDeviceChanged);
    const int chosen = m_ui->inDeviceList->currentIndex();
    if (m_inDevices > 0 && chosen == m_inDevices) {
        // "None": a change unless it was the choice already.
        if (!m_InDeviceNone)
            m_InDeviceNone = m_InDeviceChanged = true;
    } else if (m_InDeviceNone && IsInDeviceSelected()) {
        // From no input to a device: a change even at the id last used.
        m_InDeviceNone = false;
        m_InDeviceId = static_cast<std::uint32_t>(chosen);
        m_InDeviceChanged = true;
    } else if (!m_InDeviceNone) {
        Take(*m_ui->inDeviceList, m_inDevices, m_InDeviceId, m_InDeviceChanged);
    }
    QDialog::accept();
}

} // namespace midi
